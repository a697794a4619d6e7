/*
 * Builds the form for making or editing a category, keeps what is entered in fields_, and saves it
 * through the store. The controls write into fields_ as they change, and build() leaves out the
 * ones the scope does not call for, so their pointers stay null and are tested before use. save()
 * stops at a blank name; otherwise it sends the built category and waits for the answer. A failure
 * shows its message and keeps the sheet open, while success calls onSaved_ and then closes it.
 */
#include "app/categories/category_editor_sheet.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "app/accounts/color_index_picker.h"
#include "app/categories/category_menu.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/kit/symbol_picker.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/failure_messages.h"
#include "app/support/late_answer.h"
#include "core/support/interface_texts.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

namespace {

// Lets save() return a finished future when it has nothing to send.
QFuture<void> categoryStepDone() { return QtFuture::makeReadyFuture(); }

// The circle at the head of the form: the chosen symbol in the chosen
// palette colour, resolved for the look at each paint. It keeps the kit
// circle's class name, so it stays hidden from assistive technologies.
class CategoryIconPreview final : public kit::CategoryIconCircle {
 public:
  // The base class is initialised before the members, so it copies symbol before symbol_ takes it
  // by move. The empty colour is not used for drawing, since paintEvent() works out its own.
  CategoryIconPreview(std::string symbol, std::int64_t colorIndex)
      : kit::CategoryIconCircle(symbol, QColor(), true, kit::Density::compact),
        symbol_(std::move(symbol)),
        colorIndex_(colorIndex) {}

  void showCategory(std::string symbol, std::int64_t colorIndex) {
    symbol_ = std::move(symbol);
    colorIndex_ = colorIndex;
    update();
  }

 protected:
  // The palette colour is looked up at each paint, so a change between looks needs no call to
  // showCategory().
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const kit::KitAppearance look = kit::appearanceFor(this);
    paint(painter, rect(), symbol_, kit::paletteColor(colorIndex_, look), true, density(), look);
  }

 private:
  std::string symbol_;
  std::int64_t colorIndex_;
};

// A row holding one widget, padded like the other rows of a form.
QWidget* categoryRow(QWidget* inside, int vertical = 8) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, vertical, 20, vertical);
  line->addWidget(inside);
  return row;
}

}  // namespace

// The id is settled once, here. Saving again after a refusal therefore sends the same id instead
// of making a second category. The parameter `editing` has been moved from, so the later
// initialisers read editing_.
CategoryEditorSheet::CategoryEditorSheet(CofferStore& store, std::optional<Category> editing,
                                         CategoryEditorScope scope, OnSaved onSaved,
                                         kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      store_(store),
      editing_(std::move(editing)),
      scope_(scope),
      onSaved_(std::move(onSaved)),
      id_(editing_ ? editing_->id : Uuid::timeOrdered()),
      fields_(CategoryEditing::loadFields(editing_, scope_)) {
  build(feedback);
}

// Worked out afresh at each call from the store's present categories and the kind now in the form.
std::vector<Category> CategoryEditorSheet::parentOptions() const {
  return CategoryEditing::parentOptions(store_.categories(), fields_.kind,
                                        editing_ ? std::optional(editing_->id) : std::nullopt);
}

QWidget* CategoryEditorSheet::labelledRow(const char* title, QWidget* value) {
  auto* row = new QWidget;
  // As tall as the rows holding a menu.
  row->setMinimumHeight(44);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, 8, 20, 8);
  line->setSpacing(12);
  line->addWidget(new KitLabel(kit::interfaceText(title), Step::body, ColorToken::ink), 0,
                  Qt::AlignVCenter);
  line->addStretch(1);
  line->addWidget(value, 0, Qt::AlignVCenter);
  return row;
}

// The order matters: the form's controls come first, then the stack, then the tab order over
// whatever was made. setMissing() runs last because it needs both nameNote_ and goesToMissing_.
void CategoryEditorSheet::build(kit::FeedbackSink* feedback) {
  const bool full = CategoryEditing::isFull(scope_);
  form_ = new kit::Form;
  kit::FormSection* first = form_->addSection();

  auto* nameRow = new QWidget;
  auto* nameColumn = new QVBoxLayout(nameRow);
  nameColumn->setContentsMargins(20, 8, 20, 8);
  nameColumn->setSpacing(4);
  auto* nameLine = new QHBoxLayout;
  nameLine->setSpacing(12);
  icon_ = new CategoryIconPreview(fields_.symbolName, fields_.colorIndex);
  name_ = new QLineEdit(QString::fromStdString(fields_.name));
  name_->setPlaceholderText(kit::interfaceText("Name"));
  name_->setAccessibleName(kit::interfaceText("Name"));
  nameLine->addWidget(icon_, 0, Qt::AlignVCenter);
  nameLine->addWidget(name_, 1, Qt::AlignVCenter);
  nameNote_ = new kit::MissingNote<NameField>(NameField::name);
  nameColumn->addLayout(nameLine);
  nameColumn->addWidget(nameNote_);
  first->addRow(nameRow);

  // A fixed kind is shown as plain text. fields_.kind already holds the value to show: the scope's
  // kind or, when editing, the category's own.
  if (const std::optional<CategoryKind> fixed = CategoryEditing::fixedKind(scope_)) {
    kindText_ = new KitLabel(QString::fromStdString(CategoryEditing::kindLabel(fields_.kind)),
                             Step::body, ColorToken::inkSecondary);
    first->addRow(labelledRow("Expense or income", kindText_));
  } else {
    // Choices go through setKind() rather than straight into fields_, because the parent menu
    // depends on the kind.
    kindMenu_ = kit::choiceMenu<CategoryKind>(
        QStringLiteral("Expense or income"),
        {[this] { return fields_.kind; }, [this](CategoryKind kind) { setKind(kind); }},
        {CategoryKind::expense, CategoryKind::income},
        [](const CategoryKind& kind) {
          return QString::fromStdString(CategoryEditing::kindLabel(kind));
        },
        {}, true);
    kindMenu_->setContentsMargins(20, 8, 20, 8);
    first->addRow(kindMenu_);
  }

  // A category that has subcategories gets no parent row: giving it a parent would make a third
  // level.
  if (full && !(editing_ && CategoryEditing::hasSubcategories(store_.categories(), editing_->id))) {
    parentRow_ = new QWidget;
    auto* line = new QHBoxLayout(parentRow_);
    line->setContentsMargins(20, 8, 20, 8);
    line->setSpacing(12);
    line->addWidget(
        new KitLabel(kit::interfaceText("Parent category"), Step::body, ColorToken::ink), 0,
        Qt::AlignVCenter);
    line->addStretch(1);
    // stack_ is still null here, so this first call leaves the tab order to the end of build().
    makeParentMenu();
    first->addRow(parentRow_);
    // Keeps the menu up to date while the sheet is open. The menu can be replaced by setKind(), so
    // the handler reads parentMenu_ at each call instead of capturing the pointer.
    connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
            [this](CategoriesChange change) {
              if (parentMenu_ == nullptr) return;
              if (change == CategoriesChange::categories) parentMenu_->setOptions(parentOptions());
              if (change == CategoriesChange::mostUsedCategoryIDs)
                parentMenu_->setMostUsed(store_.mostUsedCategoryIDs());
            });
  }
  if (full) {
    carryOver_ = new kit::TallyfernSwitch(kit::interfaceText("Carry leftover into next month"));
    carryOver_->setChecked(fields_.rollsOver);
    connect(carryOver_, &QAbstractButton::toggled, this,
            [this](bool on) { fields_.rollsOver = on; });
    first->addRow(categoryRow(carryOver_));
  }

  // The colour is stored before the preview is told, because the preview is given both values from
  // fields_. The cast holds because icon_ was made above as a CategoryIconPreview.
  colors_ = new ColorIndexPicker({[this] { return fields_.colorIndex; },
                                  [this](std::int64_t index) {
                                    fields_.colorIndex = index;
                                    static_cast<CategoryIconPreview*>(icon_)->showCategory(
                                        fields_.symbolName, fields_.colorIndex);
                                  }});
  form_->addSection(kit::interfaceText("Color"))->addRow(categoryRow(colors_));
  symbols_ = new kit::SymbolPicker(fields_.symbolName);
  connect(symbols_, &kit::SymbolPicker::selectionChanged, this, [this](const QString& symbol) {
    fields_.symbolName = symbol.toStdString();
    static_cast<CategoryIconPreview*>(icon_)->showCategory(fields_.symbolName, fields_.colorIndex);
  });
  form_->addSection(kit::interfaceText("Icon"))->addRow(categoryRow(symbols_));
  // The quick form has no parent and no carry-over row, so a note says where they can be set. A
  // later refusal goes into the same last section, below this note.
  if (!full) {
    laterNote_ =
        new KitLabel(kit::interfaceText("The rest of its settings can be changed later, under "
                                        "Categories."),
                     Step::caption, ColorToken::inkSecondary);
    laterNote_->setWordWrap(true);
    ensureLastSection()->addRow(categoryRow(laterNote_, 10));
  }
  kit::formChrome(form_);

  goesToMissing_ = std::make_unique<kit::GoesToMissing<NameField>>(*form_, feedback);
  goesToMissing_->setField(NameField::name, nameRow, name_);
  // The trigger takes a sink by reference and so needs one even when the caller gave none. Being
  // static, this one does not end with the call.
  static kit::NoFeedbackSink silent;
  refusalFeedback_ = std::make_unique<kit::FeedbackTrigger<std::optional<std::string>>>(
      feedback != nullptr ? *feedback : silent, kit::FeedbackKind::error, std::nullopt,
      [](const std::optional<std::string>&, const std::optional<std::string>& now) {
        // Feedback is given for a refusal that is present, not for one being cleared.
        return now.has_value();
      });

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(kit::interfaceText(editing_ ? "Edit category" : "New category"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 420, 540);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  // Only controls that exist are listed, and neighbours are then linked in pairs. A quick form
  // with a fixed kind runs name, swatches, symbols, Cancel, Save.
  std::vector<QWidget*> order = {name_};
  if (kindMenu_ != nullptr) order.push_back(kindMenu_->picker());
  if (parentMenu_ != nullptr) order.push_back(parentMenu_);
  if (carryOver_ != nullptr) order.push_back(carryOver_);
  for (ColorSwatch* swatch : colors_->swatches()) order.push_back(swatch);
  order.push_back(symbols_);
  order.push_back(cancel_);
  order.push_back(save_);
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  connect(name_, &QLineEdit::returnPressed, this, [this] { save(); });
  connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
    fields_.name = text.toStdString();
    // Passing the same value again refreshes the note under the name but does not count as a
    // change, so typing does not trigger another move to the field.
    setMissing(missing_);
  });
  setMissing(std::nullopt);
}

void CategoryEditorSheet::makeParentMenu() {
  if (parentRow_ == nullptr) return;
  // The menu's kind of a new category follows the kind, so it is made anew.
  delete parentMenu_;
  parentMenu_ = new CategoryMenu({[this] { return fields_.parentID; },
                                  [this](std::optional<Uuid> id) { fields_.parentID = id; }},
                                 parentOptions(), store_.mostUsedCategoryIDs(),
                                 std::string("None (main category)"), fields_.kind, &store_,
                                 "Parent category");
  parentRow_->layout()->addWidget(parentMenu_);
  // Made again after a change of kind: back in its place in the tab order.
  if (stack_ == nullptr) return;
  // The new menu goes between the kind picker and the carry-over switch, as in the list in
  // build().
  if (kindMenu_ != nullptr) setTabOrder(kindMenu_->picker(), parentMenu_);
  if (carryOver_ != nullptr) setTabOrder(parentMenu_, carryOver_);
}

void CategoryEditorSheet::setKind(CategoryKind kind) {
  // Choosing the same kind again keeps the present menu.
  if (kind == fields_.kind) return;
  // Set first, because makeParentMenu() reads the kind for both the options and the new menu.
  // fields_.parentID is not cleared here; builtCategory() drops it on saving if it does not fit
  // the new kind.
  fields_.kind = kind;
  makeParentMenu();
}

void CategoryEditorSheet::setMissing(std::optional<MissingField<NameField>> missing) {
  // Compared before missing_ is overwritten; afterwards the two would always be equal.
  const bool changed = missing != missing_;
  missing_ = std::move(missing);
  // Taken from the name as it is now, whereas missing_ remembers what the last attempt to save
  // found.
  const std::optional<NameField> stillMissing =
      CategoryEditing::nameIsBlank(fields_.name) ? std::optional(NameField::name) : std::nullopt;
  nameNote_->follow(missing_, stillMissing);
  if (changed) goesToMissing_->update(missing_);
}

// Made on first need, so a full form has no empty section at its end until a refusal is shown.
kit::FormSection* CategoryEditorSheet::ensureLastSection() {
  if (lastSection_ == nullptr) lastSection_ = form_->addSection();
  return lastSection_;
}

void CategoryEditorSheet::showRefusal(std::string message) {
  refusal_ = message;
  // The label is made once; a later refusal only replaces its text.
  if (refusalText_ == nullptr) {
    refusalText_ = new KitLabel(QString(), Step::caption, ColorToken::negative);
    refusalText_->setWordWrap(true);
    ensureLastSection()->addRow(categoryRow(refusalText_, 10));
  }
  refusalText_->setText(QString::fromStdString(message));
  refusalText_->setAccessibleName(refusalText_->text());
  // A row just added has no position yet. Activating the layout at once gives it one, without
  // which the scrolling below would aim at the wrong place.
  if (QLayout* column = form_->widget()->layout()) column->activate();
  form_->ensureWidgetVisible(refusalText_);
  refusalFeedback_->update(refusal_);
  // Assistive technologies read the sentence at once.
  QAccessibleEvent announce(refusalText_, QAccessible::Alert);
  QAccessible::updateAccessibility(&announce);
}

QFuture<void> CategoryEditorSheet::save() {
  // Disabling the Save button is not enough, since Return in the name field calls save() as well.
  // The flag stops a second request while the first is under way.
  if (saving_) return categoryStepDone();
  if (CategoryEditing::nameIsBlank(fields_.name)) {
    // The new value is made from the previous one, and setMissing() goes to the field only when
    // the two differ.
    setMissing(MissingField<NameField>::after(missing_, NameField::name,
                                              localizedInAppLanguage("Give it a name.")));
    return categoryStepDone();
  }
  // Built against the store's categories at this moment. The callback holds its own copy, so
  // onSaved_ receives exactly what was sent even if the form was changed while waiting.
  const Category category =
      CategoryEditing::builtCategory(fields_, id_, editing_, store_.categories());
  saving_ = true;
  save_->setEnabled(false);
  return deliverTo(this, store_.saveEditedCategory(category),
                   [this, category](ScreenFailure failure) {
                     // Released before the result is looked at, so that after a failure the user
                     // can correct the form and save again.
                     saving_ = false;
                     save_->setEnabled(true);
                     if (failure) {
                       showRefusal(failureMessage(failure));
                       return;
                     }
                     // Called before the sheet closes, and skipped when the opener gave no
                     // callback. For the category browser this is the step that picks the new
                     // category.
                     if (onSaved_) onSaved_(category);
                     kit::dismissSheet(this);
                   });
}

QSize CategoryEditorSheet::sizeHint() const {
  // Wide enough for the ten swatches in one row; the height is the stack's
  // with the form as tall as its content at that width.
  const QSize stack = stack_->sizeHint();
  const int width = std::max(stack.width(), kPreferredWidth);
  const QWidget* body = form_->widget();
  if (body == nullptr || body->layout() == nullptr) return {width, stack.height()};
  // The frame takes its width on both sides, so the content is measured at what is left between
  // them.
  const int content = body->layout()->totalHeightForWidth(width - 2 * form_->frameWidth());
  // Swaps the form's own hinted height for its full content. With a stack of 600, a form hint of
  // 400, content of 500 and a frame of 1, this gives 600 - 400 + 500 + 2 = 702.
  const int height =
      stack.height() - form_->sizeHint().height() + content + 2 * form_->frameWidth();
  // Not below the stack's own hint, but kTallest has the last word; beyond it the form scrolls.
  return {width, std::min(std::max(height, stack.height()), kTallest)};
}

kit::SheetHost* presentCategoryEditor(QWidget* presenter, CofferStore& store,
                                      CategoryEditorScope scope,
                                      CategoryEditorSheet::OnSaved onSaved,
                                      std::optional<Category> editing,
                                      std::optional<bool> forwardedHidesAmounts) {
  // No feedback sink is passed, so a refusal in a sheet opened this way uses the silent one.
  auto* editor =
      new CategoryEditorSheet(store, std::move(editing), scope, std::move(onSaved), nullptr);
  auto* sheet = new kit::SheetHost(editor, presenter != nullptr ? presenter->window() : nullptr);
  // Tests whether a value was given, not what it is: a given false still takes the forwarding
  // branch.
  if (forwardedHidesAmounts) {
    sheet->sheetChromeForwarding(*forwardedHidesAmounts);
  } else {
    sheet->sheetChrome();
  }
  sheet->present();
  // The name field gets the focus once the sheet has been presented, so typing can start at once.
  editor->nameField()->setFocus();
  return sheet;
}

}  // namespace coffer
