/*
 * Changes the category of many transactions at once, starting from a plan that records each row's
 * kind and what may block it. A press or menu entry opens a browser for one kind, and the pick
 * made there splits the plan into rows to change and rows to leave. If some are left, an alert
 * lists them first and the change waits for its acceptance; otherwise it is applied directly. The
 * plan is copied into the callbacks, so an open browser keeps working with the plan it was opened
 * with.
 */
#include "app/ledger/bulk_category_control.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "app/categories/category_browser.h"
#include "app/kit/button_styles.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_host.h"
#include "app/kit/type_ramp.h"
#include "app/ledger/ledger_screens_internal.h"
#include "app/support/while_alive.h"
#include "core/support/interface_texts.h"

namespace coffer {

std::optional<CategoryKind> bulkCategoryKind(const TransactionRowItem& row,
                                             const std::vector<Category>& categories) {
  if (row.isTransfer) return std::nullopt;
  // Ids that match no known category are skipped, so a row whose categories are all unknown falls
  // back to the sign of its amount, where zero counts as income.
  for (const Uuid& id : row.categoryIDs) {
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [&id](const Category& category) { return category.id == id; });
    if (found != categories.end()) return found->kind;
  }
  return row.amount.minorUnits >= 0 ? CategoryKind::income : CategoryKind::expense;
}

namespace {

// Follows the same rule as bulkCategoryKind(), with a map in place of the search. Market changes
// are tested before the map, so an id found in both counts as valuation.
std::optional<CategoryKind> kindOf(const TransactionRowItem& row,
                                   const std::unordered_map<Uuid, CategoryKind>& kinds,
                                   const std::set<Uuid>& marketChanges) {
  if (row.isTransfer) return std::nullopt;
  for (const Uuid& id : row.categoryIDs) {
    if (marketChanges.contains(id)) return CategoryKind::valuation;
    if (const auto found = kinds.find(id); found != kinds.end()) return found->second;
  }
  return row.amount.minorUnits >= 0 ? CategoryKind::income : CategoryKind::expense;
}

}  // namespace

BulkCategoryPlan BulkCategoryPlan::of(const std::vector<TransactionRowItem>& rows,
                                      const std::vector<Category>& categories,
                                      const std::set<Uuid>& marketChanges,
                                      const std::set<Uuid>* only) {
  // Built once for all rows, so that a long selection does not search the category list again for
  // each row.
  std::unordered_map<Uuid, CategoryKind> known;
  known.reserve(categories.size());
  // The first category of an id counts, as a search in order would find it.
  for (const Category& category : categories) known.emplace(category.id, category.kind);
  BulkCategoryPlan plan;
  // Indexed by the numeric value of the kind, so those values must start at 0 and stay below the
  // number of entries in categoryKindAllCases.
  std::vector<bool> has(categoryKindAllCases.size(), false);
  for (const TransactionRowItem& row : rows) {
    if (only != nullptr && !only->contains(row.id)) continue;
    const std::optional<CategoryKind> kind = kindOf(row, known, marketChanges);
    if (kind) has[static_cast<std::size_t>(*kind)] = true;
    // Transfers are stored with split false even if the row says it is split, since the missing
    // kind already keeps them from being changed.
    plan.rows.push_back({row.id, kind, row.status == TransactionStatus::reconciled,
                         row.isSplit && !row.isTransfer, row.dateLabel + " \u00B7 " + row.payee});
  }
  // Walking the list of kinds rather than the rows gives each kind once and in a fixed order,
  // whatever the order of the selection. firstKind() depends on that order.
  for (CategoryKind kind : categoryKindAllCases) {
    if (kind != CategoryKind::valuation && has[static_cast<std::size_t>(kind)])
      plan.kinds.push_back(kind);
  }
  return plan;
}

namespace {

// Why a pick of `kind` leaves `row`, if it does.
std::optional<BulkLeftReason> leftBecause(const BulkCategoryPlan::Row& row, CategoryKind kind) {
  // The first matching test decides, so a row has one reason at most. A reconciled transfer is
  // told as reconciled, and an income split under an expense pick as the other kind rather than as
  // a split. The test for a missing kind must stay ahead of the lines that dereference it.
  if (row.locked) return BulkLeftReason::reconciled;
  if (!row.kind) return BulkLeftReason::transfer;
  if (*row.kind == CategoryKind::valuation) return BulkLeftReason::marketChange;
  if (*row.kind != kind) return BulkLeftReason::otherKind;
  if (row.split) return BulkLeftReason::split;
  return std::nullopt;
}

}  // namespace

std::vector<Uuid> BulkCategoryPlan::targets(CategoryKind kind) const {
  std::vector<Uuid> ids;
  for (const Row& row : rows) {
    // targets() and left() both ask leftBecause(), so a row is either changed or reported, never
    // both. Of 10 rows with 3 left, 7 are sent.
    if (!leftBecause(row, kind)) ids.push_back(row.id);
  }
  return ids;
}

std::vector<BulkCategoryPlan::Left> BulkCategoryPlan::left(CategoryKind kind) const {
  std::vector<Left> groups;
  // This list sets the order of the groups and must name every reason leftBecause() can give; a
  // row with a reason absent here would be neither changed nor reported.
  for (BulkLeftReason reason :
       {BulkLeftReason::reconciled, BulkLeftReason::otherKind, BulkLeftReason::split,
        BulkLeftReason::transfer, BulkLeftReason::marketChange}) {
    Left group{reason, {}};
    for (const Row& row : rows) {
      // A row that can change has no reason, and an empty optional never equals a reason, so it
      // enters no group.
      if (leftBecause(row, kind) == reason) group.rows.push_back(row);
    }
    if (!group.rows.empty()) groups.push_back(std::move(group));
  }
  return groups;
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

std::string bulkCategoryNotice(const CofferStore::CategoryChange& change) {
  // Both counts can be above zero, in which case the two sentences are joined by a space. With
  // both at zero the text stays empty, which applyBulkCategory() takes as nothing to report.
  std::string notice;
  if (change.unchanged > 0) notice = bulkCategoryNotice(change.unchanged);
  if (change.locked > 0) {
    if (!notice.empty()) notice += ' ';
    notice += localizedInAppLanguage(
        "Category not changed on {count, number, integer}: reconciled transactions are locked. "
        "Mark them as Confirmed to change them.",
        {{"count", change.locked}});
  }
  return notice;
}

QFuture<void> applyBulkCategory(CofferStore& store, const BulkCategoryPlan& plan, CategoryKind kind,
                                Uuid categoryID, std::function<void()> onDone) {
  const QPointer<CofferStore> model(&store);
  // The targets are worked out before this call returns, so the continuation does not hold the
  // plan and the caller's reference need not outlive the call.
  return store.setCategory(plan.targets(kind), categoryID)
      .then(uiThread(), whileAlive(&store, [model, onDone = std::move(onDone)](
                                               CofferStore::CategoryChange change) {
              // A failure's sentence is already stored; the counts would hide it.
              const std::string notice = bulkCategoryNotice(change);
              if (model && !notice.empty() && !change.failed)
                model->writesArea().setWriteFailure(notice);
              if (onDone) onDone();
            }));
}

QString BulkLeftAlert::reasonText(BulkLeftReason reason, CategoryKind picked, std::int64_t count) {
  switch (reason) {
    case BulkLeftReason::reconciled:
      return kit::interfaceText(
          "{count, plural, one {Reconciled, so locked: mark it as Confirmed to change it.} other "
          "{Reconciled, so locked: mark them as Confirmed to change them.}}",
          {{"count", count}});
    case BulkLeftReason::otherKind:
      // The sentence names the kind of the rows, which is the opposite of the pick: an income pick
      // leaves expenses. Valuation rows do not get here, because leftBecause() gives them their
      // own reason first.
      return picked == CategoryKind::income
                 ? kit::interfaceText(
                       "{count, plural, one {An expense: an income category does not fit it.} "
                       "other {Expenses: an income category does not fit them.}}",
                       {{"count", count}})
                 : kit::interfaceText(
                       "{count, plural, one {Income: an expense category does not fit it.} other "
                       "{Income: an expense category does not fit them.}}",
                       {{"count", count}});
    case BulkLeftReason::split:
      return kit::interfaceText(
          "{count, plural, one {Split across categories: change its parts in the editor.} other "
          "{Split across categories: change their parts in the editor.}}",
          {{"count", count}});
    case BulkLeftReason::transfer:
      return kit::interfaceText(
          "{count, plural, one {A transfer between your accounts takes no category.} other "
          "{Transfers between your accounts take no category.}}",
          {{"count", count}});
    case BulkLeftReason::marketChange:
      return kit::interfaceText(
          "{count, plural, one {A market change belongs to your investments.} other {Market "
          "changes belong to your investments.}}",
          {{"count", count}});
  }
  // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
  // warn when a new reason has no sentence.
  return {};
}

BulkLeftAlert::BulkLeftAlert(QWidget* over, const std::vector<BulkCategoryPlan::Left>& left,
                             CategoryKind picked, std::int64_t others)
    : kit::AlertBox(over) {
  using Step = kit::TypeRamp::Step;
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("bulkLeftAlert"));
  // The groups do not overlap, so adding their sizes counts each row once.
  std::int64_t count = 0;
  for (const BulkCategoryPlan::Left& group : left)
    count += static_cast<std::int64_t>(group.rows.size());
  const QString heading = kit::interfaceText(
      "{count, plural, one {One transaction keeps its category} other {# transactions keep their "
      "category}}",
      {{"count", count}});
  setWindowTitle(heading);
  QVBoxLayout* column = this->column();
  title_ = new kit::KitLabel(heading, Step::title3, kit::ColorToken::ink, this);
  title_->setHeading(true);
  title_->setWordWrap(true);
  title_->setMinimumWidth(340);
  column->addWidget(title_);
  auto line = [this, column](const QString& text) {
    auto* label = new kit::KitLabel(text, Step::callout, kit::ColorToken::ink, this);
    // The text holds a payee, so it is kept as plain text; otherwise one that looks like markup
    // could be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setElided(true);
    column->addWidget(label);
    lines_.push_back(label);
  };
  for (const BulkCategoryPlan::Left& group : left) {
    column->addSpacing(4);
    auto* reason = new kit::KitLabel(
        reasonText(group.reason, picked, static_cast<std::int64_t>(group.rows.size())),
        Step::callout, kit::ColorToken::inkSecondary, this);
    reason->setWordWrap(true);
    column->addWidget(reason);
    reasons_.push_back(reason);
    // With 9 rows in a group, 6 are named and a last line says "and 3 more"; with exactly 6 there
    // is no such line. The counting line is added the same way as the names, so lines() returns it
    // too.
    for (std::size_t i = 0; i < group.rows.size() && i < kNamedRows; ++i)
      line(QString::fromStdString(group.rows[i].label));
    if (group.rows.size() > kNamedRows) {
      line(kit::interfaceText(
          "and {count, number, integer} more",
          {{"count", static_cast<std::int64_t>(group.rows.size() - kNamedRows)}}));
    }
  }
  column->addSpacing(12);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addStretch();
  // With nothing else to change, this is the sole button and reads "OK". It still rejects the
  // dialog, so acknowledging the alert does not start a change.
  auto* cancel = new kit::PillButton(kit::interfaceText(others > 0 ? "Cancel" : "OK"),
                                     kit::PillButton::Kind::glass, this);
  cancel->setAccessibleName(cancel->text());
  cancel_ = cancel;
  connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
  buttons->addWidget(cancel_);
  if (others > 0) {
    auto* change = new kit::PillButton(
        kit::interfaceText("{count, plural, one {Change the other one} other {Change the other #}}",
                           {{"count", others}}),
        kit::PillButton::Kind::ink, this);
    change->setAccessibleName(change->text());
    change_ = change;
    connect(change_, &QAbstractButton::clicked, this, &QDialog::accept);
    buttons->addWidget(change_);
    // Both buttons must exist before their tab order is set, and it then matches their order on
    // screen.
    setTabOrder(cancel_, change_);
  }
  column->addLayout(buttons);
}

QString BulkLeftAlert::title() const { return title_->text(); }

std::vector<QString> BulkLeftAlert::reasons() const {
  std::vector<QString> texts;
  for (const kit::KitLabel* label : reasons_) texts.push_back(label->text());
  return texts;
}

std::vector<QString> BulkLeftAlert::lines() const {
  std::vector<QString> texts;
  for (const kit::KitLabel* label : lines_) texts.push_back(label->text());
  return texts;
}

kit::SheetHost* openBulkCategoryBrowser(CofferStore& store, const BulkCategoryPlan& plan,
                                        CategoryKind kind, std::function<void()> onDone,
                                        QWidget* over) {
  const QPointer<CofferStore> model(&store);
  const QPointer<QWidget> asking(over);
  // Runs after this function has returned, so it owns copies of the plan and the callback and
  // holds the store and the widget through pointers that become null when those are deleted.
  auto picked = [model, asking, plan, kind, onDone = std::move(onDone)](std::optional<Uuid> id) {
    // Clearing the choice arrives as an empty id and changes nothing.
    if (!id || !model) return;
    const std::vector<BulkCategoryPlan::Left> left = plan.left(kind);
    if (left.empty()) {
      applyBulkCategory(*model, plan, kind, *id, onDone);
      return;
    }
    // Every row the pick leaves is told before anything changes.
    auto* alert = new BulkLeftAlert(asking ? asking->window() : nullptr, left, kind,
                                    static_cast<std::int64_t>(plan.targets(kind).size()));
    // open() returns at once, so the change has to start from this signal. With the store as
    // context, the connection goes away if the store is deleted while the alert is open.
    QObject::connect(alert, &QDialog::accepted, model.data(),
                     [model, plan, kind, category = *id, onDone] {
                       if (model) applyBulkCategory(*model, plan, kind, category, onDone);
                     });
    alert->open();
  };
  // The getter reports no current choice, since the selected rows may have different categories; a
  // pick is passed straight to the handler above.
  auto* browser = new CategoryBrowser(bulkCategoryTree(store.categories(), kind),
                                      CategoryBrowser::One{kit::Binding<std::optional<Uuid>>{
                                          [] { return std::optional<Uuid>(); }, std::move(picked)}},
                                      std::nullopt, kind, &store);
  return presentCategoryBrowser(browser, over);
}

std::vector<kit::MenuEntry> bulkCategoryEntries(CofferStore& store, BulkCategoryPlan plan,
                                                std::function<void()> onDone, QWidget* over) {
  // The entries share one read-only copy of the plan. They hold the store by reference, so it must
  // outlive them, while the widget may go first and then reads as null.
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

// The plan is computed here once from the rows and the store's current categories. Later changes
// to either reach the control only through setPlan().
BulkCategoryControl::BulkCategoryControl(CofferStore& store,
                                         const std::vector<TransactionRowItem>& rows,
                                         std::function<void()> onDone, QWidget* parent)
    : BulkCategoryControl(
          store, BulkCategoryPlan::of(rows, store.categories(), store.valuationCategoryIDs()),
          std::move(onDone), parent) {}

std::vector<kit::MenuEntry> BulkCategoryControl::menuEntries() {
  // A command may be run after the control is gone, so it checks this pointer before it calls
  // browse().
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
  // With a single kind, or none, there is nothing to choose, so the menu is skipped.
  if (!opensMenu()) {
    browse(plan_.firstKind());
    return;
  }
  kit::BuiltMenu built = kit::buildMenu(menuEntries());
  presenter_->present(
      *built.menu,
      {kit::dropPoint(*this, *built.menu, kit::PopUpMenuButton::kDropGap), nullptr, true});
}

void BulkCategoryControl::browse(CategoryKind kind) {
  // Keeps a second press from stacking another sheet on the open one and from overwriting
  // browsingKind_ while it is in use.
  if (sheet_) return;
  browsingKind_ = kind;
  sheet_ = openBulkCategoryBrowser(store_, plan_, kind, onDone_, this);
  // Closed in any way, it no longer counts, though it is deleted later.
  connect(sheet_, &QDialog::finished, this, [this] { sheet_.clear(); });
}

std::optional<CategoryKind> BulkCategoryControl::browsing() const {
  // browsingKind_ keeps its last value after the sheet closes, so the sheet decides whether it
  // means anything.
  if (!sheet_) return std::nullopt;
  return browsingKind_;
}

CategoryBrowser* BulkCategoryControl::browser() const {
  // The cast gives null if the sheet's content is not a category browser.
  return sheet_ ? qobject_cast<CategoryBrowser*>(sheet_->content()) : nullptr;
}

}  // namespace coffer
