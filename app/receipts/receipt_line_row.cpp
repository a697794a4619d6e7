/*
 * Builds the row's widgets from a held copy of the line and from what the model and the store say
 * about it, and turns clicks, menu entries and keys into model calls or the presenter's callbacks.
 * An edit to a field does not touch the held copy: a changed copy goes to the model, and the row
 * shows it once `setLine` brings the new line in. `setLine` compares a snapshot of everything
 * drawn with the last one and, on a difference, replaces the whole body. Menu and sheet callbacks
 * can outlast the row, so they hold a weak pointer to it or copies of what they need. The store
 * and the model are held by reference and must outlive the row.
 */
#include "app/receipts/receipt_line_row.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/categories/category_browser.h"
#include "app/categories/category_editor_sheet.h"
#include "app/kit/amount_format.h"
#include "app/kit/amount_keypad.h"
#include "app/kit/amount_text.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/choice_menu.h"
#include "app/kit/design_tokens.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/kit/transaction_row_item.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/receipts/product_proposal_row.h"
#include "app/receipts/quantity_stepper.h"
#include "core/categories/category.h"
#include "core/money/amount_text.h"
#include "core/money/decimal_typing.h"
#include "core/receipts/receipt_quantity_text.h"
#include "core/receipts/receipt_recognition.h"
#include "core/support/app_language.h"

namespace coffer {

namespace {

using kit::ColorToken;
using kit::KitLabel;
using LineRowTextStep = kit::TypeRamp::Step;

// Installs the layout on `box`, which then owns it; widgets added later become children of `box`.
QHBoxLayout* lineRowHBox(QWidget* box, int spacing) {
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(spacing);
  return line;
}

// A capsule on the raised fill.
class ItemsLineChip : public QWidget {
 public:
  ItemsLineChip() {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 2, 8, 2);
    line->setSpacing(4);
  }

 protected:
  // The half-pixel inset keeps the antialiased edge inside the widget, and a radius of half the
  // height makes the ends round: a chip 20 high paints an area 19 high with a radius of 9.5.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::tokenColor(ColorToken::surfaceRaised, kit::appearanceFor(this)));
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);
  }
};

// The chip has no parent until the caller adds it to a layout. `label`, when given, receives a
// borrowed pointer to the text, which dies with the chip.
ItemsLineChip* itemsLineChip(const std::string& symbol, const QString& text, ColorToken token,
                             KitLabel** label) {
  auto* chip = new ItemsLineChip;
  chip->layout()->addWidget(new kit::SymbolMark(symbol, 12, token));
  auto* shown = new KitLabel(text, LineRowTextStep::caption, token);
  chip->layout()->addWidget(shown);
  if (label != nullptr) *label = shown;
  return chip;
}

}  // namespace

// The outer layout has to exist before `build` runs, since `build` adds the body to `layout()`.
// Strong focus lets the row take the keyboard by Tab or by click, which `keyPressEvent` depends
// on.
ReceiptLineRow::ReceiptLineRow(CofferStore& store, ReceiptItemsModel& model, Line line,
                               CurrencyCode currency, OnOpen onOpen, OnDelete onDelete,
                               QWidget* parent)
    : QWidget(parent),
      store_(store),
      model_(model),
      line_(std::move(line)),
      currency_(std::move(currency)),
      onOpen_(std::move(onOpen)),
      onDelete_(std::move(onDelete)) {
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  build();
}

// The sheets are tracked by weak pointers, so one that has already been destroyed reads as null
// here and is skipped.
ReceiptLineRow::~ReceiptLineRow() {
  for (kit::SheetHost* sheet :
       {calculator_.data(), categoryBrowser_.data(), categoryEditor_.data()})
    if (sheet != nullptr) sheet->close();
}

// While the model follows its lines, the choices are the model's categories, and more are on offer
// as soon as one of the store's options is not among them: choices A and B against options A, B
// and C give true. Otherwise the choices are the categories that have amounts, and `offersMore`
// stays false.
ReceiptLineRow::CategoryOffer ReceiptLineRow::categoryOffer(CofferStore& store,
                                                            const ReceiptItemsModel& model) {
  CategoryOffer offer{.followsLines = model.followsLines()};
  if (model.followsLines()) {
    offer.choices = model.categories();
    const std::vector<Category> options = store.receipts().receiptCategoryOptions();
    offer.offersMore = std::any_of(options.begin(), options.end(), [&](const Category& option) {
      return std::find(offer.choices.begin(), offer.choices.end(), option.id) ==
             offer.choices.end();
    });
    return offer;
  }
  for (const auto& [category, amount] : model.categoryAmounts()) offer.choices.push_back(category);
  // Offers are compared element by element in `drawnNow` snapshots, so a fixed order keeps the
  // same set of categories from counting as a change.
  std::sort(offer.choices.begin(), offer.choices.end(),
            [](const Uuid& a, const Uuid& b) { return a.uuidString() < b.uuidString(); });
  return offer;
}

// The line is replaced before the comparison because `drawnNow` reads `line_`. When nothing
// differs, the widgets stay as they are, along with their focus and any open menu.
void ReceiptLineRow::setLine(Line line, const CategoryOffer* offer) {
  line_ = std::move(line);
  if (drawn_ == drawnNow(offer)) return;
  build();
}

bool ReceiptLineRow::isWholeUnits() const {
  return ReceiptQuantityStep::isWholeUnits(line_.quantityMilli);
}

// The whole offer is worked out again on each call, as it is in `offersMoreCategories`; a
// presenter of many rows passes a ready one to `setLine` instead.
std::vector<Uuid> ReceiptLineRow::categoryChoices() const {
  return categoryOffer(store_, model_).choices;
}

bool ReceiptLineRow::offersMoreCategories() const {
  return categoryOffer(store_, model_).offersMore;
}

std::optional<ProductMatch> ReceiptLineRow::shownProposal() const {
  if (line_.productID) return std::nullopt;
  const auto found = model_.proposals().find(line_.id);
  if (found == model_.proposals().end()) return std::nullopt;
  return found->second;
}

// Whatever the body shows from the line, the model's proposals, the product's name or the category
// offer belongs in this snapshot; something drawn but left out of it would not cause a redraw when
// it changed.
ReceiptLineRow::Drawn ReceiptLineRow::drawnNow(const CategoryOffer* offer) const {
  return Drawn{.line = line_,
               .proposal = shownProposal(),
               .productName = model_.productName(line_),
               .offer = offer != nullptr ? *offer : categoryOffer(store_, model_)};
}

void ReceiptLineRow::build() {
  // The snapshot takes a freshly worked out offer, not the one given to `setLine`. An offer that
  // differed from the model's would therefore compare unequal on every call and rebuild the row
  // each time.
  drawn_ = drawnNow();
  // A rebuild can be set off from a signal of a widget inside the old body, such as the stepper,
  // so that body is deleted later, from the event loop. Hiding it at once takes it off the screen
  // and out of the layout's space until then.
  if (body_ != nullptr) {
    body_->hide();
    body_->deleteLater();
  }
  // Several pieces are made only for some lines, so every pointer is cleared first; otherwise an
  // accessor could return a widget of the old body.
  lineButton_ = nullptr;
  name_ = quantity_ = caution_ = productChip_ = adjustmentChip_ = categoryLabel_ = nullptr;
  amount_ = nullptr;
  categoryMenu_ = nullptr;
  stepper_ = nullptr;
  proposal_ = nullptr;

  body_ = new QWidget(this);
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 4, 0, 4);
  column->setSpacing(8);

  lineButton_ = new kit::RowButton;
  auto* label = new QVBoxLayout(lineButton_);
  label->setContentsMargins(0, 0, 0, 0);
  label->setSpacing(4);
  label->addWidget(textLine());
  if (QWidget* chips = chipLine()) label->addWidget(chips);
  lineButton_->setAccessibleName(line_.rawText.empty() ? kit::interfaceText("Name")
                                                       : QString::fromStdString(line_.rawText));
  lineButton_->setAccessibleDescription(kit::interfaceText("Opens the item’s details."));
  connect(lineButton_, &QAbstractButton::clicked, this, [this] { open(false); });
  column->addWidget(lineButton_);
  column->addWidget(controlLine());

  if (const std::optional<ProductMatch> match = shownProposal()) {
    // The proposal's callbacks capture the model and a copy of the line rather than the row, so
    // answering a proposal does not rely on a row that the answer may rebuild or remove.
    ReceiptItemsModel* model = &model_;
    const Line line = line_;
    std::string name = model_.productName(match->productID);
    if (name.empty()) name = kit::interfaceText("Unknown").toStdString();
    proposal_ = new ProductProposalRow(
        *match, std::move(name),
        [model, line, id = match->productID] { model->chooseProduct(id, line); },
        [model, line] { model->declineProposal(line); }, true);
    column->addWidget(proposal_);
  }
  layout()->addWidget(body_);
}

QWidget* ReceiptLineRow::textLine() {
  auto* box = new QWidget;
  // Mouse events pass through the text to the row button beneath it, so a click anywhere on the
  // line counts as a click on the button.
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  QHBoxLayout* line = lineRowHBox(box, 12);
  const bool nameless = line_.rawText.empty();
  name_ =
      new KitLabel(nameless ? kit::interfaceText("Name") : QString::fromStdString(line_.rawText),
                   LineRowTextStep::body, nameless ? ColorToken::inkTertiary : ColorToken::ink);
  name_->setWordWrap(true);
  // Caps the wrapped text at two lines plus 2 pixels: with a line spacing of 18 the label is at
  // most 38 high. The button's accessible name still carries the full text.
  name_->setMaximumHeight(2 * name_->fontMetrics().lineSpacing() + 2);
  line->addWidget(name_, 1, Qt::AlignVCenter);
  // The counterpart of the test in `controlLine`: a line shows either this text or the stepper, so
  // the two conditions must stay opposite.
  if (!isWholeUnits()) {
    quantity_ =
        new KitLabel(QString::fromStdString(quantityText(line_.quantityMilli, line_.quantityUnit)),
                     LineRowTextStep::caption, ColorToken::inkSecondary);
    line->addWidget(quantity_, 0, Qt::AlignVCenter);
  }
  line->addSpacing(8);
  if (const std::optional<Money> read = model_.amount(line_)) {
    amount_ = new kit::AmountText(*read, kit::AmountText::Size::small);
  } else {
    // An amount that does not read is shown as it stands in the line, so the user sees what has to
    // be corrected; an empty one gets a text of its own.
    auto* warning = new QWidget;
    QHBoxLayout* pieces = lineRowHBox(warning, 4);
    pieces->addWidget(new kit::SymbolMark("exclamationmark.triangle", 12, ColorToken::caution), 0,
                      Qt::AlignVCenter);
    caution_ = new KitLabel(line_.amountText.empty() ? kit::interfaceText("No amount")
                                                     : QString::fromStdString(line_.amountText),
                            LineRowTextStep::amountSmall, ColorToken::caution);
    pieces->addWidget(caution_, 0, Qt::AlignVCenter);
    amount_ = warning;
  }
  line->addWidget(amount_, 0, Qt::AlignVCenter);
  line->addWidget(new kit::SymbolMark("chevron.right", 12, ColorToken::inkTertiary), 0,
                  Qt::AlignVCenter);
  return box;
}

QWidget* ReceiptLineRow::chipLine() {
  const std::optional<std::string> product = model_.productName(line_);
  const bool adjustment = line_.kind == ReceiptLineKind::adjustment;
  // Null tells `build` to add nothing, which avoids an empty box and its spacing.
  if (!product && !adjustment) return nullptr;
  auto* box = new QWidget;
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  QHBoxLayout* line = lineRowHBox(box, 8);
  if (product)
    line->addWidget(itemsLineChip("shippingbox", QString::fromStdString(*product),
                                  ColorToken::accent, &productChip_));
  if (adjustment)
    line->addWidget(itemsLineChip("tag.slash", kit::interfaceText("Adjustment"),
                                  ColorToken::inkSecondary, &adjustmentChip_));
  line->addStretch(1);
  return box;
}

QWidget* ReceiptLineRow::controlLine() {
  auto* box = new QWidget;
  QHBoxLayout* line = lineRowHBox(box, 16);
  // This symbol stays when no category of the store has the line's id.
  std::string symbol = "circle.fill";
  for (const Category& category : store_.categories()) {
    if (category.id == line_.categoryID) symbol = category.symbolName;
  }
  auto* chip = new ItemsLineChip;
  chip->layout()->addWidget(new kit::CategoryIconCircle(
      symbol, resolvedKitColor(store_.categoryColor(line_.categoryID), kit::appearanceFor(this)),
      true, kit::Density::compact));
  const std::optional<std::string> name = store_.categoryName(line_.categoryID);
  const QString shown = name ? QString::fromStdString(*name) : kit::interfaceText("Uncategorized");
  categoryLabel_ = new KitLabel(shown, LineRowTextStep::caption, ColorToken::ink);
  chip->layout()->addWidget(categoryLabel_);
  chip->layout()->addWidget(new kit::SymbolMark("chevron.down", 10, ColorToken::inkTertiary));
  // The button gets a function rather than a finished list, so the entries can be made from the
  // line and model of that moment. Capturing `this` directly works because the button becomes a
  // descendant of the row.
  categoryMenu_ = new kit::PopUpMenuButton([this] { return categoryMenuEntries(); }, chip);
  categoryMenu_->setAccessibleName(kit::interfaceText("Category"));
  categoryMenu_->setAccessibleDescription(shown);
  line->addWidget(categoryMenu_, 0, Qt::AlignVCenter);
  line->addStretch(1);
  if (isWholeUnits()) {
    stepper_ = new QuantityStepper(line_.quantityMilli,
                                   [this](std::int64_t quantity) { setQuantity(quantity); });
    line->addWidget(stepper_, 0, Qt::AlignVCenter);
  }
  return box;
}

std::vector<kit::MenuEntry> ReceiptLineRow::categoryMenuEntries() {
  std::vector<kit::MenuEntry> entries;
  // Each action checks a weak pointer, because the row may be gone by the time an entry is chosen.
  for (const Uuid& id : categoryChoices()) {
    const std::optional<std::string> name = store_.categoryName(id);
    entries.push_back(
        kit::MenuChoice{name ? QString::fromStdString(*name) : kit::interfaceText("Uncategorized"),
                        id == line_.categoryID, [self = QPointer(this), id] {
                          if (self) self->chooseCategory(id);
                        }});
  }
  if (offersMoreCategories()) {
    entries.push_back(kit::MenuSeparator{});
    entries.push_back(kit::MenuCommand{kit::interfaceText("Add another category…"),
                                       "list.bullet.indent", [self = QPointer(this)] {
                                         if (self) self->browseCategories();
                                       }});
  }
  if (model_.followsLines()) {
    entries.push_back(kit::MenuSeparator{});
    entries.push_back(
        kit::MenuCommand{kit::interfaceText("New category"), "plus", [self = QPointer(this)] {
                           if (self) self->createCategory();
                         }});
  }
  return entries;
}

// The menu has no parent, so the returned pointer is its sole owner and the row's destruction does
// not delete it. Opening, calculating and changing the kind act on the row's line at the moment of
// choice, if the row still exists; splitting and deleting use the line as it was when the menu was
// made, and need no row.
std::unique_ptr<QMenu> ReceiptLineRow::contextMenu() {
  auto menu = std::make_unique<QMenu>();
  const QPointer self(this);
  menu->addAction(kit::interfaceText("View details"), [self] {
    if (self) self->open(false);
  });
  menu->addAction(kit::interfaceText("Edit"), [self] {
    if (self) self->open(true);
  });
  menu->addSeparator();
  menu->addAction(kit::interfaceText("Calculate price"), [self] {
    if (self) self->calculate();
  });
  ReceiptItemsModel* model = &model_;
  const Line line = line_;
  // In thousandths, 1000 is one unit, and there must be more than that to split: 1000 does not
  // offer it, while 1001 and 2000 do.
  if (line_.quantityMilli >= 1001)
    menu->addAction(kit::interfaceText("Split into two prices"),
                    [model, line] { model->split(line); });
  menu->addAction(kit::interfaceText(line_.kind == ReceiptLineKind::adjustment ? "This is a product"
                                                                               : "Not a product"),
                  [self] {
                    if (self) self->toggleKind();
                  });
  menu->addSeparator();
  menu->addAction(kit::interfaceText("Delete"), [remove = onDelete_, line] {
    if (remove) remove(line);
  });
  return menu;
}

void ReceiptLineRow::open(bool editing) {
  if (onOpen_) {
    // The function is copied first, so the callable being run stays alive even if the call
    // destroys the row and its member with it.
    const OnOpen openLine = onOpen_;
    openLine(line_, editing);
  }
}

// The way to the model for every change of a field. `line_` is left alone, so the row keeps its
// old state until `setLine` is called.
void ReceiptLineRow::hand(Line changed) { model_.update(changed); }

// The amount text stays and the unit price is worked out anew from it: for an amount of 6.00 and a
// new quantity of 3000, `exactUnitPrice` gets those two values. When the amount does not read, the
// unit price is cleared, so none is left over from the old quantity.
void ReceiptLineRow::setQuantity(std::int64_t quantityMilli) {
  Line changed = line_;
  changed.quantityMilli = quantityMilli;
  const std::optional<Money> read = model_.amount(line_);
  changed.unitPrice =
      read ? ReceiptQuantityStep::exactUnitPrice(*read, quantityMilli) : std::nullopt;
  hand(std::move(changed));
}

void ReceiptLineRow::chooseCategory(const Uuid& categoryID) {
  Line changed = line_;
  changed.categoryID = categoryID;
  hand(std::move(changed));
}

// Any kind other than adjustment becomes an adjustment, and an adjustment becomes a product, so
// switching twice does not bring back some third kind.
void ReceiptLineRow::toggleKind() {
  Line changed = line_;
  changed.kind = changed.kind == ReceiptLineKind::adjustment ? ReceiptLineKind::product
                                                             : ReceiptLineKind::adjustment;
  hand(std::move(changed));
}

// The line keeps its amount as text, so the result is turned into editable text, which the model
// then reads like any typed amount.
void ReceiptLineRow::useCalculated(const Money& amount) {
  Line changed = line_;
  changed.amountText = kit::editableAmountText(amount);
  hand(std::move(changed));
}

void ReceiptLineRow::calculate() {
  // The weak pointer becomes null once the sheet is destroyed, so this blocks a second keypad
  // while one exists and allows a new one afterwards. The two category sheets are guarded the same
  // way.
  if (calculator_) return;
  calculator_ = kit::presentAmountKeypad(
      this, currency_, QString::fromStdString(DecimalTyping::filtered(line_.amountText)),
      [self = QPointer(this)](const Money& amount) {
        if (self) self->useCalculated(amount);
      },
      kit::kDefaultDensity, kit::hidesAmounts(this));
}

void ReceiptLineRow::browseCategories() {
  if (categoryBrowser_) return;
  const std::vector<Category> options = store_.receipts().receiptCategoryOptions();
  // The browser reads and writes the selection through these two functions, so it follows the
  // row's current line. A cleared selection is ignored, which leaves the line in its category, and
  // a vanished row reads as no selection.
  const QPointer self(this);
  auto* browser = new CategoryBrowser(
      CategoryTree::fromCategories(options),
      CategoryBrowser::One{kit::Binding<std::optional<Uuid>>{[self]() -> std::optional<Uuid> {
                                                               if (!self) return std::nullopt;
                                                               return self->line_.categoryID;
                                                             },
                                                             [self](std::optional<Uuid> id) {
                                                               if (self && id)
                                                                 self->chooseCategory(*id);
                                                             }}},
      std::nullopt, std::nullopt, &store_);
  categoryBrowser_ = presentCategoryBrowser(browser, this);
}

void ReceiptLineRow::createCategory() {
  if (categoryEditor_) return;
  const QPointer self(this);
  auto* editor = new CategoryEditorSheet(store_, std::nullopt,
                                         CategoryEditorScopes::Quick{CategoryKind::expense},
                                         [self](const Category& made) {
                                           if (!self) return;
                                           // The model learns of the new category before the line
                                           // takes it, so the id is already among those given to
                                           // the model when the changed line arrives.
                                           self->model_.addCategory(made.id);
                                           self->chooseCategory(made.id);
                                         });
  categoryEditor_ = new kit::SheetHost(editor, this);
  categoryEditor_->sheetChromeForwarding(kit::hidesAmounts(this));
  categoryEditor_->present();
}

void ReceiptLineRow::contextMenuEvent(QContextMenuEvent* event) {
  // `exec` blocks while the menu is open and runs its own event loop, in which the row may be
  // destroyed; the local pointer keeps the menu alive until it closes.
  std::unique_ptr<QMenu> menu = contextMenu();
  menu->exec(event->globalPos());
}

void ReceiptLineRow::keyPressEvent(QKeyEvent* event) {
  // The key is consumed even when there is no `onDelete_`, so it does not travel on to a parent
  // widget.
  if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
    if (onDelete_) {
      const OnDelete remove = onDelete_;
      remove(line_);
    }
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    open(false);
    return;
  }
  if (event->key() == Qt::Key_Menu) {
    std::unique_ptr<QMenu> menu = contextMenu();
    // A key press brings no pointer position, so the menu opens at the centre of the row.
    menu->exec(mapToGlobal(rect().center()));
    return;
  }
  // The base class ignores keys it has no use for, which lets them reach the parent, for example
  // to scroll the list.
  QWidget::keyPressEvent(event);
}

}  // namespace coffer
