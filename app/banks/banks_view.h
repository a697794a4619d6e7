// The page of the place "Connected banks": the user's own bank application,
// each bank connection with its accounts and the state of its
// authorisation, and what can be done with them. It reads the bank set-up
// when shown, at every revision of the app model and after each of its
// sheets closes; every action opens a sheet (set-up, connecting,
// authorising again, accounts and category, reading) or, after a
// confirmation, disconnects one bank or forgets the application.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "app/kit/destructive_confirmation.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store_operations.h"
#include "core/accounts/bank_connection.h"

class QVBoxLayout;

namespace coffer {

class CofferStore;
class PlacePages;

namespace kit {
class KitLabel;
class PillButton;
class PopUpMenuButton;
}  // namespace kit

class BanksView : public QWidget {
  Q_OBJECT

 public:
  enum class Content { none, setUp, connections };
  enum class MainAction { authorizeAgain, chooseAccounts, readNow };

  // The drawn parts of one connection's card.
  struct CardParts {
    QWidget* card = nullptr;
    kit::KitLabel* stateLine = nullptr;
    std::vector<kit::KitLabel*> accountNames;
    kit::PillButton* mainButton = nullptr;
    kit::PopUpMenuButton* menu = nullptr;
  };

  explicit BanksView(CofferStore& store, QWidget* parent = nullptr);
  ~BanksView() override;

  const std::optional<BankState>& state() const noexcept { return state_; }
  Content content() const noexcept;
  // The read in progress, or the last.
  QFuture<void> load() const { return load_; }
  int loads() const noexcept { return loads_; }

  // The main button's case for a connection now.
  static MainAction mainAction(const BankConnection& connection, Timestamp now);

  // What the page's buttons and menus do.
  void setUp();
  void connectBank();
  void renew(const BankConnection& connection);
  void read(const BankConnection& connection);
  void chooseAccounts(const BankConnection& connection);
  void askToDisconnect(const BankConnection& connection);
  void askToForget();
  QFuture<void> reload();

  // The sheet showing, if any.
  kit::SheetHost* sheet() const { return sheet_.data(); }
  kit::DestructiveConfirmation* confirmation() const { return confirmation_.data(); }

  kit::PillButton* setUpButton() const noexcept { return setUp_; }
  kit::PillButton* connectButton() const noexcept { return connect_; }
  kit::PillButton* changeButton() const noexcept { return change_; }
  kit::PillButton* forgetButton() const noexcept { return forget_; }
  kit::KitLabel* applicationText() const noexcept { return applicationText_; }
  const std::vector<CardParts>& cards() const noexcept { return cards_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();
  void present(kit::SheetHost* host);
  QWidget* connectionCard(const BankConnection& connection, Timestamp now);

  CofferStore& store_;
  std::optional<BankState> state_;
  QFuture<void> load_;
  int loads_ = 0;
  std::optional<std::int64_t> shownRevision_;
  QPointer<kit::SheetHost> sheet_;
  QPointer<kit::DestructiveConfirmation> confirmation_;

  QVBoxLayout* column_ = nullptr;
  QWidget* body_ = nullptr;
  kit::PillButton* setUp_ = nullptr;
  kit::PillButton* connect_ = nullptr;
  kit::PillButton* change_ = nullptr;
  kit::PillButton* forget_ = nullptr;
  kit::KitLabel* applicationText_ = nullptr;
  std::vector<CardParts> cards_;
};

// The page of the place "Connected banks".
void addBanksPlace(PlacePages& pages);

// A sheet of the page: `content` under a bar with `title` and "Close".
QWidget* closableBankSheet(QWidget* content, const QString& title);

}  // namespace coffer
