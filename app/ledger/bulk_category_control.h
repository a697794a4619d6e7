// One category for several selected transactions at once. The control
// works out the kinds of category the rows carry, opens the category
// browser of the right kind and, before anything changes, names in one
// notice every row the pick leaves as it is with its reason (reconciled,
// of the other kind, a split, a transfer, a market change), offering to
// change the others. It sends only the rows that can take the pick to the
// app model; what the app model still leaves (a row changed meanwhile) is
// told afterwards as what did not go through. It writes nothing itself.
//
// Placed with what the selected rows would take (their plan), the app model
// and what to do once the change has ended (the transactions screen passes
// the navigator's clearSelection):
//   new BulkCategoryControl(store, BulkCategoryPlan::of(listedRows, store.categories()),
//                           [&navigator] { navigator.clearSelection(); }, bar);
// In a context menu the same control is `bulkCategoryEntries`, which opens
// the browser over the given widget's window.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/kit/alert_box.h"
#include "app/kit/popup_menu.h"
#include "app/ledger/ledger_bar_button.h"
#include "app/model/coffer_store.h"
#include "app/model/transaction_row_item.h"
#include "core/categories/category.h"

namespace coffer {

class CategoryBrowser;

namespace kit {
class KitLabel;
class SheetHost;
}  // namespace kit

// A row's kind: none for a transfer; else the kind of the first of its
// categories that `categories` holds; else income for an amount of zero or
// more and expense below zero. The plan also reads a category of
// `marketChanges` (the app model keeps those apart) as valuation.
std::optional<CategoryKind> bulkCategoryKind(const TransactionRowItem& row,
                                             const std::vector<Category>& categories);

// Why a pick leaves a row as it is, in the order the notice tells them.
enum class BulkLeftReason { reconciled, otherKind, split, transfer, marketChange };

// The selected rows as the change sees them, worked out once: each row's id
// and kind in row order, and the kinds offered.
struct BulkCategoryPlan {
  struct Row {
    Uuid id;
    std::optional<CategoryKind> kind;  // none: a transfer
    // Reconciled, so locked.
    bool locked = false;
    bool split = false;
    // Its date and title, which name it.
    std::string label = {};
    friend bool operator==(const Row&, const Row&) = default;
  };
  // The rows a pick leaves for one reason, in row order.
  struct Left {
    BulkLeftReason reason = BulkLeftReason::reconciled;
    std::vector<Row> rows;
    friend bool operator==(const Left&, const Left&) = default;
  };
  std::vector<Row> rows;
  // Expense, income: each one some row has. Market changes are never
  // offered: they belong to investments, which refuse the change.
  std::vector<CategoryKind> kinds;

  // `rows` in their order; with `only`, just the rows whose id it holds.
  static BulkCategoryPlan of(const std::vector<TransactionRowItem>& rows,
                             const std::vector<Category>& categories,
                             const std::set<Uuid>& marketChanges = {},
                             const std::set<Uuid>* only = nullptr);
  // In row order, the rows a pick of `kind` changes: those of the kind that
  // are neither locked nor splits.
  std::vector<Uuid> targets(CategoryKind kind) const;
  // What a pick of `kind` leaves as it is, by reason in the order of
  // BulkLeftReason (a locked row is told as reconciled whatever else it
  // is); no group is empty.
  std::vector<Left> left(CategoryKind kind) const;
  // The kind a single browser opens for: the one offered, expense when none is.
  CategoryKind firstKind() const { return kinds.empty() ? CategoryKind::expense : kinds.front(); }
  friend bool operator==(const BulkCategoryPlan&, const BulkCategoryPlan&) = default;
};

// The browser's tree: the categories of `kind` that are not archived, in the
// app model's order.
CategoryTree bulkCategoryTree(const std::vector<Category>& categories, CategoryKind kind);
// "Category not changed on N: splits and transfers need a category on each
// part." in the interface language.
std::string bulkCategoryNotice(std::int64_t unchanged);
// What the app model left as it was of the rows it was sent (they changed
// since the notice was worked out: a split, a transfer or reconciled now),
// in the interface language; empty when it changed them all.
std::string bulkCategoryNotice(const CofferStore::CategoryChange& change);

// Sends the plan's targets of `kind` to the app model with the category.
// Once it has ended: what the app model still left as it was, as a write
// that did not go through, unless the run stopped at a failure, whose
// sentence is kept; then `onDone`, in every case.
QFuture<void> applyBulkCategory(CofferStore& store, const BulkCategoryPlan& plan, CategoryKind kind,
                                Uuid categoryID, std::function<void()> onDone);

// The one notice a pick shows first when it leaves rows as they are: their
// number, then for each reason its sentence and the rows by date and title;
// "Cancel" and "Change the other N" when some can change, else "OK". Over
// `over`'s window; it deletes itself once closed.
class BulkLeftAlert : public kit::AlertBox {
  Q_OBJECT

 public:
  // At most this many rows are named for a reason; the rest are counted.
  static constexpr std::size_t kNamedRows = 6;

  BulkLeftAlert(QWidget* over, const std::vector<BulkCategoryPlan::Left>& left, CategoryKind picked,
                std::int64_t others);

  QString title() const;
  // The reasons' sentences, in order.
  std::vector<QString> reasons() const;
  // The lines that name the rows, in order, reasons apart.
  std::vector<QString> lines() const;
  // Null when nothing else can change.
  QAbstractButton* changeButton() const noexcept { return change_; }
  QAbstractButton* cancelButton() const noexcept { return cancel_; }

  // A reason's sentence for `count` rows when `picked` was chosen.
  static QString reasonText(BulkLeftReason reason, CategoryKind picked, std::int64_t count);

 private:
  kit::KitLabel* title_;
  std::vector<kit::KitLabel*> reasons_;
  std::vector<kit::KitLabel*> lines_;
  QAbstractButton* change_ = nullptr;
  QAbstractButton* cancel_;
};

// The browser of `kind` in a sheet over `over`'s window; a pick applies to
// the plan's targets of that kind, after BulkLeftAlert when the pick leaves
// rows as they are (its "Cancel" or "OK" changes nothing and calls nothing).
kit::SheetHost* openBulkCategoryBrowser(CofferStore& store, const BulkCategoryPlan& plan,
                                        CategoryKind kind, std::function<void()> onDone,
                                        QWidget* over);

// The control as context-menu items: "Category" with fewer than two kinds,
// else "Expense category…" and "Income category…".
std::vector<kit::MenuEntry> bulkCategoryEntries(CofferStore& store, BulkCategoryPlan plan,
                                                std::function<void()> onDone, QWidget* over);

// The face: "Category" (symbol "folder"); with fewer than two kinds a press
// opens the browser of the one offered (expense when none is), with two or
// more a menu of the expense and the income browser.
class BulkCategoryControl : public LedgerBarButton {
  Q_OBJECT

 public:
  BulkCategoryControl(CofferStore& store, BulkCategoryPlan plan, std::function<void()> onDone,
                      QWidget* parent = nullptr);
  BulkCategoryControl(CofferStore& store, const std::vector<TransactionRowItem>& rows,
                      std::function<void()> onDone, QWidget* parent = nullptr);

  const BulkCategoryPlan& plan() const noexcept { return plan_; }
  void setPlan(BulkCategoryPlan plan) { plan_ = std::move(plan); }
  const std::vector<CategoryKind>& kinds() const noexcept { return plan_.kinds; }
  // Whether a press opens a menu rather than a browser.
  bool opensMenu() const { return kinds().size() >= 2; }
  // The menu a press opens when it opens one.
  std::vector<kit::MenuEntry> menuEntries();
  void setMenuPresenter(kit::MenuPresenter& presenter) noexcept { presenter_ = &presenter; }

  // Opens the browser of `kind`; nothing while one is open.
  void browse(CategoryKind kind);
  // The kind whose browser is open.
  std::optional<CategoryKind> browsing() const;
  CategoryBrowser* browser() const;

 private:
  void press();

  CofferStore& store_;
  BulkCategoryPlan plan_;
  std::function<void()> onDone_;
  kit::MenuPresenter* presenter_;
  QPointer<kit::SheetHost> sheet_;
  CategoryKind browsingKind_ = CategoryKind::expense;
};

}  // namespace coffer
