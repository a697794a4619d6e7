/*
 * Shows either one category menu or a row for each part, depending on whether the draft is split.
 * The controls write to the draft, and its signal comes back to one handler that updates the
 * widgets concerned and then calls `showVisibility`. Changes of categories and accounts in the
 * store refresh the offered choices by their own connections. The menu is tied to the draft's
 * shape and is replaced when that changes, so `menu_` must be read afresh at each use.
 */
#include "app/editor/category_section.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/categories/category_menu.h"
#include "app/editor/category_glyph.h"
#include "app/editor/editor_choices.h"
#include "app/editor/editor_widgets_internal.h"
#include "app/editor/new_category_button.h"
#include "app/editor/split_part_rows.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/switch_style.h"
#include "app/model/coffer_store.h"

namespace coffer {

CategorySection::CategorySection(TransactionDraft& draft, CofferStore& store,
                                 std::vector<Uuid> recentAccounts,
                                 std::function<void(CategorySlot)> newCategory,
                                 kit::Density density, kit::Motion::Resolver motion,
                                 QWidget* parent)
    : QWidget(parent),
      draft_(draft),
      store_(store),
      newCategoryTaken_(std::move(newCategory)),
      density_(density),
      motion_(motion) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  split_ = new kit::TallyfernSwitch(kit::interfaceText("Split across categories"));
  split_->setCheckable(true);
  split_->setChecked(draft_.isSplit());
  splitRow_ = editor_widgets::editorRow(split_, 6);
  column->addWidget(splitRow_);
  // The switch runs the draft's operation, never sets the flag itself.
  connect(split_, &QAbstractButton::toggled, this, [this](bool on) {
    // A toggle that merely matches the draft must not run the operation, which moves several
    // fields, nor replace the last animation.
    if (on == draft_.isSplit()) return;
    lastAnimation_ = editorSpring(motion_);
    draft_.setSplit(on);
  });

  rows_ = new SplitPartRows(
      draft_, store_, categoryChoices(store_, draft_.values()), store_.mostUsedCategoryIDs(),
      accountChoices(store_, draft_.values()), std::move(recentAccounts), draft_.currency(),
      [this] { startNewCategory(); }, density_, motion_);
  column->addWidget(rows_);

  single_ = new QWidget;
  auto* line = new QHBoxLayout(single_);
  line->setContentsMargins(16, 8, 16, 8);
  line->setSpacing(12);
  glyph_ = new CategoryGlyph(store_.categories(), draft_.categoryID(), density_);
  line->addWidget(glyph_, 0, Qt::AlignVCenter);
  line->addWidget(new kit::KitLabel(kit::interfaceText("Category"), kit::TypeRamp::Step::body,
                                    kit::ColorToken::ink),
                  0, Qt::AlignVCenter);
  line->addStretch(1);
  column->addWidget(single_);
  // Called after the stretch is added, so that the menu lands at the far end of the line, and
  // before the connections, whose handlers use `menu_`.
  makeMenu();

  note_ = new kit::KitLabel(
      kit::interfaceText("Optional. Without a category, this income goes under Other."),
      kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  note_->setWordWrap(true);
  noteRow_ = editor_widgets::editorRow(note_, 2);
  column->addWidget(noteRow_);
  newCategory_ = new NewCategoryButton([this] { startNewCategory(); });
  column->addWidget(newCategory_);

  connect(&draft_, &TransactionDraft::changed, this, [this](TransactionDraft::Observed field) {
    switch (field) {
      case TransactionDraft::Observed::shape:
        // The kind of category is given to the menu when it is made, so a new shape needs a new
        // menu. That menu already has the current choices; `showChoices` then brings the part rows
        // up to date as well.
        makeMenu();
        showChoices();
        break;
      case TransactionDraft::Observed::categoryID:
        glyph_->setCategoryID(draft_.categoryID());
        // New choices go in before the menu rereads its selection, so that it looks for the
        // category in the current list.
        showChoices();
        menu_->refresh();
        break;
      case TransactionDraft::Observed::parts:
        if (draft_.isSplit()) showChoices();
        break;
      case TransactionDraft::Observed::currency:
        rows_->setCurrency(draft_.currency());
        break;
      // Nothing to update but the visibility, so these leave the switch by `break`; the default
      // returns and skips it. A typed memo, for one, ends at the default.
      case TransactionDraft::Observed::isSplit:
      case TransactionDraft::Observed::splitsAccounts:
        break;
      default:
        return;
    }
    showVisibility();
  });
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            switch (change) {
              case CategoriesChange::categories:
              case CategoriesChange::archivedCategories:
                // The glyph looks its category up in the store's list, not in the narrower choices
                // offered by the menu.
                glyph_->setCategories(store_.categories());
                showChoices();
                break;
              case CategoriesChange::mostUsedCategoryIDs:
                menu_->setMostUsed(store_.mostUsedCategoryIDs());
                rows_->setMostUsed(store_.mostUsedCategoryIDs());
                break;
              default:
                break;
            }
          });
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::accounts || change == AccountsChange::archivedAccounts)
      rows_->setAccounts(accountChoices(store_, draft_.values()));
  });
  showVisibility();
}

void CategorySection::setRecentAccounts(std::vector<Uuid> recentAccounts) {
  rows_->setRecentAccounts(std::move(recentAccounts));
}

void CategorySection::startNewCategory() {
  // Calling an empty `std::function` throws, so without a callback the request is dropped. The
  // slot is worked out at the click, from the draft as it stands then.
  if (newCategoryTaken_) newCategoryTaken_(newCategorySlot(draft_.values()));
}

void CategorySection::makeMenu() {
  auto* menu =
      new CategoryMenu({[this] { return draft_.categoryID(); },
                        [this](std::optional<Uuid> id) { draft_.setCategoryID(id); }},
                       categoryChoices(store_, draft_.values()), store_.mostUsedCategoryIDs(),
                       std::nullopt, editorCategoryKind(draft_.shape()), &store_, "Category");
  // The cast is unchecked and relies on the constructor giving `single_` a QHBoxLayout; change the
  // two together.
  auto* line = static_cast<QHBoxLayout*>(single_->layout());
  if (menu_ != nullptr) {
    // The layout hands back the item that held the old menu.
    delete line->replaceWidget(menu_, menu);
    // `replaceWidget` leaves the old menu a child of `single_`, so without this it would linger in
    // the row outside the layout. `menu_` dangles until it is set below.
    delete menu_;
  } else {
    line->addWidget(menu, 0, Qt::AlignVCenter);
  }
  menu_ = menu;
}

void CategorySection::showChoices() {
  std::vector<Category> choices = categoryChoices(store_, draft_.values());
  // The menu gets a copy and the rows take the vector itself; swapped, the menu would be handed a
  // moved-from list.
  menu_->setOptions(choices);
  rows_->setCategories(std::move(choices));
}

void CategorySection::showVisibility() {
  {
    // Setting the switch to match the draft must not reach listeners as a flip by the user.
    const QSignalBlocker quiet(split_);
    split_->setChecked(draft_.isSplit());
  }
  // Hidden while the parts pick their own accounts. The rows below depend on `isSplit` alone, so
  // the parts can be on show without this switch.
  splitRow_->setVisible(!draft_.splitsAccounts());
  rows_->setVisible(draft_.isSplit());
  single_->setVisible(!draft_.isSplit());
  noteRow_->setVisible(draft_.needsDefaultIncomeCategory());
  // Goes with the single menu: a split draft shows the part rows, any other shows the menu and
  // this button.
  newCategory_->setVisible(!draft_.isSplit());
}

}  // namespace coffer
