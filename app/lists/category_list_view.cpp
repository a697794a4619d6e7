/*
 * Shows the store's categories in a section per kind, with the archived ones below, under one
 * search field. Typing, setQuery() and the store's category changes all lead to refresh(), which
 * reads the store again, rebuilds each tree and hides sections with nothing to list. Row clicks,
 * menus and the button for a new category open sheets through hold(), which keeps a single one
 * open. The toolbar actions are made in the constructor but placed at the first show, so until
 * then the view itself must delete them.
 */
#include "app/lists/category_list_view.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "app/categories/category_editor_sheet.h"
#include "app/categories/category_tree_rows.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/density_motion.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/lists/archive_category_sheet.h"
#include "app/lists/archived_category_rows.h"
#include "app/lists/list_screen.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/support/unicode_text.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using list_screens::ListSection;

namespace {

// Index shared by rows_ and sections_: income is 1, anything else 0, so expense is slot 0. Both
// arrays must be filled and read through this mapping.
std::size_t kindSlot(CategoryKind kind) { return kind == CategoryKind::income ? 1 : 0; }

const char* kindTitle(CategoryKind kind) {
  return kind == CategoryKind::income ? "Income" : "Expense";
}

// "été" in "Fête" and "FETE": case and diacritics ignored, the query as typed.
bool nameContains(const std::string& name, const std::string& query) {
  // With no query every archived name matches.
  if (query.empty()) return true;
  return text::folded(name).find(text::folded(query)) != std::string::npos;
}

}  // namespace

// Makes the sections, rows and actions, connects them, and calls refresh() last, when everything
// it touches exists.
CategoryListView::CategoryListView(CofferStore& store, QWidget* parent)
    : QWidget(parent), store_(store) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  QWidget* placeRow = list_screens::actionRow();
  column->addWidget(placeRow);
  search_ = addBrowserSearch(*column, kit::interfaceText("Search categories"));
  page_ = new list_screens::ListPage;
  column->addWidget(page_, 1);

  for (CategoryKind kind : kListedKinds) {
    const std::size_t slot = kindSlot(kind);
    sections_[slot] = page_->addSection(kit::interfaceText(kindTitle(kind)));
    // Both kinds' trees read and write the same open_ set through this binding, so a family's
    // unfolded state is held in the view and not in the rows. The trees start empty until
    // refresh() fills them.
    auto* rows = new CategoryTreeRows(
        CategoryTree{}, false,
        kit::Binding<std::set<Uuid>>{[this] { return open_; },
                                     [this](std::set<Uuid> open) { open_ = std::move(open); }},
        nullptr, [this](const Uuid& id) {
          // Looked up at the time of use, so a category no longer in the store's list opens no
          // editor.
          if (const Category* category = categoryOf(id)) edit(*category);
        });
    rows->setListLook(
        [](const Category& category) {
          return category.rollsOver ? QString()
                                    : kit::interfaceText("Leftover is not carried over");
        },
        kit::interfaceText("Subcategories: "));
    rows->setFitsRows(true);
    rows->setAccessibleName(kit::interfaceText(kindTitle(kind)));
    rows->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rows, &QWidget::customContextMenuRequested, this, [this, rows](const QPoint& at) {
      QModelIndex index = rows->indexAt(at);
      // When the point lies on no row, the current row is used; without one there is no menu. This
      // check also guards the cast below, where row -1 would turn into a huge index.
      if (!index.isValid()) index = rows->currentIndex();
      if (!index.isValid()) return;
      const Uuid id = rows->shownRows()[static_cast<std::size_t>(index.row())].id;
      const Category* category = categoryOf(id);
      if (category == nullptr) return;
      // rowMenu() copies the category into its commands, so they don't depend on the store's
      // element staying where it is while the menu is open.
      kit::BuiltMenu built = kit::buildMenu(rowMenu(*category));
      kit::execMenuPresenter().present(
          *built.menu, {rows->viewport()->mapToGlobal(rows->visualRect(index).center()), nullptr});
    });
    sections_[slot]->addRow(rows);
    rows_[slot] = rows;
  }
  archivedSection_ = page_->addSection(kit::interfaceText("Archived categories"));
  archivedRows_ =
      new ArchivedCategoryRows([this](const Category& category) { unarchive(category); });
  archivedRows_->setAccessibleName(kit::interfaceText("Archived categories"));
  archivedSection_->addRow(archivedRows_);

  stack_ = new kit::SheetStack(content, this);
  stack_->setTitle(kit::interfaceText("Categories"));
  actions_ = std::make_unique<list_screens::ScreenActions>(*stack_, *placeRow);
  // Neither button is given a parent here. They belong to this view until the actions are placed,
  // and the destructor deletes them if that never happened.
  done_ = kit::SheetDoneButton::make(kit::ScreenPresentation::sheet,
                                     [this] { kit::dismissSheet(this); });
  new_ = new kit::PillButton(kit::interfaceText("New category"), kit::PillButton::Kind::glass);
  new_->setAccessibleName(new_->text());
  connect(new_, &QAbstractButton::clicked, this, [this] { create(); });
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  // Tab goes from the search to the expense rows (slot 0), then to the income rows (slot 1).
  setTabOrder(search_, rows_[0]);
  setTabOrder(rows_[0], rows_[1]);

  // The single path from the search field to the lists: setQuery() also relies on this signal.
  connect(search_, &QLineEdit::textChanged, this, [this] { refresh(); });
  // Only these two changes affect what is listed; others cause no rebuild.
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::categories ||
                change == CategoriesChange::archivedCategories)
              refresh();
          });
  refresh();
}

CategoryListView::~CategoryListView() {
  // An editor or archive sheet still open is rejected along with the view it was opened from.
  if (sheet_) sheet_->reject();
  // Never shown: no toolbar took the actions.
  if (!actions_->isPlaced()) {
    delete done_;
    delete new_;
  }
}

void CategoryListView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A widget can be shown many times, but its actions are placed only once.
  if (actions_->isPlaced()) return;
  // Only a sheet has "Done"; a place finds its actions over the list.
  if (stack_->hasOwnStack()) {
    actions_->add(done_, kit::ToolbarPlacement::confirmation);
  } else {
    // Deleted because it will not be handed to the actions in this case; clearing the pointer
    // keeps a dangling one from being left behind.
    delete done_;
    done_ = nullptr;
  }
  actions_->add(new_, kit::ToolbarPlacement::confirmation);
  // Comes after both add() calls, so the toolbar is built with the complete set.
  actions_->place();
}

std::string CategoryListView::query() const { return search_->text().toStdString(); }

// Setting a different text emits textChanged, which refreshes the lists; the same text emits
// nothing and rebuilds nothing.
void CategoryListView::setQuery(const QString& query) { search_->setText(query); }

// Splits by kind before building, so each tree is made from categories of one kind only. The
// branches stay in the order the tree gives them; no sort by name follows.
CategoryTree CategoryListView::treeOf(CategoryKind kind) const {
  std::vector<Category> ofKind;
  for (const Category& category : store_.categories()) {
    if (category.kind == kind) ofKind.push_back(category);
  }
  return CategoryTree::fromCategories(ofKind).filtered(query());
}

// Both kinds go into the one archived section, so kind isn't tested here, only the name.
std::vector<Category> CategoryListView::listedArchived() const {
  std::vector<Category> listed;
  const std::string typed = query();
  for (const Category& category : store_.archivedCategories()) {
    if (nameContains(category.name, typed)) listed.push_back(category);
  }
  return listed;
}

CategoryTreeRows* CategoryListView::rows(CategoryKind kind) const { return rows_[kindSlot(kind)]; }

ListSection* CategoryListView::section(CategoryKind kind) const {
  return sections_[kindSlot(kind)];
}

// Returns a pointer into the store's list, to be used or copied before that list changes, or null
// when the id isn't in it.
const Category* CategoryListView::categoryOf(const Uuid& id) const {
  for (const Category& category : store_.categories()) {
    if (category.id == id) return &category;
  }
  return nullptr;
}

void CategoryListView::refresh() {
  // Any text, blanks included, unfolds every branch.
  const bool searching = !search_->text().isEmpty();
  for (CategoryKind kind : kListedKinds) {
    CategoryTree tree = treeOf(kind);
    // Taken before the move below empties the tree.
    const bool listed = !tree.branches.empty();
    rows(kind)->setTree(std::move(tree), searching);
    // Hides the whole section, title included. With a search that matches only "Salary" under
    // income, the expense section goes and the income one stays.
    section(kind)->setVisible(listed);
  }
  refreshArchived();
}

void CategoryListView::refreshArchived() {
  std::vector<Category> listed = listedArchived();
  // Tested before the list is moved into the rows.
  archivedSection_->setVisible(!listed.empty());
  archivedRows_->setCategories(std::move(listed));
}

// Keeps at most one sheet: the earlier one is rejected before the new one is remembered. The
// callers pass the result of a present call, so the new sheet already exists when the old one is
// rejected.
kit::SheetHost* CategoryListView::hold(kit::SheetHost* sheet) {
  if (sheet_) sheet_->reject();
  sheet_ = sheet;
  return sheet;
}

// Passes the category to the editor; create() makes the same call without one.
kit::SheetHost* CategoryListView::edit(const Category& category) {
  return hold(presentCategoryEditor(this, store_, CategoryEditorScope{CategoryEditorScopes::Full{}},
                                    nullptr, category));
}

kit::SheetHost* CategoryListView::create() {
  return hold(presentCategoryEditor(this, store_, CategoryEditorScope{CategoryEditorScopes::Full{}},
                                    nullptr));
}

kit::SheetHost* CategoryListView::archive(const Category& category) {
  return hold(presentArchiveCategory(this, store_, category));
}

// Works on a copy with only the archived flag cleared, so the caller's category stays as it was.
// The lists aren't touched here: they follow when the store reports its change.
QFuture<void> CategoryListView::unarchive(const Category& category) {
  Category restored = category;
  restored.isArchived = false;
  // The store's reload moves it back to its kind's section.
  return store_.saveCategory(std::move(restored));
}

// The entries call the same edit() and archive() as the rest of the view, so a sheet opened from
// the menu also replaces any sheet already held.
std::vector<kit::MenuEntry> CategoryListView::rowMenu(const Category& category) {
  return {
      kit::MenuCommand{kit::interfaceText("Edit"), "pencil", [this, category] { edit(category); }},
      kit::MenuCommand{kit::interfaceText("Archive"), "archivebox",
                       [this, category] { archive(category); }}};
}

}  // namespace coffer
