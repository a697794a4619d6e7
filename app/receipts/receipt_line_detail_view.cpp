/*
 * Shows one receipt line as a page that can be read or edited, and redraws it from the model. The
 * page keeps only the line's id and looks the line up again each time, so the model stays the one
 * source of its values. An edit copies the line, changes the copy and gives it to the model, whose
 * `changed` signal brings the page back through refresh(). build() makes the fixed rows once;
 * refresh() empties the holders in them and fills them again for the current line and mode.
 * Products, proposals and splitting go straight to the model.
 */
#include "app/receipts/receipt_line_detail_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <utility>

#include "app/categories/category_menu.h"
#include "app/kit/amount_text.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/choice_menu.h"
#include "app/kit/design_tokens.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/kit/transaction_row_item.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/failure_messages.h"
#include "app/receipts/product_browser.h"
#include "app/receipts/product_detail_view.h"
#include "app/receipts/product_proposal_row.h"
#include "app/receipts/quantity_stepper.h"
#include "app/receipts/receipt_new_category_button.h"
#include "app/receipts/receipt_remainder.h"
#include "core/categories/category.h"
#include "core/money/decimal_typing.h"
#include "core/receipts/receipt.h"
#include "core/receipts/receipt_quantity_text.h"
#include "core/receipts/receipt_recognition.h"
#include "core/support/app_language.h"

namespace coffer {

namespace {

using kit::ColorToken;
using kit::KitLabel;
using DetailStep = kit::TypeRamp::Step;

// A tile's row: the title at the leading edge, its holder at the trailing.
QHBoxLayout* detailLine(QWidget* row) {
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 8, 16, 8);
  line->setSpacing(12);
  return line;
}

// A box whose content is made again on each change.
QWidget* detailHolder() {
  auto* holder = new QWidget;
  auto* line = new QHBoxLayout(holder);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  return holder;
}

// Empties a holder; the old content may be in the middle of a signal.
void detailEmpty(QWidget* holder) {
  // The content is removed later and not at once because a redraw can start inside it: a click on
  // the kind button runs toggleKind(), the model changes, and refresh() empties the very holder
  // that button sits in. Members that point to the old content have to be reset by the caller.
  QLayout* line = holder->layout();
  kit::clearLayoutLater(line);
}

// Valid only for a box from detailHolder(), which is what gives it a QHBoxLayout; the cast itself
// checks nothing.
QHBoxLayout* detailHolderLine(QWidget* holder) {
  return static_cast<QHBoxLayout*>(holder->layout());
}

KitLabel* detailTitle(const char* text) {
  auto* title = new KitLabel(kit::interfaceText(text), DetailStep::body, ColorToken::ink);
  title->setWordWrap(true);
  return title;
}

KitLabel* detailNote(const QString& text, ColorToken token) {
  auto* note = new KitLabel(text, DetailStep::caption, token);
  note->setWordWrap(true);
  return note;
}

// A titled row with its holder, and under it an optional note.
QWidget* detailRow(const char* title, QWidget* holder, KitLabel* note = nullptr) {
  // With no title the holder takes the whole width; with one, the title stretches and the holder
  // keeps its own size at the trailing edge. The note stays in the caller's hands, so it can be
  // shown and hidden later.
  auto* row = new QWidget;
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* top = new QWidget;
  QHBoxLayout* line = detailLine(top);
  if (title != nullptr) line->addWidget(detailTitle(title), 1, Qt::AlignVCenter);
  line->addWidget(holder, title != nullptr ? 0 : 1, Qt::AlignVCenter);
  column->addWidget(top);
  if (note != nullptr) {
    auto* box = new QWidget;
    auto* inset = new QHBoxLayout(box);
    inset->setContentsMargins(16, 0, 16, 8);
    inset->addWidget(note);
    column->addWidget(box);
  }
  return row;
}

kit::RowButton* detailButton(const QString& text, const std::string& symbol, ColorToken token,
                             DetailStep step) {
  auto* button = new kit::RowButton;
  auto* line = new QHBoxLayout(button);
  line->setContentsMargins(16, 10, 16, 10);
  line->setSpacing(8);
  line->addWidget(new kit::SymbolMark(symbol, 14, token), 0, Qt::AlignVCenter);
  line->addWidget(new KitLabel(text, step, token), 1, Qt::AlignVCenter);
  // The text is drawn by a child label, so the button itself needs it as its accessible name.
  button->setAccessibleName(text);
  return button;
}

std::string trimmedText(const std::string& text) {
  // The parameter is unsigned because std::isspace is undefined for negative values, which bytes
  // of UTF-8 letters beyond ASCII have where char is signed.
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  auto begin = std::find_if_not(text.begin(), text.end(), blank);
  auto end = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  // For " Milk " the range runs from the M to just after the k. For blank text the first search
  // stops at the end and the second at the beginning, so the range is reversed and the result is
  // empty.
  return begin < end ? std::string(begin, end) : std::string();
}

}  // namespace

// Has three outcomes: a failure, a remainder, or neither, which the page shows as adding up. At
// most one of the two members is set.
LineCategoryCheck lineCategoryCheck(const ReceiptItemsModel& model, const Uuid& categoryID) {
  // A category found in several currencies is answered before any totals are worked out, with the
  // message of the matching error, although nothing is thrown.
  if (model.mixedCategories().contains(categoryID))
    return {.failure = failureMessage(
                ReceiptLineError(ReceiptLineError::CategoryInMultipleCurrencies{categoryID}))};
  try {
    const CategoryAmounts remainders =
        ReceiptLineItem::totalsByCategory(model.lineItems(), model.categoryAmounts());
    const auto found = remainders.find(categoryID);
    // A category absent from the result has nothing left over, so the empty check is returned.
    if (found == remainders.end()) return {};
    return {.remainder = found->second};
  } catch (const std::exception& error) {
    return {.failure = failureMessage(error)};
  }
}

// Wraps the line in a temporary ReceiptLineItem, because the comparison is a method of that type.
// The two random ids only fill required places; the item is dropped on return and nothing is
// stored.
bool lineUnitPriceDisagrees(const ReceiptItemsModel& model, const ReceiptItemsModel::Line& line) {
  const std::optional<Money> amount = model.amount(line);
  // With no readable amount or no unit price there is nothing to compare, so no disagreement is
  // reported.
  if (!amount || !line.unitPrice) return false;
  const ReceiptLineItem item{.id = Uuid::random(),
                             .transactionID = Uuid::random(),
                             .categoryID = line.categoryID,
                             .rawText = line.rawText,
                             .quantityMilli = line.quantityMilli,
                             .unitPrice = line.unitPrice,
                             .lineTotal = *amount,
                             .kind = line.kind};
  return item.disagreesWithUnitPrice();
}

// The page works on the store and the model it is given and does not own them, so both have to
// outlive it. `categories` limits what the category menu offers.
ReceiptLineDetailView::ReceiptLineDetailView(CofferStore& store, ReceiptItemsModel& model,
                                             Uuid lineID, std::vector<Uuid> categories,
                                             CurrencyCode currency, bool isEditing, QWidget* parent)
    : QWidget(parent),
      store_(store),
      model_(model),
      lineID_(std::move(lineID)),
      categories_(std::move(categories)),
      currency_(std::move(currency)),
      isEditing_(isEditing) {
  build();
  // Remembers whether the line existed at the start. A page opened for an id the model does not
  // hold shows no sections and does not report the line as gone.
  hadLine_ = line() != nullptr;
  connect(&model_, &ReceiptItemsModel::changed, this, [this](ReceiptItemsModel::Observed field) {
    if (field == ReceiptItemsModel::Observed::lines && hadLine_ && line() == nullptr) {
      // Cleared before the signal, so a further change to the lines while receivers react does not
      // report the loss twice. The return skips the redraw, and the page stays as last drawn.
      hadLine_ = false;
      emit lineGone();
      return;
    }
    refresh();
  });
  refresh();
}

ReceiptLineDetailView::~ReceiptLineDetailView() {
  // Sheets opened from this page close with it. Both pointers are null when no sheet is open.
  for (kit::SheetHost* sheet : {browser_.data(), productSheet_.data()})
    if (sheet != nullptr) sheet->close();
  // Kept by the presenter's toolbar, it goes with the page.
  delete edit_.data();
}

// The pointer leads into the model's own list and may not be used after the model changes. That is
// why the callers copy the line before they hand it on or store it in a callback. Null means that
// the line no longer exists.
const ReceiptLineDetailView::Line* ReceiptLineDetailView::line() const {
  for (const Line& each : model_.lines()) {
    if (each.id == lineID_) return &each;
  }
  return nullptr;
}

// A name made only of white space counts as empty, so the result has text even when the line is
// gone: " Milk " gives "Milk", and a blank name gives the word for "Item".
QString ReceiptLineDetailView::title() const {
  const Line* found = line();
  const std::string trimmed = found != nullptr ? trimmedText(found->rawText) : std::string();
  return trimmed.empty() ? kit::interfaceText("Item") : QString::fromStdString(trimmed);
}

// Switching the mode changes nothing in the model. refresh() swaps labels for controls or back,
// and edits made so far are already in the model, so there is nothing to save or undo here.
void ReceiptLineDetailView::setEditing(bool editing) {
  if (isEditing_ == editing) return;
  isEditing_ = editing;
  refresh();
}

void ReceiptLineDetailView::build() {
  // Created without a parent and not added to this page's layout; the presenter places it, and the
  // destructor deletes it.
  edit_ = new kit::PillButton(QString(), kit::PillButton::Kind::glass);
  connect(edit_, &QAbstractButton::clicked, this, [this] { setEditing(!isEditing_); });

  form_ = new kit::Form;
  receiptSection_ = form_->addSection(kit::interfaceText("On the receipt"));
  nameRow_ = new QWidget;
  QHBoxLayout* nameLine = detailLine(nameRow_);
  nameLabel_ = new KitLabel(QString(), DetailStep::body, ColorToken::ink);
  nameLabel_->setWordWrap(true);
  nameLine->addWidget(nameLabel_, 1);
  nameField_ = new QLineEdit;
  nameField_->setPlaceholderText(kit::interfaceText("Name"));
  nameField_->setAccessibleName(kit::interfaceText("Name"));
  nameLine->addWidget(nameField_, 1);
  // textEdited reports typing only. refresh() also writes into this field, and with textChanged
  // each such write would go back to the model as an edit.
  connect(nameField_, &QLineEdit::textEdited, this,
          [this](const QString& text) { typeName(text); });
  receiptSection_->addRow(nameRow_);

  auto* amountHolder = new QWidget;
  auto* amountLine = new QHBoxLayout(amountHolder);
  amountLine->setContentsMargins(0, 0, 0, 0);
  // The row holds both the drawn amount and the input field, and fillReceiptSection() shows one of
  // them. The field is made once and kept, so typing is not interrupted by a redraw.
  amountView_ = detailHolder();
  amountLine->addWidget(amountView_);
  amountField_ = new kit::NumberTextField(QStringLiteral("0"));
  amountField_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  amountField_->setFont(kit::TypeRamp::font(DetailStep::amountSmall));
  amountField_->setAccessibleName(kit::interfaceText("Amount"));
  amountLine->addWidget(amountField_);
  connect(amountField_, &QLineEdit::textEdited, this,
          [this](const QString& text) { typeAmount(text); });
  amountRow_ = detailRow("Amount", amountHolder);
  receiptSection_->addRow(amountRow_);
  quantityRow_ = detailRow("Quantity", quantityHolder_ = detailHolder());
  receiptSection_->addRow(quantityRow_);
  unitPriceNote_ = detailNote(
      kit::interfaceText("The unit price on the receipt doesn’t match this total. It is kept as "
                         "printed so you can check it."),
      ColorToken::caution);
  unitPriceRow_ = detailRow("Unit price", unitPriceHolder_ = detailHolder(), unitPriceNote_);
  receiptSection_->addRow(unitPriceRow_);

  savedSection_ = form_->addSection(kit::interfaceText("How it is saved"));
  categoryRow_ = detailRow("Category", categoryHolder_ = detailHolder());
  savedSection_->addRow(categoryRow_);
  kindNote_ = detailNote(kit::interfaceText("Discount, bag or deposit. Left out of price history."),
                         ColorToken::inkSecondary);
  kindRow_ = detailRow("Product or adjustment", kindHolder_ = detailHolder(), kindNote_);
  savedSection_->addRow(kindRow_);
  productRow_ = detailRow("Product", productHolder_ = detailHolder());
  savedSection_->addRow(productRow_);

  checkSection_ = form_->addSection(kit::interfaceText("Checked against the transaction"));
  checkRow_ = new QWidget;
  QHBoxLayout* checkLine = detailLine(checkRow_);
  checkTitle_ = new KitLabel(QString(), DetailStep::body, ColorToken::ink);
  checkTitle_->setWordWrap(true);
  checkLine->addWidget(checkTitle_, 1, Qt::AlignVCenter);
  checkHolder_ = detailHolder();
  checkLine->addWidget(checkHolder_, 0, Qt::AlignVCenter);
  checkSection_->addRow(checkRow_);
  auto* checkNote = detailNote(
      kit::interfaceText("Nothing is saved until the items add up to what each category spent."),
      ColorToken::inkSecondary);
  auto* checkNoteRow = new QWidget;
  auto* checkNoteLine = new QHBoxLayout(checkNoteRow);
  checkNoteLine->setContentsMargins(16, 8, 16, 8);
  checkNoteLine->addWidget(checkNote);
  checkSection_->addRow(checkNoteRow);

  splitSection_ = form_->addSection(
      QString(), kit::interfaceText("Each price is its own line, because the shop charged both."));
  split_ = detailButton(kit::interfaceText("Split into two prices"), "arrow.branch",
                        ColorToken::accent, DetailStep::body);
  // Looks the line up at the moment of the click, so the split applies to its current values. If
  // the line has gone meanwhile, the click does nothing.
  connect(split_, &QAbstractButton::clicked, this, [this] {
    if (const Line* found = line()) model_.split(*found);
  });
  splitSection_->addRow(split_);
  kit::formChrome(form_);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(form_);
}

// Redraws everything from the model. The edit button comes first, because its text follows the
// mode and has to be right even without a line; the sections are then hidden if the line is gone.
void ReceiptLineDetailView::refresh() {
  const QString editText = kit::interfaceText(isEditing_ ? "Done editing" : "Edit item");
  edit_->setText(editText);
  edit_->setAccessibleName(editText);
  const Line* found = line();
  for (kit::FormSection* section : {receiptSection_, savedSection_, checkSection_, splitSection_})
    section->setVisible(found != nullptr);
  if (found == nullptr) return;
  // A copy, because titleChanged runs other code before the sections are filled, and a pointer
  // into the model's list would not survive a change made there.
  const Line drawn = *found;
  // Reported only when the shown title differs, so a trailing space typed after "Milk" sends
  // nothing. The first refresh runs in the constructor, before a receiver can be connected, so the
  // opening title has to be read from title().
  if (const QString now = title(); now != shownTitle_) {
    shownTitle_ = now;
    emit titleChanged(now);
  }
  fillReceiptSection(drawn);
  fillSavedSection(drawn);
  fillCheckSection(drawn);
  // Quantities are in thousandths, so splitting is offered above one: 1000 hides the section,
  // while 1500 and 2000 show it.
  splitSection_->setVisible(drawn.quantityMilli > 1000);
}

void ReceiptLineDetailView::fillReceiptSection(const Line& line) {
  nameLabel_->setText(QString::fromStdString(line.rawText));
  nameLabel_->setVisible(!isEditing_);
  nameField_->setVisible(isEditing_);
  // Writing even the same text would move the cursor to the end. While the user types, the model
  // already holds what the field shows, so the comparison leaves the cursor where it is.
  if (nameField_->text().toStdString() != line.rawText)
    nameField_->setText(QString::fromStdString(line.rawText));

  const std::optional<Money> amount = model_.amount(line);
  detailEmpty(amountView_);
  amountCaution_ = nullptr;
  amountView_->setVisible(!isEditing_);
  amountField_->setVisible(isEditing_);
  if (amountField_->text().toStdString() != line.amountText)
    amountField_->setText(QString::fromStdString(line.amountText));
  if (amount) {
    detailHolderLine(amountView_)
        ->addWidget(new kit::AmountText(*amount, kit::AmountText::Size::small));
  } else {
    detailHolderLine(amountView_)
        ->addWidget(new kit::SymbolMark("exclamationmark.triangle", 12, ColorToken::caution), 0,
                    Qt::AlignVCenter);
    // An amount that does not read is shown exactly as it was entered, so it can be recognised and
    // corrected; only an empty text is replaced by words.
    amountCaution_ = new KitLabel(line.amountText.empty() ? kit::interfaceText("No amount")
                                                          : QString::fromStdString(line.amountText),
                                  DetailStep::amountSmall, ColorToken::caution);
    detailHolderLine(amountView_)->addWidget(amountCaution_, 0, Qt::AlignVCenter);
  }

  detailEmpty(quantityHolder_);
  stepper_ = nullptr;
  quantityLabel_ = nullptr;
  // Steps are offered only for whole units. Any other quantity, such as a weight, stays a plain
  // label in both modes, so it cannot be changed on this page.
  if (isEditing_ && ReceiptQuantityStep::isWholeUnits(line.quantityMilli)) {
    stepper_ = new QuantityStepper(line.quantityMilli,
                                   [this](std::int64_t quantity) { stepQuantity(quantity); });
    detailHolderLine(quantityHolder_)->addWidget(stepper_);
  } else {
    quantityLabel_ =
        new KitLabel(QString::fromStdString(quantityText(line.quantityMilli, line.quantityUnit)),
                     DetailStep::amountSmall, ColorToken::inkSecondary);
    detailHolderLine(quantityHolder_)->addWidget(quantityLabel_);
  }

  detailEmpty(unitPriceHolder_);
  // The row disappears when the line has no unit price, which can happen after a step in quantity.
  // The holder has to be emptied before that, or the old price would return with the row.
  unitPriceRow_->setVisible(line.unitPrice.has_value());
  if (line.unitPrice)
    detailHolderLine(unitPriceHolder_)
        ->addWidget(new kit::AmountText(*line.unitPrice, kit::AmountText::Size::small));
  unitPriceNote_->setVisible(lineUnitPriceDisagrees(model_, line));
}

void ReceiptLineDetailView::fillSavedSection(const Line& line) {
  const std::optional<std::string> category = store_.categoryName(line.categoryID);
  const QString categoryText =
      category ? QString::fromStdString(*category) : kit::interfaceText("Uncategorized");
  detailEmpty(categoryHolder_);
  categoryName_ = nullptr;
  categoryMenu_ = nullptr;
  newCategory_ = nullptr;
  if (isEditing_) {
    std::vector<Category> options;
    // Keeps the store's order and takes only the categories given to the page, so a line cannot be
    // moved from this menu to another one.
    for (const Category& each : store_.categories()) {
      if (std::find(categories_.begin(), categories_.end(), each.id) != categories_.end())
        options.push_back(each);
    }
    // The callbacks below hold a guarded pointer, which turns null when the page is destroyed;
    // they then do nothing instead of reaching into a deleted page.
    const QPointer self(this);
    categoryMenu_ = new CategoryMenu(
        kit::Binding<std::optional<Uuid>>{[self]() -> std::optional<Uuid> {
                                            if (!self || self->line() == nullptr)
                                              return std::nullopt;
                                            return self->line()->categoryID;
                                          },
                                          [self](std::optional<Uuid> id) {
                                            if (self) self->chooseCategory(id);
                                          }},
        std::move(options), store_.mostUsedCategoryIDs(), std::nullopt, std::nullopt);
    detailHolderLine(categoryHolder_)->addWidget(categoryMenu_);
    // A new category is offered only when the model follows the lines. Its id goes through
    // chooseCategory() like a choice from the menu, without being checked against `categories_`.
    if (model_.followsLines()) {
      newCategory_ = new ReceiptNewCategoryButton(store_, [self](const Uuid& id) {
        if (self) self->chooseCategory(id);
      });
      detailHolderLine(categoryHolder_)->addWidget(newCategory_);
    }
  } else {
    // Stays in use when the store does not list the line's category.
    std::string symbol = "circle.fill";
    for (const Category& each : store_.categories()) {
      if (each.id == line.categoryID) symbol = each.symbolName;
    }
    detailHolderLine(categoryHolder_)
        ->addWidget(
            new kit::CategoryIconCircle(
                symbol,
                resolvedKitColor(store_.categoryColor(line.categoryID), kit::appearanceFor(this)),
                true, kit::Density::compact),
            0, Qt::AlignVCenter);
    categoryName_ = new KitLabel(categoryText, DetailStep::body, ColorToken::ink);
    detailHolderLine(categoryHolder_)->addWidget(categoryName_, 0, Qt::AlignVCenter);
  }

  const bool adjustment = line.kind == ReceiptLineKind::adjustment;
  const QString kindText = kit::interfaceText(adjustment ? "Adjustment" : "Product");
  detailEmpty(kindHolder_);
  kindLabel_ = nullptr;
  kindButton_ = nullptr;
  if (isEditing_) {
    kindButton_ = detailButton(kindText, adjustment ? "tag.slash" : "tag", ColorToken::accent,
                               DetailStep::caption);
    // Replaces the margins set by detailButton(), because here the button stands inside a row that
    // has margins of its own.
    kindButton_->layout()->setContentsMargins(10, 4, 10, 4);
    kindButton_->setAccessibleDescription(kit::interfaceText("Product or adjustment"));
    connect(kindButton_, &QAbstractButton::clicked, this, [this] { toggleKind(); });
    detailHolderLine(kindHolder_)->addWidget(kindButton_);
  } else {
    kindLabel_ = new KitLabel(kindText, DetailStep::body, ColorToken::ink);
    detailHolderLine(kindHolder_)->addWidget(kindLabel_);
  }
  kindNote_->setVisible(isEditing_);

  detailEmpty(productHolder_);
  productMenu_ = nullptr;
  productLabel_ = nullptr;
  productButton_ = nullptr;
  proposal_ = nullptr;
  const std::optional<std::string> productName = model_.productName(line);
  if (isEditing_) {
    productLabel_ =
        new KitLabel(productName ? QString::fromStdString(*productName)
                                 : kit::interfaceText("Link to a product"),
                     DetailStep::body, line.productID ? ColorToken::ink : ColorToken::inkSecondary);
    auto* label = new QWidget;
    auto* pieces = new QHBoxLayout(label);
    pieces->setContentsMargins(0, 0, 0, 0);
    pieces->setSpacing(6);
    pieces->addWidget(productLabel_);
    pieces->addWidget(new kit::SymbolMark("chevron.down", 10, ColorToken::inkTertiary));
    // Gets a function and not a finished list, so the entries can be made from the line as it is
    // when they are asked for.
    productMenu_ = new kit::PopUpMenuButton([this] { return productMenuEntries(); }, label);
    productMenu_->setAccessibleName(kit::interfaceText("Product"));
    productMenu_->setAccessibleDescription(productLabel_->text());
    detailHolderLine(productHolder_)->addWidget(productMenu_);
    // While editing, the menu replaces the link and the proposal, so the cases below apply to
    // reading only.
    return;
  }
  if (productName) {
    productLabel_ =
        new KitLabel(QString::fromStdString(*productName), DetailStep::body, ColorToken::ink);
    const auto saved =
        std::find_if(model_.products().begin(), model_.products().end(),
                     [&](const Product& product) { return product.id == line.productID; });
    // A product made on this sheet has no page until the sheet saves it.
    if (saved == model_.products().end()) {
      detailHolderLine(productHolder_)->addWidget(productLabel_);
      return;
    }
    productButton_ = new kit::RowButton;
    auto* pieces = new QHBoxLayout(productButton_);
    pieces->setContentsMargins(0, 0, 0, 0);
    pieces->setSpacing(8);
    // Lets clicks on the name pass through to the button; otherwise the label lying over it would
    // be the one to receive them.
    productLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    pieces->addWidget(productLabel_);
    pieces->addWidget(new kit::SymbolMark("chevron.right", 12, ColorToken::inkTertiary));
    productButton_->setAccessibleName(productLabel_->text());
    // Holds a copy of the product, because the model's list may have changed by the time of the
    // click.
    connect(productButton_, &QAbstractButton::clicked, this,
            [this, product = *saved] { openProduct(product); });
    detailHolderLine(productHolder_)->addWidget(productButton_);
    return;
  }
  const auto proposed = model_.proposals().find(line.id);
  // A proposal is shown only while the line has no product, so an answered one does not come back
  // over the choice made.
  if (!line.productID && proposed != model_.proposals().end()) {
    ReceiptItemsModel* model = &model_;
    const ProductMatch match = proposed->second;
    // The answers hold the model and a copy of the line, not the page. `line` is a reference to a
    // local value of refresh(), and capturing it by value keeps the callbacks valid after that
    // returns.
    proposal_ = new ProductProposalRow(
        match, model_.productName(match.productID),
        [model, line, id = match.productID] { model->chooseProduct(id, line); },
        [model, line] { model->declineProposal(line); }, false);
    detailHolderLine(productHolder_)->addWidget(proposal_);
    return;
  }
  productLabel_ =
      new KitLabel(kit::interfaceText("Nothing yet"), DetailStep::body, ColorToken::inkSecondary);
  detailHolderLine(productHolder_)->addWidget(productLabel_);
}

void ReceiptLineDetailView::fillCheckSection(const Line& line) {
  const std::optional<std::string> category = store_.categoryName(line.categoryID);
  checkTitle_->setText(category ? QString::fromStdString(*category)
                                : kit::interfaceText("Uncategorized"));
  detailEmpty(checkHolder_);
  // The check covers the category as a whole, so an edit to another line of the same category can
  // change what is shown here.
  const LineCategoryCheck check = lineCategoryCheck(model_, line.categoryID);
  if (check.remainder) {
    checkValue_ = new ReceiptRemainder(*check.remainder, kit::hidesAmounts(this));
  } else if (check.failure) {
    checkValue_ =
        detailNote(kit::interfaceText("Cannot be checked: {reason}", {{"reason", *check.failure}}),
                   ColorToken::caution);
    // The reason can be long; the limit makes the note wrap instead of pressing the category name
    // aside.
    checkValue_->setMaximumWidth(280);
  } else {
    checkValue_ =
        new KitLabel(kit::interfaceText("Adds up"), DetailStep::caption, ColorToken::positive);
  }
  detailHolderLine(checkHolder_)->addWidget(checkValue_);
}

// Made from the line as it is now; the commands keep a copy and act on that. "Don’t link to a
// product" appears only when there is a link to remove. The last entry opens a sheet over this
// page and therefore holds a guarded pointer to it.
std::vector<kit::MenuEntry> ReceiptLineDetailView::productMenuEntries() {
  std::vector<kit::MenuEntry> entries;
  const Line* found = line();
  if (found == nullptr) return entries;
  const Line drawn = *found;
  ReceiptItemsModel* model = &model_;
  entries.push_back(
      kit::MenuCommand{kit::interfaceText("Create product “{name}”", {{"name", drawn.rawText}}),
                       "plus", [model, drawn] { model->linkProduct(drawn.rawText, drawn); }});
  if (drawn.productID)
    entries.push_back(
        kit::MenuCommand{kit::interfaceText("Don’t link to a product"), "",
                         [model, drawn] { model->chooseProduct(std::nullopt, drawn); }});
  entries.push_back(kit::MenuSeparator{});
  entries.push_back(kit::MenuCommand{kit::interfaceText("See all products…"), "list.bullet",
                                     [self = QPointer(this)] {
                                       if (self) self->browseProducts();
                                     }});
  return entries;
}

void ReceiptLineDetailView::typeName(const QString& text) {
  const Line* found = line();
  if (found == nullptr) return;
  Line changed = *found;
  changed.rawText = text.toStdString();
  hand(std::move(changed));
}

// The field is written only when the filter changed something, since writing moves the cursor.
// setText() does not fire textEdited, so this method does not call itself. The model then gets the
// filtered text, and the redraw finds field and model equal.
void ReceiptLineDetailView::typeAmount(const QString& text) {
  const Line* found = line();
  if (found == nullptr) return;
  const std::string typed = text.toStdString();
  const std::string filtered = DecimalTyping::filtered(typed);
  if (filtered != typed) amountField_->setText(QString::fromStdString(filtered));
  Line changed = *found;
  changed.amountText = filtered;
  hand(std::move(changed));
}

void ReceiptLineDetailView::chooseCategory(const std::optional<Uuid>& categoryID) {
  const Line* found = line();
  // An empty choice is ignored, so a line keeps the category it has.
  if (found == nullptr || !categoryID) return;
  Line changed = *found;
  changed.categoryID = *categoryID;
  hand(std::move(changed));
}

void ReceiptLineDetailView::toggleKind() {
  const Line* found = line();
  if (found == nullptr) return;
  Line changed = *found;
  changed.kind = changed.kind == ReceiptLineKind::adjustment ? ReceiptLineKind::product
                                                             : ReceiptLineKind::adjustment;
  hand(std::move(changed));
}

// The amount charged stays fixed and the unit price is worked out again from it: 6.00 stepped from
// two to three items changes the price from 3.00 to 2.00. When the amount does not read, or gives
// no exact price, the line loses its unit price instead of keeping one for the old quantity.
void ReceiptLineDetailView::stepQuantity(std::int64_t quantityMilli) {
  const Line* found = line();
  if (found == nullptr) return;
  Line changed = *found;
  changed.quantityMilli = quantityMilli;
  const std::optional<Money> amount = model_.amount(*found);
  changed.unitPrice =
      amount ? ReceiptQuantityStep::exactUnitPrice(*amount, quantityMilli) : std::nullopt;
  hand(std::move(changed));
}

void ReceiptLineDetailView::browseProducts() {
  const Line* found = line();
  // A second request while the browser is open does nothing, which keeps `browser_` pointing to
  // the one on screen.
  if (browser_ || found == nullptr) return;
  const Line drawn = *found;
  ReceiptItemsModel* model = &model_;
  auto* browser = new ProductBrowser(
      model_.products(), drawn.productID,
      [model, drawn](const Uuid& id) { model->chooseProduct(id, drawn); },
      [model, drawn](const std::string& name) { model->linkProduct(name, drawn); });
  browser_ = presentProductBrowser(browser, this);
}

void ReceiptLineDetailView::openProduct(const Product& product) {
  // One product sheet at a time; the open one keeps showing the product it was opened with.
  if (productSheet_) return;
  productSheet_ = presentProductDetail(this, store_, {}, false, product, nullptr);
}

// The member holds the host of the sheet, so the browser is searched for among its children. Null
// when no browser is open.
ProductBrowser* ReceiptLineDetailView::productBrowser() const {
  return browser_ ? browser_->findChild<ProductBrowser*>() : nullptr;
}

// The edits of name, amount, category, kind and quantity leave the page here. Nothing is redrawn
// directly; that follows when the model reports the change.
void ReceiptLineDetailView::hand(Line changed) { model_.update(changed); }

}  // namespace coffer
