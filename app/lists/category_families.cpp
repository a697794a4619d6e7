/*
 * Builds one kind's family tree and the matching archived categories out of the store, and keeps
 * both in step with it. New kinds, new queries and the store's category changes all pass through
 * refresh(), which computes the lists afresh, hands them to the two row widgets and sets what is
 * visible. Amounts take a shorter path: setSpent() and the amount refresh event only ask the rows
 * to fetch their figures again through figureText(). Edits, archiving and drilling go out through
 * the callbacks in actions_, while unarchiving is saved to the store here, and its result comes
 * back through the change signal.
 */
#include "app/lists/category_families.h"

#include <unicode/locid.h>

#include <QEvent>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/categories/category_tree_rows.h"
#include "app/kit/amount_text.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/lists/archived_category_rows.h"
#include "app/lists/category_month.h"
#include "app/lists/list_screen.h"
#include "app/model/coffer_store.h"
#include "core/money/amount_text.h"
#include "core/support/name_order.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// Case and diacritics ignored, the query as typed (blanks too).
bool archivedNameHolds(const std::string& name, const std::string& query) {
  // An empty query matches every name, so without a search the kind's archived categories are all
  // listed.
  if (query.empty()) return true;
  return text::folded(name).find(text::folded(query)) != std::string::npos;
}

}  // namespace

// Builds both cards empty, then fills them in the closing refresh(). The store is held by
// reference and must outlive this widget.
CategoryFamilies::CategoryFamilies(CofferStore& store, kit::Binding<std::set<Uuid>> open,
                                   Actions actions, QWidget* parent)
    : QWidget(parent), store_(store), open_(std::move(open)), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("categoryFamilies"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);

  auto* familiesCard = new kit::GlassCard(kit::GlassTone::clear, 4);
  auto* familiesColumn = new QVBoxLayout;
  familiesColumn->setSpacing(0);
  // The tree starts empty; refresh() supplies the real one. The callback looks the category up by
  // id when the row is used, so an id that has since left the store's list does nothing.
  rows_ = new CategoryTreeRows(CategoryTree{}, false, open_, nullptr, [this](const Uuid& id) {
    if (const Category* category = categoryOf(id)) actions_.edit(*category);
  });
  rows_->setListLook(
      [](const Category& category) {
        return category.rollsOver ? QString() : kit::interfaceText("Leftover is not carried over");
      },
      kit::interfaceText("Subcategories: "));
  // The rows ask for each figure by id, so the amounts live in spent_ alone and never have to be
  // copied into the tree.
  rows_->setFigures([this](const Uuid& id) { return figureText(id); });
  rows_->setFitsRows(true);
  rows_->setAccessibleName(kit::interfaceText("Categories"));
  rows_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(rows_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QModelIndex index = rows_->indexAt(at);
    // A point that hits no row falls back to the current row; with no current row either, no menu
    // opens.
    if (!index.isValid()) index = rows_->currentIndex();
    if (!index.isValid()) return;
    // The view's row number indexes shownRows(), so the two must keep the same order. The validity
    // check above has to come first: an invalid index has row -1, which would become a huge
    // std::size_t.
    const Category* category =
        categoryOf(rows_->shownRows()[static_cast<std::size_t>(index.row())].id);
    if (category == nullptr) return;
    kit::BuiltMenu built = kit::buildMenu(rowMenu(*category));
    // visualRect() is in viewport coordinates, hence the mapping through viewport() rather than
    // the rows widget itself. The menu is placed at the row's centre, wherever the pointer was.
    kit::execMenuPresenter().present(
        *built.menu, {rows_->viewport()->mapToGlobal(rows_->visualRect(index).center()), nullptr});
  });
  familiesColumn->addWidget(rows_);
  noMatch_ = new kit::KitLabel(kit::interfaceText("No category matches the search."),
                               kit::TypeRamp::Step::callout, kit::ColorToken::inkSecondary);
  noMatch_->setContentsMargins(24, 24, 24, 24);
  noMatch_->setWordWrap(true);
  familiesColumn->addWidget(noMatch_);
  familiesCard->setContentLayout(familiesColumn);
  column->addWidget(familiesCard);

  archivedCard_ = new kit::GlassCard(kit::GlassTone::clear, 20);
  auto* archivedColumn = new QVBoxLayout;
  archivedColumn->setSpacing(4);
  archivedColumn->addWidget(new kit::KitLabel(kit::interfaceText("Archived categories"),
                                              kit::TypeRamp::Step::bodyStrong,
                                              kit::ColorToken::inkSecondary));
  archivedRows_ =
      new ArchivedCategoryRows([this](const Category& category) { unarchive(category); });
  archivedRows_->setAccessibleName(kit::interfaceText("Archived categories"));
  archivedColumn->addWidget(archivedRows_);
  archivedCard_->setContentLayout(archivedColumn);
  column->addWidget(archivedCard_);
  column->addStretch(1);

  // Other kinds of change are ignored, as the lists here are built from these two alone. Having
  // this widget as context drops the connection when it is destroyed.
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::categories ||
                change == CategoriesChange::archivedCategories)
              refresh();
          });
  // Must stay after all the widgets are made, since refresh() uses the rows, the empty text and
  // the archived card without null checks.
  refresh();
}

// Setting the kind already shown returns early and spares rebuilding the tree.
void CategoryFamilies::setKind(CategoryKind kind) {
  if (kind == kind_) return;
  kind_ = kind;
  refresh();
}

void CategoryFamilies::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  refresh();
}

void CategoryFamilies::setSpent(std::map<Uuid, Money> spent) {
  // Which families are listed and in what order doesn't depend on amounts, so the tree is left
  // alone and only the figures are redrawn.
  spent_ = std::move(spent);
  rows_->refreshFigures();
}

bool CategoryFamilies::event(QEvent* event) {
  // The figures are fetched again here, then the event still goes on to QWidget.
  if (event->type() == kit::amountFiguresRefreshEvent()) rows_->refreshFigures();
  return QWidget::event(event);
}

CategoryTree CategoryFamilies::families() const {
  const std::vector<Category> listed = category_month::ofKind(store_.categories(), kind_);
  // The search runs before the sort, so only the branches that remain are ordered.
  CategoryTree tree = CategoryTree::fromCategories(listed).filtered(query_.toStdString());
  const NameOrder& order = NameOrder::forLocale(kit::environmentLocale(this).getName());
  // Only the main categories are sorted: branches Rent, Car become Car, Rent, while the children
  // inside each keep the order the tree gave them. Being stable, the sort leaves families whose
  // names compare equal in their former order.
  std::stable_sort(tree.branches.begin(), tree.branches.end(),
                   [&order](const CategoryTree::Branch& a, const CategoryTree::Branch& b) {
                     return order.less(a.category.name, b.category.name);
                   });
  return tree;
}

std::vector<Category> CategoryFamilies::listedArchived() const {
  std::vector<Category> listed;
  const std::string typed = query_.toStdString();
  for (const Category& category : store_.archivedCategories()) {
    if (category.kind == kind_ && archivedNameHolds(category.name, typed))
      listed.push_back(category);
  }
  return listed;
}

QString CategoryFamilies::figureText(const Uuid& id) const {
  const std::optional<Money> figure = category_month::rowFigure(id, store_.categories(), spent_);
  // A row without a figure shows no text at all, rather than a zero.
  if (!figure) return {};
  const std::string locale = kit::environmentLocale(this).getName();
  // The hidden form is given only the currency and locale, so the text doesn't depend on the
  // amount.
  if (kit::hidesAmounts(this))
    return QString::fromStdString(hiddenAmountText(figure->currency, locale));
  return kit::drawableAmountText(QString::fromStdString(formatted(*figure, locale)));
}

// The result points at an element of the store's list, so use or copy it before that list can
// change. Null means the id isn't in store_.categories(); archivedCategories() isn't searched.
const Category* CategoryFamilies::categoryOf(const Uuid& id) const {
  for (const Category& category : store_.categories())
    if (category.id == id) return &category;
  return nullptr;
}

// The commands capture the category, or its id, by value, so they don't rely on the caller's
// reference still being valid when an entry is chosen.
std::vector<kit::MenuEntry> CategoryFamilies::rowMenu(const Category& category) {
  return {kit::MenuCommand{kit::interfaceText("Edit"), "pencil",
                           [this, category] { actions_.edit(category); }},
          kit::MenuCommand{kit::interfaceText("Show transactions"), "list.bullet",
                           [this, id = category.id] { actions_.drill(id); }},
          kit::MenuCommand{kit::interfaceText("Archive"), "",
                           [this, category] { actions_.archive(category); }}};
}

QFuture<void> CategoryFamilies::unarchive(const Category& category) {
  Category restored = category;
  restored.isArchived = false;
  // The store's reload lists it among the families again.
  return store_.saveCategory(std::move(restored));
}

void CategoryFamilies::refresh() {
  CategoryTree tree = families();
  // Read before the tree is moved into the rows; afterwards its branches can't be relied on.
  const bool empty = tree.branches.empty();
  // Any text, blanks included, unfolds every family.
  rows_->setTree(std::move(tree), !query_.isEmpty());
  // Exactly one of the rows and the empty text is visible at a time.
  rows_->setVisible(!empty);
  noMatch_->setVisible(empty);
  refreshArchived();
}

void CategoryFamilies::refreshArchived() {
  std::vector<Category> listed = listedArchived();
  // The card, heading included, disappears when nothing is listed. Its visibility is set first
  // because the next line moves the list away.
  archivedCard_->setVisible(!listed.empty());
  archivedRows_->setCategories(std::move(listed));
}

}  // namespace coffer
