// The sheet that connects a bank, or authorises a stored connection again:
// a country and one of its banks; the first time a bank is used with the
// user's own application, activating it in the control panel (opened in
// the browser); the bank's authorisation page in the user's browser, whose
// answer comes back as a "tallyfern:" address (or whose code the user
// pastes); the code exchanged for a session, which the app model stores;
// then the new connection's account-linking form, or, after a renewal,
// the sheet closes.
#pragma once

#include <QAbstractListModel>
#include <QFuture>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/banks/bank_texts.h"
#include "core/accounts/bank_connection.h"
#include "services/banks/bank_api.h"

class QLineEdit;
class QListView;
class QVBoxLayout;

namespace coffer {

class BankLinkForm;
class CofferStore;

namespace kit {
class BusyIndicator;
class ChoiceMenu;
class Form;
class FormSection;
class KitLabel;
class PillButton;
class SheetHost;
class SheetStack;
}  // namespace kit

// The banks found, one row each; the row of the bank being worked on
// carries kWorkingRole.
class BankListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  static constexpr int kWorkingRole = Qt::UserRole + 1;

  using QAbstractListModel::QAbstractListModel;

  void setBanks(std::vector<BankAPI::Institution> banks);
  void setWorking(std::optional<std::string> name);
  const std::vector<BankAPI::Institution>& banks() const noexcept { return banks_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<BankAPI::Institution> banks_;
  std::optional<std::string> working_;
};

// A bank's name in the primary ink, and a working mark at the end of the
// row under way.
class BankRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 40;
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class BankConnectView : public QWidget {
  Q_OBJECT

 public:
  enum class Step { choosing, linking };
  struct Waiting {
    std::string bank;
    std::string country;
    std::string state;
  };

  BankConnectView(CofferStore& store, std::optional<BankConnection> renewing,
                  QWidget* parent = nullptr);
  ~BankConnectView() override;

  Step step() const noexcept { return step_; }
  const std::string& country() const noexcept { return country_; }
  void setCountry(const std::string& code);
  const std::optional<std::vector<BankAPI::Institution>>& banks() const noexcept { return banks_; }
  QString query() const;
  std::vector<BankAPI::Institution> filteredBanks() const;
  const std::optional<std::string>& working() const noexcept { return working_; }
  const std::optional<Waiting>& waiting() const noexcept { return waiting_; }
  const std::optional<BankAPI::Institution>& activating() const noexcept { return activating_; }
  const std::optional<QString>& failure() const noexcept { return failure_; }

  // A bank row pressed, or the start after an activation.
  QFuture<void> authorize(BankAPI::Institution bank, bool activationChecked);
  // "Authorize …" of a renewal.
  QFuture<void> authorizeAgain();
  // The bank's answer, as the browser brought it back.
  QFuture<void> checkAnswer(const QUrl& answer);
  // "I have authorized it" (not quiet), or back in the program (quiet).
  QFuture<void> checkActivation(BankAPI::Institution bank, bool quiet);
  QFuture<void> openActivationPage(BankAPI::Institution bank);
  // "Continue" with the pasted code, or the code of an answer.
  QFuture<void> finish(const std::string& code);

  // A new "app." state value.
  static std::string newState();

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::PillButton* closeButton() const noexcept { return close_; }
  kit::ChoiceMenu* countryMenu() const noexcept { return countryMenu_; }
  QLineEdit* searchField() const noexcept { return search_; }
  QListView* bankList() const noexcept { return list_; }
  BankListModel* bankModel() const noexcept { return model_; }
  kit::BusyIndicator* listSpinner() const noexcept { return listSpinner_; }
  kit::KitLabel* noBankText() const noexcept { return noBank_; }
  kit::FormSection* chooseSection() const noexcept { return chooseSection_; }
  kit::FormSection* listSection() const noexcept { return listSection_; }
  kit::FormSection* renewSection() const noexcept { return renewSection_; }
  kit::PillButton* renewButton() const noexcept { return renew_; }
  kit::FormSection* activationSection() const noexcept { return activationSection_; }
  kit::PillButton* activateButton() const noexcept { return activate_; }
  kit::PillButton* activatedButton() const noexcept { return activated_; }
  kit::FormSection* codeSection() const noexcept { return codeSection_; }
  QLineEdit* codeField() const noexcept { return code_; }
  kit::PillButton* continueButton() const noexcept { return continue_; }
  kit::FormSection* failureSection() const noexcept { return failureSection_; }
  kit::KitLabel* failureText() const noexcept { return failureText_; }
  BankLinkForm* linkForm() const noexcept { return linkForm_; }

  static constexpr int kMinimumWidth = 520;
  static constexpr int kMinimumHeight = 600;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void loadBanks();
  void openInBrowser(const QUrl& page);
  void applicationBecameActive();
  void refresh();
  void setFailure(const char* key, const std::string& bank = {});

  CofferStore& store_;
  std::optional<BankConnection> renewing_;
  Step step_ = Step::choosing;
  std::string country_;
  std::optional<std::vector<BankAPI::Institution>> banks_;
  BankSearch search_index_;
  std::optional<std::string> working_;
  std::optional<Waiting> waiting_;
  std::optional<BankAPI::Institution> activating_;
  std::optional<QString> failure_;
  int loads_ = 0;
  bool shown_ = false;

  QVBoxLayout* column_ = nullptr;
  kit::SheetStack* stack_ = nullptr;
  kit::PillButton* close_ = nullptr;
  kit::Form* form_ = nullptr;
  kit::FormSection* chooseSection_ = nullptr;
  kit::ChoiceMenu* countryMenu_ = nullptr;
  QLineEdit* search_ = nullptr;
  kit::FormSection* listSection_ = nullptr;
  kit::BusyIndicator* listSpinner_ = nullptr;
  kit::KitLabel* noBank_ = nullptr;
  QListView* list_ = nullptr;
  BankListModel* model_ = nullptr;
  kit::FormSection* renewSection_ = nullptr;
  kit::PillButton* renew_ = nullptr;
  kit::FormSection* activationSection_ = nullptr;
  kit::KitLabel* activationText_ = nullptr;
  kit::PillButton* activate_ = nullptr;
  kit::PillButton* activated_ = nullptr;
  kit::FormSection* codeSection_ = nullptr;
  QLineEdit* code_ = nullptr;
  kit::PillButton* continue_ = nullptr;
  kit::FormSection* failureSection_ = nullptr;
  kit::KitLabel* failureText_ = nullptr;
  BankLinkForm* linkForm_ = nullptr;
};

// Presents the sheet over `presenter`'s window in the shared sheet chrome.
kit::SheetHost* presentBankConnect(QWidget* presenter, CofferStore& store,
                                   std::optional<BankConnection> renewing);

}  // namespace coffer
