/*
 * Turns one shared block of inputs into the field's text and the menu's entries, and brings a pick
 * from the menu, the browser or the editor back to the caller's selection. Text and entries are
 * worked out from those inputs each time they are asked for, so no copy of them has to be kept in
 * step. Picks that change something pass through `choose`, which writes the selection and then
 * refreshes the field. Each of the two sheets is held by a guarded pointer that blocks a second
 * one until the first has finished.
 */
#include "app/categories/category_menu.h"

#include "app/categories/category_browser.h"
#include "app/categories/category_editor_sheet.h"
#include "app/categories/category_picking.h"
#include "app/kit/interface_text.h"
#include "app/kit/sheet_host.h"

namespace coffer {

namespace {}  // namespace

// The tree is built for this one lookup because a subcategory's display name needs its main
// category. A chosen id that the options lack reads like no choice: with `none` set to
// "Uncategorised" the field shows that, without it "Select".
QString CategoryMenu::Inputs::labelText() const {
  const std::optional<Uuid> chosen = selection.get ? selection.get() : std::nullopt;
  if (chosen) {
    const CategoryTree tree = CategoryTree::fromCategories(options);
    if (auto name = tree.displayName(*chosen)) return QString::fromStdString(*name);
  }
  return kit::interfaceText(none.value_or("Select"));
}

CategoryMenu::CategoryMenu(kit::Binding<std::optional<Uuid>> selection,
                           std::vector<Category> options, std::vector<Uuid> mostUsed,
                           std::optional<std::string> none, std::optional<CategoryKind> makes,
                           CofferStore* store, const std::string& title, QWidget* parent)
    : CategoryMenu(std::make_shared<Inputs>(Inputs{std::move(selection), std::move(options),
                                                   std::move(mostUsed), std::move(none), makes}),
                   store, title, parent) {}

// The base is built before `inputs_`, so its text callback holds its own copy of the shared
// pointer instead of going through `this`. The move into `inputs_` comes after that copy was
// taken.
CategoryMenu::CategoryMenu(std::shared_ptr<Inputs> inputs, CofferStore* store,
                           const std::string& title, QWidget* parent)
    : kit::MenuPicker(
          kit::interfaceText(title), {}, [inputs] { return inputs->labelText(); }, parent),
      inputs_(std::move(inputs)),
      store_(store) {
  // Set in the body, not passed to the base, because `entries` reads `inputs_` and `store_`, which
  // exist only from here on.
  setEntries([this] { return entries(); });
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The selection is not checked against the new options: an id no longer offered stays chosen, and
// only the text falls back.
void CategoryMenu::setOptions(std::vector<Category> options) {
  inputs_->options = std::move(options);
  refresh();
}

// Needs no refresh, as the field's text does not depend on the most used ids.
void CategoryMenu::setMostUsed(std::vector<Uuid> mostUsed) {
  inputs_->mostUsed = std::move(mostUsed);
}

CategoryTree CategoryMenu::tree() const { return CategoryTree::fromCategories(inputs_->options); }

QString CategoryMenu::labelText() const { return inputs_->labelText(); }

std::vector<Category> CategoryMenu::mostUsedCategories() const {
  return coffer::mostUsedCategories(inputs_->options, inputs_->mostUsed, inputs_->selection.get());
}

std::optional<CategoryKind> CategoryMenu::newCategoryKind() const {
  return commonKind(tree(), inputs_->options.empty(), inputs_->makes);
}

// The write comes first because the refreshed text reads the selection back through the binding.
void CategoryMenu::choose(const std::optional<Uuid>& id) {
  inputs_->selection.set(id);
  refresh();
}

// The actions hold a guarded pointer, so one that runs after the control is gone does nothing.
std::vector<kit::MenuEntry> CategoryMenu::entries() {
  std::vector<kit::MenuEntry> list;
  const std::optional<Uuid> chosen = inputs_->selection.get();
  const CategoryTree options = tree();
  const QPointer<CategoryMenu> self(this);
  if (inputs_->none) {
    list.push_back(kit::MenuChoice{kit::interfaceText(*inputs_->none), !chosen, [self] {
                                     if (self) self->choose(std::nullopt);
                                   }});
  }
  // A chosen id missing from the options gets no row, and the no-category row is not ticked
  // either, so such a menu opens without a tick.
  if (chosen) {
    // Choosing what is chosen writes nothing.
    if (auto name = options.displayName(*chosen)) {
      list.push_back(kit::MenuChoice{QString::fromStdString(*name), true, [] {}});
    }
  }
  // The chosen category is left out here, since it already has its ticked row above.
  const std::vector<Category> often =
      coffer::mostUsedCategories(inputs_->options, inputs_->mostUsed, chosen);
  if (!often.empty()) {
    list.push_back(kit::MenuHeader{kit::interfaceText("Most used")});
    for (const Category& category : often) {
      const std::string name = options.displayName(category.id).value_or(category.name);
      list.push_back(kit::MenuChoice{QString::fromStdString(name), false, [self, id = category.id] {
                                       if (self) self->choose(id);
                                     }});
    }
  }
  list.push_back(kit::MenuSeparator{});
  list.push_back(kit::MenuCommand{kit::interfaceText("See all…"), "list.bullet.indent", [self] {
                                    if (self) self->browse();
                                  }});
  if (store_ != nullptr) {
    list.push_back(kit::MenuCommand{kit::interfaceText("New category"), "plus", [self] {
                                      if (self) self->create();
                                    }});
  }
  return list;
}

void CategoryMenu::browse() {
  if (browserSheet_) return;
  const QPointer<CategoryMenu> self(this);
  // The getter shares ownership of the inputs, so the browser can read the selection even without
  // this control. The setter goes through `choose` so that the field follows, and is ignored once
  // the control is gone.
  auto* browser = new CategoryBrowser(tree(),
                                      CategoryBrowser::One{kit::Binding<std::optional<Uuid>>{
                                          [inputs = inputs_] { return inputs->selection.get(); },
                                          [self](std::optional<Uuid> id) {
                                            if (self) self->choose(id);
                                          }}},
                                      inputs_->none, inputs_->makes, store_);
  browserSheet_ = presentCategoryBrowser(browser, this);
  // Closed in any way, it no longer counts, though it is deleted later.
  connect(browserSheet_, &QDialog::finished, this, [this] { browserSheet_.clear(); });
}

void CategoryMenu::create() {
  if (store_ == nullptr || editorSheet_) return;
  const QPointer<CategoryMenu> self(this);
  // The editor reports the saved category before the app model has reloaded, so its id may not be
  // among the options yet. It is chosen all the same, and the field shows its name once
  // `setOptions` brings it.
  editorSheet_ = presentCategoryEditor(
      this, *store_, CategoryEditorScopes::Quick{newCategoryKind()}, [self](const Category& saved) {
        if (self) self->choose(saved.id);
      });
  connect(editorSheet_, &QDialog::finished, this, [this] { editorSheet_.clear(); });
}

// Null both without an open sheet and when the sheet's content is of another type.
CategoryEditorSheet* CategoryMenu::editor() const {
  return editorSheet_ ? qobject_cast<CategoryEditorSheet*>(editorSheet_->content()) : nullptr;
}

CategoryBrowser* CategoryMenu::browser() const {
  return browserSheet_ ? qobject_cast<CategoryBrowser*>(browserSheet_->content()) : nullptr;
}

}  // namespace coffer
