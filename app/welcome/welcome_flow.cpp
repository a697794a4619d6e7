/*
 * Keeps a stack of steps over one of two root pages and turns user actions into changes of that
 * stack or of the typed values, each followed by a signal the screen redraws from. Two routes lead
 * to data: the steps gather a currency, categories and an account for finish, while bringFromSync
 * hands over to the sync controller, going through the server step first when it has no backend.
 * Bringing, the example and finish do nothing until the store has loaded.
 */
#include "app/welcome/welcome_flow.h"

#include <unicode/locid.h>
#include <unicode/ucurr.h>

#include <QFutureInterface>
#include <QPointer>
#include <array>

#include "app/ledger/ledger_account_choice.h"
#include "app/model/coffer_store.h"
#include "app/model/session_area.h"
#include "app/model/sync_controller.h"
#include "app/support/late_answer.h"
#include "core/money/amount_text.h"
#include "core/support/blank_text.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"
#include "platform/user_defaults.h"

namespace coffer {

namespace {

// Indexed by the numeric value of StarterCategory, so the order must follow the enum: value 0
// reads "Groceries", value 12 "Freelance". A new category needs its title at the matching place.
constexpr std::array<std::string_view, 13> kStarterTitles = {
    "Groceries",     "Restaurants", "Home",     "Utilities", "Internet and phone",
    "Transport",     "Fuel",        "Health",   "Shopping",  "Subscriptions",
    "Entertainment", "Salary",      "Freelance"};

constexpr const char* kExampleLedgerKey = "exampleLedger";

const char* kWaiting =
    "This takes a moment, more with years of transactions and photos. Keep Tallyfern open.";

}  // namespace

std::string_view starterTitleKey(StarterCategory starter) {
  return kStarterTitles[static_cast<std::size_t>(starter)];
}

// Asks ICU with a locale that names a region and no language: region CH becomes "und_CH" and gives
// "CHF". A failed lookup or a result of another length than three falls back to "EUR".
std::string WelcomeFlow::startingCurrency(const icu::Locale& locale,
                                          const std::string& zoneRegion) {
  std::string region = localeRegion(locale);
  if (region.empty()) region = zoneRegion;
  if (region.empty()) return "EUR";
  UErrorCode status = U_ZERO_ERROR;
  // Room for a three-letter code and the closing null that ICU writes after it.
  std::array<UChar, 4> code{};
  const std::string regional = "und_" + region;
  const int32_t length = ucurr_forLocale(regional.c_str(), code.data(), 4, &status);
  if (U_FAILURE(status) || length != 3) return "EUR";
  std::string text;
  for (int32_t i = 0; i < length; ++i) {
    // The narrowing to char on the next line keeps its meaning for ASCII alone.
    if (code[i] > 0x7F) return "EUR";
    text.push_back(static_cast<char>(code[i]));
  }
  return text;
}

const std::vector<BuiltInAccountType>& WelcomeFlow::accountTypes() {
  static const std::vector<BuiltInAccountType> types = {
      BuiltInAccountType::checking, BuiltInAccountType::savings, BuiltInAccountType::cash,
      BuiltInAccountType::creditCard};
  return types;
}

WelcomeFlow::WelcomeFlow(CofferStore& store, SyncController* sync, SyncServerSetting* server,
                         std::weak_ptr<SpaceBook> spaces, UserDefaults* defaults,
                         std::string currency, QObject* parent)
    : QObject(parent),
      store_(store),
      sync_(sync),
      server_(server),
      spaces_(std::move(spaces)),
      defaults_(defaults),
      currency_(std::move(currency)),
      kept_(allStarterCategories().begin(), allStarterCategories().end()),
      accountName_(localizedInAppLanguage("Checking")) {
  // The root page and the bringing message are computed from the sync state on request, so a
  // change there has to be passed on for the screen to ask again.
  if (sync_ != nullptr) connect(sync_, &SyncController::changed, this, &WelcomeFlow::changed);
  // Of the session's changes, loading is the one passed on, because isLedgerReady and what rests
  // on it turn with it.
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::isLoading) emit changed();
  });
}

bool WelcomeFlow::isLedgerReady() const { return !store_.isLoading(); }

void WelcomeFlow::setCurrency(std::string code) { assign(currency_, std::move(code)); }

void WelcomeFlow::setKept(StarterCategory starter, bool keep) {
  // Setting the state it already has sends no signal, as with the setters that go through assign.
  if (keep == kept_.contains(starter)) return;
  if (keep) {
    kept_.insert(starter);
  } else {
    kept_.erase(starter);
  }
  emit changed();
}

void WelcomeFlow::setAccountName(std::string name) { assign(accountName_, std::move(name)); }
void WelcomeFlow::setAccountType(BuiltInAccountType type) { assign(accountType_, type); }
void WelcomeFlow::setOpeningText(std::string text) { assign(openingText_, std::move(text)); }
void WelcomeFlow::setRestoring(bool restoring) { assign(isRestoring_, restoring); }

WelcomeFlow::RootPage WelcomeFlow::rootPage() const {
  // Asked before the sync state, since sync can still be on after the choice to start here.
  // Without this, going back from the currency step would land on the bringing page again.
  if (startedHere_) return RootPage::first;
  if (isBringing_ || (sync_ != nullptr && sync_->isOn())) return RootPage::bringing;
  return RootPage::first;
}

bool WelcomeFlow::isSyncOn() const { return isTurningOn_ || (sync_ != nullptr && sync_->isOn()); }

std::string WelcomeFlow::bringingMessage() const {
  return bringingMessage(isSyncOn(),
                         sync_ != nullptr ? sync_->report() : std::optional<CloudSyncReport>());
}

std::string WelcomeFlow::bringingMessage(bool on, const std::optional<CloudSyncReport>& report) {
  using Reason = CloudSyncReport::Reason;
  const char* key = nullptr;
  if (on) {
    // The waiting text stands unless a report says more, so a missing report or one of another
    // kind still gives a sentence.
    key = kWaiting;
    if (report && report->get<CloudSyncReport::UpToDate>()) {
      key =
          "If nothing arrives, your sync server has no Tallyfern data yet. Start here instead: "
          "what you add will sync.";
    } else if (const auto* failed = report ? report->get<CloudSyncReport::Failed>() : nullptr) {
      switch (failed->reason) {
        case Reason::noAccount:
          key = "Sign in to your sync server on this computer to sync.";
          break;
        case Reason::offline:
          key = "Waiting for a connection.";
          break;
        case Reason::serverFailed:
          key = "Your sync server failed to answer. It will try again.";
          break;
        case Reason::storageFull:
        case Reason::other:
          key = "It could not sync. It will try again.";
          break;
      }
    }
  } else {
    key = "Sync could not start. Try again.";
    // The empty branch keeps the text above when there is no report, and guards the branches after
    // it, which read the report without asking again.
    if (!report) {
    } else if (const auto* failed = report->get<CloudSyncReport::Failed>();
               failed != nullptr && failed->reason == Reason::noAccount) {
      key = "Sign in to your sync server on this computer to sync.";
    } else if (report->get<CloudSyncReport::AccountGone>()) {
      key =
          "The sync account was signed out or changed on this computer. Sign in again and try "
          "again.";
    } else if (report->get<CloudSyncReport::RemovedFromCloud>()) {
      key = "Tallyfern’s data was removed from the sync server, so there is nothing to bring.";
    }
  }
  return localizedInAppLanguage(key);
}

// Without a sync controller the answer is no, even with a server setting; with one, either a ready
// backend or the means to set up a server is enough.
bool WelcomeFlow::canBringFromSync() const {
  return sync_ != nullptr && (sync_->hasBackend() || server_ != nullptr);
}

std::string WelcomeFlow::bringUnavailableNote() const {
  if (canBringFromSync()) return {};
  return localizedInAppLanguage(
      "Bringing your data needs a sync server, and this version cannot set one up yet. Start "
      "with your own accounts instead.");
}

bool WelcomeFlow::offersStartHere() const {
  return sync_ != nullptr && sync_->isOn() && sync_->report() &&
         sync_->report()->get<CloudSyncReport::UpToDate>() != nullptr;
}

bool WelcomeFlow::canFinishWithAccount() const {
  return !isWorking_ && isLedgerReady() && !text::trimmed(accountName_).empty();
}

std::string WelcomeFlow::accountFooter() const {
  return localizedInAppLanguage("What it holds today, in ") + currency_ +
         localizedInAppLanguage(". If you are not sure, leave it empty and reconcile it later.");
}

void WelcomeFlow::push(Step step) {
  path_.push_back(step);
  emit pathChanged();
}

void WelcomeFlow::start() { push(Step::currency); }

void WelcomeFlow::bringFromSync() {
  // Never a choice that fails once made.
  if (!canBringFromSync() || !isLedgerReady()) return;
  // With no backend the server step comes first, and serverSaved calls this method again. The
  // check of the top step keeps a repeated call from stacking that step twice.
  if (!sync_->hasBackend()) {
    if (path_.empty() || path_.back() != Step::server) push(Step::server);
    return;
  }
  startedHere_ = false;
  isBringing_ = true;
  // Set before the call so that isSyncOn holds while the answer is awaited. When it comes, the
  // sync controller's own state decides; if sync stayed off, the bringing page remains, through
  // isBringing_, with its failure text and "Try again".
  isTurningOn_ = true;
  emit changed();
  deliverTo(this, sync_->startOver(true, &store_, spaces_), [this](SyncController::StartOver) {
    isTurningOn_ = false;
    emit changed();
  });
}

void WelcomeFlow::serverSaved() {
  // The server step is taken off before the bringing starts, because the bringing page is a root
  // page and shows only with an empty path.
  if (!path_.empty() && path_.back() == Step::server) {
    path_.pop_back();
    emit pathChanged();
  }
  bringFromSync();
}

void WelcomeFlow::seeExample() {
  if (defaults_ == nullptr || !isLedgerReady()) return;
  // Both writes must succeed before the store is reopened. If either throws, the failure is
  // reported and the current ledger stays open.
  try {
    // The first look at the example takes in every account.
    LedgerAccountChoice::all().store(*defaults_);
    defaults_->setFlag(kExampleLedgerKey, true);
  } catch (const std::exception& error) {
    store_.reportWriteFailure(error);
    return;
  }
  store_.reopenAfterExampleChange();
}

void WelcomeFlow::startHereInstead() {
  // Sync is left on, so what is added here can sync. The flag is set before the step is pushed, so
  // the first page already lies under it.
  startedHere_ = true;
  emit changed();
  push(Step::currency);
}

void WelcomeFlow::cancelBringing() {
  // Both flags are cleared so that a later attempt begins afresh; what sync itself does next
  // arrives through its forwarded change signal.
  isBringing_ = false;
  startedHere_ = false;
  emit changed();
  // Only this space's sync goes off; the other spaces keep theirs.
  if (sync_ != nullptr) sync_->turnOffHere();
}

void WelcomeFlow::next() {
  if (path_.empty()) return;
  switch (path_.back()) {
    case Step::currency:
      push(Step::categories);
      break;
    case Step::categories:
      push(Step::account);
      break;
    // These two steps have no successor: the account step ends in finish, the server step in
    // serverSaved.
    case Step::account:
    case Step::server:
      break;
  }
}

void WelcomeFlow::back() {
  if (path_.empty()) return;
  path_.pop_back();
  emit pathChanged();
}

QFuture<bool> WelcomeFlow::finish(bool withAccount) {
  // A second call while one runs gives false at once, so a double click cannot start the ledger
  // twice.
  if (isWorking_ || !isLedgerReady()) return QtFuture::makeReadyFuture(false);
  isWorking_ = true;
  emit changed();
  const CurrencyCode code(currency_);
  std::vector<LedgerStart::Choice> choices;
  // Walks the full list rather than the kept set, so the choices keep the list's order. Titles are
  // translated here, in the language of this moment.
  for (StarterCategory starter : allStarterCategories()) {
    if (kept_.contains(starter))
      choices.push_back({starter, localizedInAppLanguage(starterTitleKey(starter))});
  }
  std::optional<Account> account;
  // Without an account the typed balance is not read, so a text that is no amount does not stand
  // in the way of "Skip".
  if (withAccount) {
    const std::string balance(text::trimmedBlanks(openingText_));
    // An empty or blank balance stays at zero in the chosen currency.
    Money opening{0, code};
    if (!balance.empty()) {
      try {
        opening = parsingMoney(balance, code, std::nullopt, false);
      } catch (const std::exception&) {
        store_.writesArea().setWriteFailure(localizedInAppLanguage(
            "That balance is not an amount. Write it as you would on a receipt, or leave it "
            "empty."));
        // The working mark must be taken back on this early return too, or the step would stay
        // locked and the balance could not be corrected.
        isWorking_ = false;
        emit changed();
        return QtFuture::makeReadyFuture(false);
      }
    }
    account = Account{.id = Uuid::timeOrdered(),
                      .name = std::string(text::trimmedBlanks(accountName_)),
                      .type = AccountType::builtIn(accountType_),
                      .currency = code,
                      .openingBalance = opening,
                      .openingDate = store_.today()};
  }
  // The categories and the optional account go to the store in one call; an empty account means
  // the ledger starts without one.
  QFuture<bool> started = store_.startLedger(code, std::move(choices), std::move(account));
  // Whether it started, told once the flow has taken it in or is gone.
  return deliverTo(this, started,
                   [this](bool) {
                     // Cleared whether or not the ledger started, so a failed attempt can be
                     // repeated with the values still held.
                     isWorking_ = false;
                     emit changed();
                   })
      .then([started] { return started.result(); });
}

}  // namespace coffer
