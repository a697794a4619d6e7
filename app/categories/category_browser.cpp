/*
 * Builds the category picking sheet and turns clicks, searches and newly made categories into
 * writes through the caller's binding. Row clicks, Return in the search and the editor's saved
 * callback all end in pick(), which branches on the Selection variant: One writes and dismisses
 * the sheet, Many toggles and stays open. The chosen ids are not cached here; isChosen() reads the
 * binding at each call, so the rows have to be refreshed after a write. Typing runs applyQuery(),
 * which gives the rows a filtered tree while tree_ itself stays whole.
 */
#include "app/categories/category_browser.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "app/categories/category_editor_sheet.h"
#include "app/categories/category_picking.h"
#include "app/categories/category_tree_rows.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"

namespace coffer {

namespace {

constexpr int kNoMatchInset = 24;

}  // namespace

CategoryBrowser::CategoryBrowser(CategoryTree tree, kit::Binding<std::vector<Uuid>> chosen,
                                 CofferStore* store, QWidget* parent)
    : CategoryBrowser(std::move(tree), Many{std::move(chosen)}, std::nullopt, std::nullopt, store,
                      parent) {}

CategoryBrowser::CategoryBrowser(CategoryTree tree, Selection selection,
                                 std::optional<std::string> none, std::optional<CategoryKind> makes,
                                 CofferStore* store, QWidget* parent)
    : QWidget(parent),
      tree_(std::move(tree)),
      selection_(std::move(selection)),
      none_(std::move(none)),
      makes_(makes),
      store_(store) {
  // Each showing starts with only the branches of chosen subcategories open.
  open_ = openingChosenBranches(tree_, {}, [this](const Uuid& id) { return isChosen(id); });

  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  search_ = addBrowserSearch(*column, kit::interfaceText("Search categories"));

  // The rows stand in the chrome's margins like a form's.
  auto* list = new QVBoxLayout;
  list->setContentsMargins(kit::kFormContentMargin, 0, kit::kFormContentMargin, 0);
  list->setSpacing(0);
  // std::get<One> below throws on a Many, so choosesMany() is tested first. noneRow_ stays null
  // otherwise, and later code has to check for that.
  if (none_ && !choosesMany()) {
    noneRow_ = new CategoryPickRow(kit::interfaceText(*none_), std::nullopt, std::nullopt, false,
                                   [this] { pick(std::nullopt); });
    noneRow_->setChosen(!std::get<One>(selection_).chosen.get().has_value());
    list->addWidget(noneRow_);
  }
  // The open branches live in open_ and the rows reach them through this binding, so
  // openBranches() always tells the current state.
  rows_ = new CategoryTreeRows(
      tree_, false,
      kit::Binding<std::set<Uuid>>{[this] { return open_; },
                                   [this](std::set<Uuid> open) { open_ = std::move(open); }},
      [this](const Uuid& id) { return isChosen(id); }, [this](const Uuid& id) { pick(id); });
  rows_->setAccessibleName(kit::interfaceText("Categories"));
  noMatch_ = new kit::KitLabel(kit::interfaceText("No category matches the search."),
                               kit::TypeRamp::Step::callout, kit::ColorToken::inkSecondary);
  noMatch_->setWordWrap(true);
  noMatch_->setContentsMargins(kNoMatchInset, kNoMatchInset, kNoMatchInset, kNoMatchInset);
  noMatch_->hide();
  list->addWidget(noMatch_);
  list->addWidget(rows_, 1);
  if (store_ != nullptr) {
    newCategory_ =
        CategoryPickRow::command(kit::interfaceText("New category"), "plus", [this] { create(); });
    list->addWidget(newCategory_);
  }
  column->addLayout(list, 1);

  stack_ = new kit::SheetStack(page, this);
  stack_->setTitle(kit::interfaceText("Categories"));
  if (choosesMany()) {
    close_ = new kit::PillButton(kit::interfaceText("Done"), kit::PillButton::Kind::ink);
    stack_->addToolbarItem(close_, kit::ToolbarPlacement::confirmation);
  } else {
    close_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
    stack_->addToolbarItem(close_, kit::ToolbarPlacement::cancellation);
  }
  close_->setAccessibleName(close_->text());
  kit::setSheetSize(this, kit::SheetSize::picker);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  // Focus given to the browser lands in the search field; presentCategoryBrowser() relies on this.
  setFocusProxy(search_);
  // The order is search, no-category row, tree, "New category", leaving out rows that were not
  // made. The cast gives both arms of the conditional one type.
  QWidget::setTabOrder(search_, noneRow_ != nullptr ? static_cast<QWidget*>(noneRow_) : rows_);
  if (noneRow_ != nullptr) QWidget::setTabOrder(noneRow_, rows_);
  if (newCategory_ != nullptr) QWidget::setTabOrder(rows_, newCategory_);

  connect(close_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(search_, &QLineEdit::textChanged, this, [this] { applyQuery(); });
  // Return in the search picks its one hit; with several it picks none.
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    // The hit is looked for in the whole tree_, with the text as it stands now.
    if (const std::optional<Uuid> hit = loneSearchHit(tree_, search_->text().toStdString()))
      pick(*hit);
  });
}

void CategoryBrowser::applyQuery() {
  const std::string query = search_->text().toStdString();
  // Exactly empty: a search of spaces filters nothing but still counts.
  const bool searching = !query.empty();
  // Filtering starts from tree_ each time, so deleting letters brings categories back.
  CategoryTree shown = tree_.filtered(query);
  // A tree that is empty without a search shows no note.
  noMatch_->setVisible(searching && shown.branches.empty());
  rows_->setTree(std::move(shown), searching);
  if (noneRow_ != nullptr) noneRow_->setVisible(!searching);
}

void CategoryBrowser::pick(const std::optional<Uuid>& id) {
  if (auto* one = std::get_if<One>(&selection_)) {
    // The binding is written before the sheet closes, so whoever reacts to the closing already
    // finds the new choice.
    one->chosen.set(id);
    kit::dismissSheet(this);
    return;
  }
  if (!id) return;
  auto& many = std::get<Many>(selection_);
  // The list is copied, changed and written back whole. With A, B chosen, picking A writes B, and
  // picking C writes A, B, C.
  std::vector<Uuid> chosen = many.chosen.get();
  toggleChoice(chosen, *id);
  many.chosen.set(std::move(chosen));
  rows_->refreshChosen();
}

bool CategoryBrowser::isChosen(const Uuid& id) const {
  if (const auto* one = std::get_if<One>(&selection_)) {
    const std::optional<Uuid> chosen = one->chosen.get();
    // With nothing chosen, no id counts as chosen.
    return chosen && *chosen == id;
  }
  const std::vector<Uuid> chosen = std::get<Many>(selection_).chosen.get();
  return std::find(chosen.begin(), chosen.end(), id) != chosen.end();
}

std::optional<CategoryKind> CategoryBrowser::newCategoryKind() const {
  // This asks the unfiltered tree_, so a search that hides every category does not make the tree
  // count as empty.
  return commonKind(tree_, tree_.branches.empty(), makes_);
}

void CategoryBrowser::create() {
  // One editor at a time: a second call while it is open does nothing, nor does a call without a
  // store.
  if (store_ == nullptr || editorSheet_) return;
  // The editor answers only after its save has finished, and the browser may be gone by then; the
  // QPointer turns that late answer into nothing.
  const QPointer<CategoryBrowser> self(this);
  editorSheet_ = presentCategoryEditor(
      this, *store_, CategoryEditorScopes::Quick{newCategoryKind()}, [self](const Category& saved) {
        if (self) self->pick(saved.id);
      });
  // A QPointer empties itself only when its object is destroyed. Clearing it on finished makes
  // isCreating() false as soon as the sheet closes.
  connect(editorSheet_, &QDialog::finished, this, [this] { editorSheet_.clear(); });
}

CategoryEditorSheet* CategoryBrowser::editor() const {
  return editorSheet_ ? qobject_cast<CategoryEditorSheet*>(editorSheet_->content()) : nullptr;
}

kit::SheetHost* presentCategoryBrowser(CategoryBrowser* browser, QWidget* over) {
  // Without `over` the sheet gets no parent window.
  auto* sheet = new kit::SheetHost(browser, over != nullptr ? over->window() : nullptr);
  sheet->sheetChrome();
  sheet->present();
  browser->setFocus();
  return sheet;
}

}  // namespace coffer
