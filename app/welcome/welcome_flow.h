// What the welcome screen of a fresh ledger holds while it is shown and what
// its actions do: the steps pushed over the first page, the values typed in
// them, the bringing of data through sync and the finish that starts the
// ledger, and the sync server set up first when bringing data needs one.
// The screen (welcome_view.h) draws it; nothing here is stored.
#pragma once

#include <unicode/locid.h>

#include <QFuture>
#include <QObject>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/sync/cloud_sync_report.h"
#include "core/accounts/account.h"
#include "core/accounts/account_type.h"
#include "core/support/app_language.h"
#include "services/demo/ledger_start.h"

namespace coffer {

class CofferStore;
class SpaceBook;
class SyncController;
class SyncServerSetting;
class UserDefaults;

// The title key of a starter category (an English interface text).
std::string_view starterTitleKey(StarterCategory starter);

class WelcomeFlow : public QObject {
  Q_OBJECT

 public:
  // `server`: setting up the sync server before data is brought.
  enum class Step { currency, categories, account, server };
  enum class RootPage { first, bringing };

  // The currency of `locale`'s region; where the locale names none (a "C"
  // or "C.UTF-8" system), the currency of the time zone's region; "EUR"
  // when neither gives one.
  static std::string startingCurrency(const icu::Locale& locale,
                                      const std::string& zoneRegion = systemTimeZoneRegion());
  // The account types the account step offers, in order.
  static const std::vector<BuiltInAccountType>& accountTypes();

  // `sync`, `server` and `defaults` may be null (no sync here; no server
  // can be set up here; the example cannot be chosen).
  WelcomeFlow(CofferStore& store, SyncController* sync, SyncServerSetting* server,
              std::weak_ptr<SpaceBook> spaces, UserDefaults* defaults, std::string currency,
              QObject* parent = nullptr);

  // The view state.
  const std::vector<Step>& path() const noexcept { return path_; }
  const std::string& currency() const noexcept { return currency_; }
  void setCurrency(std::string code);
  const std::set<StarterCategory>& kept() const noexcept { return kept_; }
  void setKept(StarterCategory starter, bool keep);
  const std::string& accountName() const noexcept { return accountName_; }
  void setAccountName(std::string name);
  BuiltInAccountType accountType() const noexcept { return accountType_; }
  void setAccountType(BuiltInAccountType type);
  const std::string& openingText() const noexcept { return openingText_; }
  void setOpeningText(std::string text);
  bool isRestoring() const noexcept { return isRestoring_; }
  void setRestoring(bool restoring);
  bool isWorking() const noexcept { return isWorking_; }
  bool isBringing() const noexcept { return isBringing_; }
  bool isTurningOn() const noexcept { return isTurningOn_; }
  bool startedHere() const noexcept { return startedHere_; }

  // The ledger is open: on an empty home it is made while the welcome is
  // shown, and until then the choices that need it (the example, bringing,
  // restoring, the steps' finish) cannot be made.
  bool isLedgerReady() const;

  // What the screen shows.
  RootPage rootPage() const;
  // Sync is on or being turned on.
  bool isSyncOn() const;
  // The status line of the bringing page, in the interface language.
  std::string bringingMessage() const;
  // The same for a state of sync: on (or being turned on) and its report.
  static std::string bringingMessage(bool on, const std::optional<CloudSyncReport>& report);
  // Bringing data needs a sync server: set up on this computer, or set up
  // in the server step first. Where neither can be, the first page says so
  // before the choice is made, and the choice does nothing.
  bool canBringFromSync() const;
  // Why the choice cannot be made and what to do instead, in the interface
  // language; empty while it can.
  std::string bringUnavailableNote() const;
  bool offersStartHere() const;
  bool offersTryAgain() const { return !isSyncOn(); }
  // "Start" of the account step: not while working or before the ledger is
  // ready, not for a blank name.
  bool canFinishWithAccount() const;
  // The footer of the account step, with the currency as held.
  std::string accountFooter() const;

  // The actions.
  void start();
  // Brings the data through sync, after the server step when no server is
  // set up yet.
  void bringFromSync();
  // The server step saved its server: the data is brought now.
  void serverSaved();
  void seeExample();
  void startHereInstead();
  void cancelBringing();
  // "Next" of the currency and categories steps.
  void next();
  // The stack's back control.
  void back();
  // Starts the ledger; the screen keeps every value whatever happens, so a
  // failed finish can be tried again. Gives whether the ledger was started.
  QFuture<bool> finish(bool withAccount);

 signals:
  void changed();
  void pathChanged();

 private:
  void push(Step step);
  template <class T>
  void assign(T& member, T value) {
    if (member == value) return;
    member = std::move(value);
    emit changed();
  }

  CofferStore& store_;
  SyncController* sync_;
  SyncServerSetting* server_;
  std::weak_ptr<SpaceBook> spaces_;
  UserDefaults* defaults_;
  std::vector<Step> path_;
  std::string currency_;
  std::set<StarterCategory> kept_;
  std::string accountName_;
  BuiltInAccountType accountType_ = BuiltInAccountType::checking;
  std::string openingText_;
  bool isRestoring_ = false;
  bool isWorking_ = false;
  bool isBringing_ = false;
  bool isTurningOn_ = false;
  bool startedHere_ = false;
};

}  // namespace coffer
