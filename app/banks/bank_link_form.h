// The form in which each bank account of a connection is given the ledger
// account it reads into (or "Do not read") and the connection its category
// for charges nothing else decides; and the read screen that follows the
// first save, which reads the linked accounts, shows what is new and adds
// it all with one press. Both are the content of a sheet: the presenter
// gives the title and the "Close" button.
#pragma once

#include <QFuture>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/accounts/account.h"
#include "core/accounts/bank_connection.h"
#include "core/support/uuid.h"
#include "services/banks/bank_reader.h"

class QShowEvent;
class QVBoxLayout;

namespace coffer {

class AccountPicker;
class CategoryMenu;
class CofferStore;

namespace kit {
class Form;
class FormSection;
class KitLabel;
class PillButton;
}  // namespace kit

class BankReadView : public QWidget {
  Q_OBJECT

 public:
  enum class State { reading, reviewing, summarised };
  // Rows shown per account; the counts take every candidate.
  static constexpr int kShownRows = 12;

  BankReadView(CofferStore& store, Uuid connectionID, std::function<void()> onDone,
               QWidget* parent = nullptr);

  State state() const noexcept;
  const std::optional<std::vector<BankReader::AccountRead>>& reads() const noexcept {
    return reads_;
  }
  const std::optional<BankReader::Summary>& summary() const noexcept { return summary_; }
  bool isSaving() const noexcept { return saving_; }
  // Selected candidates over every read.
  std::int64_t newCount() const;

  // Either button of the closing section.
  QFuture<void> importAll();

  kit::Form* form() const noexcept { return form_; }
  // One per account read, in order.
  const std::vector<kit::FormSection*>& accountSections() const noexcept { return sections_; }
  // "Add the new ones (n)", or the "Done" of a read with nothing new.
  kit::PillButton* importButton() const noexcept { return import_; }
  kit::KitLabel* nothingNewText() const noexcept { return nothingNew_; }
  kit::KitLabel* summaryText() const noexcept { return summaryText_; }
  kit::PillButton* doneButton() const noexcept { return done_; }

  // The title of a candidate row: payee, else memo, else "—".
  static QString rowTitle(const ImportCandidate& candidate);
  // The selected candidates newest first (stable), at most kShownRows.
  static std::vector<ImportCandidate> shownRows(const ImportPlan& plan);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();

  CofferStore& store_;
  Uuid connectionID_;
  std::function<void()> onDone_;
  std::optional<std::vector<BankReader::AccountRead>> reads_;
  std::optional<BankReader::Summary> summary_;
  bool saving_ = false;
  bool started_ = false;

  QVBoxLayout* column_ = nullptr;
  kit::Form* form_ = nullptr;
  std::vector<kit::FormSection*> sections_;
  kit::PillButton* import_ = nullptr;
  kit::KitLabel* nothingNew_ = nullptr;
  kit::KitLabel* summaryText_ = nullptr;
  kit::PillButton* done_ = nullptr;
};

class BankLinkForm : public QWidget {
  Q_OBJECT

 public:
  BankLinkForm(CofferStore& store, BankConnection connection, bool isFirst,
               std::function<void()> onDone, QWidget* parent = nullptr);

  const std::map<std::string, Uuid>& links() const noexcept { return links_; }
  const std::optional<Uuid>& category() const noexcept { return category_; }
  bool isReading() const noexcept { return read_ != nullptr; }
  bool isSaving() const noexcept { return saving_; }
  void setLink(const std::string& bankAccountID, std::optional<Uuid> accountID);
  void setCategory(std::optional<Uuid> categoryID);

  // The button: stores every link and the category.
  QFuture<void> save();

  // The accounts offered to a bank account: unarchived, in its currency.
  std::vector<Account> offeredAccounts(const BankAccountLink& link) const;

  const std::vector<AccountPicker*>& pickers() const noexcept { return pickers_; }
  CategoryMenu* categoryMenu() const noexcept { return categoryMenu_; }
  kit::PillButton* saveButton() const noexcept { return save_; }
  kit::Form* form() const noexcept { return form_; }
  BankReadView* readView() const noexcept { return read_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void startOver();
  void refresh();

  CofferStore& store_;
  BankConnection connection_;
  bool isFirst_;
  std::function<void()> onDone_;
  std::map<std::string, Uuid> links_;
  std::optional<Uuid> category_;
  bool saving_ = false;

  QVBoxLayout* column_ = nullptr;
  kit::Form* form_ = nullptr;
  std::vector<AccountPicker*> pickers_;
  CategoryMenu* categoryMenu_ = nullptr;
  kit::PillButton* save_ = nullptr;
  BankReadView* read_ = nullptr;
};

}  // namespace coffer
