// The filter sheet: narrows a list of transactions by dates, amounts,
// kinds, accounts, categories, tags, statuses, weekdays and receipt items.
// It edits the presenter's filter through a binding and keeps no copy:
// every press and keystroke writes the whole filter at once, so the list
// behind re-filters while the sheet is open. "Done" only closes it; "Clear
// filters" empties the whole filter, clauses the sheet does not show
// included.
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/kit/choice_menu.h"
#include "app/ledger/ledger_filter_editing.h"
#include "app/support/keyed_task.h"
#include "core/receipts/product.h"
#include "core/search/transaction_filter.h"

class QAbstractButton;
class QLineEdit;

namespace coffer {

class CategoryChecklist;
class CofferStore;

namespace kit {
class RowButton;
class DateField;
class Form;
class FormSection;
class KitLabel;
class PillButton;
class SheetStack;
}  // namespace kit

namespace ledger_screens {
class CheckRow;
}  // namespace ledger_screens

// The products pushed inside the sheet: one check row per product, in the
// order given, each adding or removing its id.
class ProductFilterList : public QWidget {
  Q_OBJECT

 public:
  ProductFilterList(std::vector<Product> products, kit::Binding<std::set<Uuid>> chosen,
                    QWidget* parent = nullptr);

  const std::vector<ledger_screens::CheckRow*>& rows() const noexcept { return rows_; }
  void refresh();

 private:
  std::vector<Product> products_;
  kit::Binding<std::set<Uuid>> chosen_;
  std::vector<ledger_screens::CheckRow*> rows_;
};

class LedgerFilterView : public QWidget {
  Q_OBJECT

 public:
  LedgerFilterView(CofferStore& store, kit::Binding<TransactionFilter> filter,
                   QWidget* parent = nullptr);
  ~LedgerFilterView() override;

  // Shows the binding's filter again, after a change made elsewhere.
  void refresh();

  // The "From" or "To" row: "Select" while the bound is absent, else the
  // date field and "Clear".
  struct BoundRow {
    kit::KitLabel* title = nullptr;
    QAbstractButton* select = nullptr;
    kit::DateField* date = nullptr;
    QAbstractButton* clear = nullptr;
  };

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  kit::PillButton* clearButton() const noexcept { return clear_; }
  kit::PillButton* doneButton() const noexcept { return done_; }
  ledger_screens::CheckRow* presetRow(LedgerWindow window) const;
  const BoundRow& fromRow() const noexcept { return from_; }
  const BoundRow& toRow() const noexcept { return to_; }
  QLineEdit* minimumField() const noexcept { return minimum_; }
  QLineEdit* maximumField() const noexcept { return maximum_; }
  ledger_screens::CheckRow* flowRow(LedgerFlow flow) const;
  const std::vector<ledger_screens::CheckRow*>& accountRows() const noexcept {
    return accountRows_;
  }
  CategoryChecklist* checklist() const noexcept { return checklist_; }
  ledger_screens::CheckRow* exclusionRow() const noexcept { return exclusion_; }
  // Null while the app model has no tag.
  kit::FormSection* tagSection() const noexcept { return tagSection_; }
  const std::vector<ledger_screens::CheckRow*>& tagRows() const noexcept { return tagRows_; }
  ledger_screens::CheckRow* statusRow(TransactionStatus status) const;
  // The weekday rows as shown, with the number each stands for.
  const std::vector<std::pair<std::int64_t, ledger_screens::CheckRow*>>& weekdayRows()
      const noexcept {
    return weekdayRows_;
  }
  ledger_screens::CheckRow* coverageRow(LineCoverage coverage) const;
  ledger_screens::CheckRow* recurrenceRow(RecurrenceKind kind) const;
  ledger_screens::CheckRow* unitRow(PackageUnit unit) const;
  // Null while there is no product to offer.
  kit::RowButton* productsLink() const noexcept { return productsLink_; }
  // What is shown in place of the link when the products could not be
  // read; null otherwise.
  kit::KitLabel* productsFailure() const noexcept { return productsFailureLabel_; }
  const std::vector<Product>& products() const noexcept { return products_; }
  bool isLoadingProducts() const noexcept { return loadingProducts_; }
  // The pushed product list, while it is shown.
  ProductFilterList* productList() const noexcept { return productList_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  template <class Change>
  void edit(Change change);
  void rebuild();
  void addDates();
  void addAmounts();
  void addKinds();
  void addAccounts();
  void addCategories();
  void addTags();
  void addStatuses();
  void addWeekdays();
  void addReceiptItems();
  ledger_screens::CheckRow* checkRow(kit::FormSection* section, const QString& title,
                                     std::function<void(TransactionFilter&)> press);
  BoundRow boundRow(kit::FormSection* section, bool first);
  QLineEdit* amountField(kit::FormSection* section, bool minimum);
  void refreshBound(const BoundRow& row, bool first, const TransactionFilter& filter);
  void openProducts();
  CurrencyCode currency() const;

  CofferStore& store_;
  kit::Binding<TransactionFilter> filter_;
  std::vector<Product> products_;
  // The sentence of the last product read that failed.
  std::optional<std::string> productsFailure_;
  bool loadingProducts_ = false;
  // The product read, keyed on the app model's generation.
  KeyedTask<std::int64_t> productReads_;

  kit::SheetStack* stack_;
  QWidget* page_;
  kit::Form* form_ = nullptr;
  kit::PillButton* clear_;
  kit::PillButton* done_;
  std::map<LedgerWindow, ledger_screens::CheckRow*> presets_;
  BoundRow from_;
  BoundRow to_;
  QLineEdit* minimum_ = nullptr;
  QLineEdit* maximum_ = nullptr;
  std::map<LedgerFlow, ledger_screens::CheckRow*> flows_;
  std::vector<ledger_screens::CheckRow*> accountRows_;
  std::vector<Uuid> accountIDs_;
  CategoryChecklist* checklist_ = nullptr;
  ledger_screens::CheckRow* exclusion_ = nullptr;
  kit::FormSection* tagSection_ = nullptr;
  std::vector<ledger_screens::CheckRow*> tagRows_;
  std::vector<Uuid> tagIDs_;
  std::map<TransactionStatus, ledger_screens::CheckRow*> statuses_;
  std::vector<std::pair<std::int64_t, ledger_screens::CheckRow*>> weekdayRows_;
  std::map<LineCoverage, ledger_screens::CheckRow*> coverage_;
  std::map<RecurrenceKind, ledger_screens::CheckRow*> recurrence_;
  std::map<PackageUnit, ledger_screens::CheckRow*> units_;
  kit::RowButton* productsLink_ = nullptr;
  kit::KitLabel* productsFailureLabel_ = nullptr;
  // Gone when the stack pops it.
  QPointer<ProductFilterList> productList_;
};

}  // namespace coffer
