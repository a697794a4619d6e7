#include "app/ledger/bulk_category_control.h"

#include <QMenu>
#include <algorithm>

#include "app/categories/category_browser.h"
#include "app/kit/sheet_host.h"
#include "app/ledger/ledger_screens_internal.h"
#include "core/support/interface_texts.h"

namespace coffer {

using ledger_screens::uiText;

std::optional<CategoryKind> bulkCategoryKind(const TransactionRowItem& row,
                                             const std::vector<Category>& categories) {
  if (row.isTransfer) return std::nullopt;
  for (const Uuid& id : row.categoryIDs) {
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [&id](const Category& category) { return category.id == id; });
    if (found != categories.end()) return found->kind;
  }
  return row.amount.minorUnits >= 0 ? CategoryKind::income : CategoryKind::expense;
}

std::vector<CategoryKind> bulkKindsOffered(const std::vector<TransactionRowItem>& rows,
                                           const std::vector<Category>& categories) {
  std::vector<bool> has(categoryKindAllCases.size(), false);
  for (const TransactionRowItem& row : rows) {
    if (const auto kind = bulkCategoryKind(row, categories))
      has[static_cast<std::size_t>(*kind)] = true;
  }
  std::vector<CategoryKind> offered;
  for (CategoryKind kind : categoryKindAllCases) {
    if (has[static_cast<std::size_t>(kind)]) offered.push_back(kind);
  }
  return offered;
}

std::vector<Uuid> bulkCategoryTargets(const std::vector<TransactionRowItem>& rows,
                                      CategoryKind kind, const std::vector<Category>& categories) {
  std::vector<Uuid> targets;
  for (const TransactionRowItem& row : rows) {
    if (row.isTransfer || bulkCategoryKind(row, categories) == kind) targets.push_back(row.id);
  }
  return targets;
}

CategoryTree bulkCategoryTree(const std::vector<Category>& categories, CategoryKind kind) {
  std::vector<Category> shown;
  for (const Category& category : categories) {
    if (category.kind == kind && !category.isArchived) shown.push_back(category);
  }
  return CategoryTree::fromCategories(shown);
}

std::string bulkCategoryNotice(std::int64_t unchanged) {
  return localizedInAppLanguage(
      "Category not changed on {count, number, integer}: splits and transfers need a category on "
      "each part.",
      {{"count", unchanged}});
}

QFuture<void> applyBulkCategory(CofferStore& store, const std::vector<TransactionRowItem>& rows,
                                CategoryKind kind, Uuid categoryID, std::function<void()> onDone) {
  const QPointer<CofferStore> model(&store);
  return store.setCategory(bulkCategoryTargets(rows, kind, store.categories()), categoryID)
      .then(&store, [model, onDone = std::move(onDone)](CofferStore::CategoryChange change) {
        // A failure's sentence is already stored; the count would hide it.
        if (model && change.unchanged > 0 && !change.failed)
          model->setWriteFailure(bulkCategoryNotice(change.unchanged));
        if (onDone) onDone();
      });
}

kit::SheetHost* openBulkCategoryBrowser(CofferStore& store, std::vector<TransactionRowItem> rows,
                                        CategoryKind kind, std::function<void()> onDone,
                                        QWidget* over) {
  const QPointer<CofferStore> model(&store);
  auto picked = [model, rows = std::move(rows), kind,
                 onDone = std::move(onDone)](std::optional<Uuid> id) {
    if (!id || !model) return;
    applyBulkCategory(*model, rows, kind, *id, onDone);
  };
  auto* browser = new CategoryBrowser(bulkCategoryTree(store.categories(), kind),
                                      CategoryBrowser::One{kit::Binding<std::optional<Uuid>>{
                                          [] { return std::optional<Uuid>(); }, std::move(picked)}},
                                      std::nullopt, kind, &store);
  return presentCategoryBrowser(browser, over);
}

std::vector<kit::MenuEntry> bulkCategoryEntries(CofferStore& store,
                                                std::vector<TransactionRowItem> rows,
                                                std::function<void()> onDone, QWidget* over) {
  const std::vector<CategoryKind> kinds = bulkKindsOffered(rows, store.categories());
  const QPointer<QWidget> parent(over);
  auto opener = [&store, rows, onDone, parent](CategoryKind kind) {
    return [&store, rows, onDone, parent, kind] {
      openBulkCategoryBrowser(store, rows, kind, onDone, parent);
    };
  };
  if (kinds.size() < 2) {
    return {kit::MenuCommand{uiText("Category"), "folder",
                             opener(kinds.empty() ? CategoryKind::expense : kinds.front())}};
  }
  return {kit::MenuCommand{uiText("Expense category…"), "", opener(CategoryKind::expense)},
          kit::MenuCommand{uiText("Income category…"), "", opener(CategoryKind::income)}};
}

BulkCategoryControl::BulkCategoryControl(CofferStore& store, std::vector<TransactionRowItem> rows,
                                         std::function<void()> onDone, QWidget* parent)
    : LedgerBarButton("folder", uiText("Category"), parent),
      store_(store),
      rows_(std::move(rows)),
      onDone_(std::move(onDone)),
      presenter_(&kit::execMenuPresenter()) {
  connect(this, &QAbstractButton::clicked, this, &BulkCategoryControl::press);
}

std::vector<CategoryKind> BulkCategoryControl::kinds() const {
  return bulkKindsOffered(rows_, store_.categories());
}

std::vector<kit::MenuEntry> BulkCategoryControl::menuEntries() {
  const QPointer<BulkCategoryControl> self(this);
  return {kit::MenuCommand{uiText("Expense category…"), "",
                           [self] {
                             if (self) self->browse(CategoryKind::expense);
                           }},
          kit::MenuCommand{uiText("Income category…"), "", [self] {
                             if (self) self->browse(CategoryKind::income);
                           }}};
}

void BulkCategoryControl::press() {
  const std::vector<CategoryKind> offered = kinds();
  if (offered.size() < 2) {
    browse(offered.empty() ? CategoryKind::expense : offered.front());
    return;
  }
  kit::BuiltMenu built = kit::buildMenu(menuEntries());
  presenter_->present(*built.menu,
                      {mapToGlobal(QPoint(0, height() + kit::PopUpMenuButton::kDropGap)), nullptr});
}

void BulkCategoryControl::browse(CategoryKind kind) {
  if (sheet_) return;
  browsingKind_ = kind;
  sheet_ = openBulkCategoryBrowser(store_, rows_, kind, onDone_, this);
  // Closed in any way, it no longer counts, though it is deleted later.
  connect(sheet_, &QDialog::finished, this, [this] { sheet_.clear(); });
}

std::optional<CategoryKind> BulkCategoryControl::browsing() const {
  if (!sheet_) return std::nullopt;
  return browsingKind_;
}

CategoryBrowser* BulkCategoryControl::browser() const {
  return sheet_ ? qobject_cast<CategoryBrowser*>(sheet_->content()) : nullptr;
}

}  // namespace coffer
