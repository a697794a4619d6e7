#include "app/ledger/bulk_category_control.h"

#include <QMenu>
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "app/categories/category_browser.h"
#include "app/kit/interface_text.h"
#include "app/kit/sheet_host.h"
#include "app/ledger/ledger_screens_internal.h"
#include "app/support/while_alive.h"
#include "core/support/interface_texts.h"

namespace coffer {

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

namespace {

std::optional<CategoryKind> kindOf(const TransactionRowItem& row,
                                   const std::unordered_map<Uuid, CategoryKind>& kinds) {
  if (row.isTransfer) return std::nullopt;
  for (const Uuid& id : row.categoryIDs) {
    if (const auto found = kinds.find(id); found != kinds.end()) return found->second;
  }
  return row.amount.minorUnits >= 0 ? CategoryKind::income : CategoryKind::expense;
}

}  // namespace

BulkCategoryPlan BulkCategoryPlan::of(const std::vector<TransactionRowItem>& rows,
                                      const std::vector<Category>& categories,
                                      const std::set<Uuid>* only) {
  std::unordered_map<Uuid, CategoryKind> known;
  known.reserve(categories.size());
  // The first category of an id counts, as a search in order would find it.
  for (const Category& category : categories) known.emplace(category.id, category.kind);
  BulkCategoryPlan plan;
  std::vector<bool> has(categoryKindAllCases.size(), false);
  for (const TransactionRowItem& row : rows) {
    if (only != nullptr && !only->contains(row.id)) continue;
    const std::optional<CategoryKind> kind = kindOf(row, known);
    if (kind) has[static_cast<std::size_t>(*kind)] = true;
    plan.rows.push_back({row.id, kind});
  }
  for (CategoryKind kind : categoryKindAllCases) {
    if (has[static_cast<std::size_t>(kind)]) plan.kinds.push_back(kind);
  }
  return plan;
}

std::vector<Uuid> BulkCategoryPlan::targets(CategoryKind kind) const {
  std::vector<Uuid> ids;
  for (const Row& row : rows) {
    if (!row.kind || *row.kind == kind) ids.push_back(row.id);
  }
  return ids;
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

QFuture<void> applyBulkCategory(CofferStore& store, std::vector<Uuid> targets, Uuid categoryID,
                                std::function<void()> onDone) {
  const QPointer<CofferStore> model(&store);
  return store.setCategory(std::move(targets), categoryID)
      .then(uiThread(), whileAlive(&store, [model, onDone = std::move(onDone)](
                                               CofferStore::CategoryChange change) {
              // A failure's sentence is already stored; the count would hide it.
              if (model && change.unchanged > 0 && !change.failed)
                model->writesArea().setWriteFailure(bulkCategoryNotice(change.unchanged));
              if (onDone) onDone();
            }));
}

kit::SheetHost* openBulkCategoryBrowser(CofferStore& store, const BulkCategoryPlan& plan,
                                        CategoryKind kind, std::function<void()> onDone,
                                        QWidget* over) {
  const QPointer<CofferStore> model(&store);
  auto picked = [model, targets = plan.targets(kind),
                 onDone = std::move(onDone)](std::optional<Uuid> id) {
    if (!id || !model) return;
    applyBulkCategory(*model, targets, *id, onDone);
  };
  auto* browser = new CategoryBrowser(bulkCategoryTree(store.categories(), kind),
                                      CategoryBrowser::One{kit::Binding<std::optional<Uuid>>{
                                          [] { return std::optional<Uuid>(); }, std::move(picked)}},
                                      std::nullopt, kind, &store);
  return presentCategoryBrowser(browser, over);
}

std::vector<kit::MenuEntry> bulkCategoryEntries(CofferStore& store, BulkCategoryPlan plan,
                                                std::function<void()> onDone, QWidget* over) {
  const auto shared = std::make_shared<const BulkCategoryPlan>(std::move(plan));
  const QPointer<QWidget> parent(over);
  auto opener = [&store, shared, onDone, parent](CategoryKind kind) {
    return [&store, shared, onDone, parent, kind] {
      openBulkCategoryBrowser(store, *shared, kind, onDone, parent);
    };
  };
  if (shared->kinds.size() < 2) {
    return {
        kit::MenuCommand{kit::interfaceText("Category"), "folder", opener(shared->firstKind())}};
  }
  return {
      kit::MenuCommand{kit::interfaceText("Expense category…"), "", opener(CategoryKind::expense)},
      kit::MenuCommand{kit::interfaceText("Income category…"), "", opener(CategoryKind::income)}};
}

BulkCategoryControl::BulkCategoryControl(CofferStore& store, BulkCategoryPlan plan,
                                         std::function<void()> onDone, QWidget* parent)
    : LedgerBarButton("folder", kit::interfaceText("Category"), parent),
      store_(store),
      plan_(std::move(plan)),
      onDone_(std::move(onDone)),
      presenter_(&kit::execMenuPresenter()) {
  connect(this, &QAbstractButton::clicked, this, &BulkCategoryControl::press);
}

BulkCategoryControl::BulkCategoryControl(CofferStore& store,
                                         const std::vector<TransactionRowItem>& rows,
                                         std::function<void()> onDone, QWidget* parent)
    : BulkCategoryControl(store, BulkCategoryPlan::of(rows, store.categories()), std::move(onDone),
                          parent) {}

std::vector<kit::MenuEntry> BulkCategoryControl::menuEntries() {
  const QPointer<BulkCategoryControl> self(this);
  return {kit::MenuCommand{kit::interfaceText("Expense category…"), "",
                           [self] {
                             if (self) self->browse(CategoryKind::expense);
                           }},
          kit::MenuCommand{kit::interfaceText("Income category…"), "", [self] {
                             if (self) self->browse(CategoryKind::income);
                           }}};
}

void BulkCategoryControl::press() {
  if (!opensMenu()) {
    browse(plan_.firstKind());
    return;
  }
  kit::BuiltMenu built = kit::buildMenu(menuEntries());
  presenter_->present(*built.menu,
                      {mapToGlobal(QPoint(0, height() + kit::PopUpMenuButton::kDropGap)), nullptr});
}

void BulkCategoryControl::browse(CategoryKind kind) {
  if (sheet_) return;
  browsingKind_ = kind;
  sheet_ = openBulkCategoryBrowser(store_, plan_, kind, onDone_, this);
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
