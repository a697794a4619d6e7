/*
 * Shows the staged lines of a receipt with their totals, category sums, an undecided date and
 * half-read rows, and lets the user correct them. build() makes the lasting widgets once;
 * refresh() then brings them up to date whenever the intake model or the categories area reports a
 * change. Handlers write to the model and draw nothing themselves, so what the user does comes
 * back to the screen through the model's changed signal. The category, day and unread sections
 * remember what they last drew and rebuild their rows only when that differs. Corrections, new
 * items and missing prices are entered in sheets, whose callbacks also write to the model.
 */
#include "app/receipts/receipt_items_step.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "app/kit/amount_keypad.h"
#include "app/kit/amount_text.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/kit/transaction_row_item.h"
#include "app/kit/type_ramp.h"
#include "app/model/categories_area.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/receipts/receipt_line_correction_sheet.h"
#include "app/receipts/receipt_new_category_button.h"
#include "app/receipts/staged_line_list.h"
#include "core/support/interface_texts.h"
#include "core/support/linux_wording.h"

namespace coffer {

namespace {

using kit::ColorToken;
using kit::KitLabel;
using ItemsStepStep = kit::TypeRamp::Step;
using Observed = ReceiptIntakeModel::Observed;

// The layout installs itself on the row, which then owns it; the returned pointer is just for
// adding the pieces. Callers rely on these margins to line up with the notes, which use the same
// 20 and 10.
QHBoxLayout* itemsRowLine(QWidget* row, int spacing = 8) {
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, 10, 20, 10);
  line->setSpacing(spacing);
  return line;
}

// A labelled row: the title, room, the content.
QWidget* itemsLabelledRow(const QString& title, QWidget* content) {
  auto* row = new QWidget;
  QHBoxLayout* line = itemsRowLine(row, 12);
  line->addWidget(new KitLabel(title, ItemsStepStep::body, ColorToken::ink), 1, Qt::AlignVCenter);
  line->addWidget(content, 0, Qt::AlignVCenter);
  return row;
}

// A row that is one button: the symbol and the title in the accent.
kit::RowButton* itemsAction(const QString& title, const char* symbol) {
  auto* button = new kit::RowButton;
  // The title is drawn by a child label and never set as the button's own text, so a screen reader
  // needs the name given here.
  button->setAccessibleName(title);
  QHBoxLayout* line = itemsRowLine(button);
  line->addWidget(new kit::SymbolMark(symbol, 16, ColorToken::accent), 0, Qt::AlignVCenter);
  auto* label = new KitLabel(title, ItemsStepStep::body, ColorToken::accent);
  label->setWordWrap(true);
  line->addWidget(label, 1, Qt::AlignVCenter);
  return button;
}

kit::KitLabel* itemsNote(const QString& text, ColorToken token) {
  auto* label = new KitLabel(text, ItemsStepStep::caption, token);
  label->setWordWrap(true);
  label->setContentsMargins(20, 10, 20, 10);
  return label;
}

// Removes just the rows listed in `rows`, so rows that build() put in the same section stay. The
// list is emptied at the end because its pointers are about to dangle.
void dropRows(kit::FormSection* section, std::vector<QWidget*>& rows) {
  for (QWidget* row : rows) {
    section->takeRow(row);
    row->hide();
    // Deletion waits for the event loop because a redraw can start inside the click of a button in
    // one of these rows; deleting it at once would destroy the sender during its own signal. Until
    // then the row is hidden.
    row->deleteLater();
  }
  rows.clear();
}

}  // namespace

ReceiptItemsStep::ReceiptItemsStep(CofferStore& store, ReceiptIntakeModel& model, QWidget* parent)
    : QWidget(parent), store_(store), model_(model) {
  // The widgets must exist before either signal is connected, since refresh() uses them without
  // null checks.
  build();
  connect(&model_, &ReceiptIntakeModel::changed, this, [this](Observed field) {
    // These fields can change what the category rows should show while the totals stay equal.
    // Raising the counter makes the pair that showCategories() compares differ, which forces a
    // redraw.
    if (field == Observed::chosenCategories || field == Observed::products ||
        field == Observed::invented)
      ++generation_;
    refresh();
  });
  // A changed name, symbol or colour of a category leaves the model's totals as they were, so it
  // too has to raise the counter.
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this, [this] {
    ++generation_;
    refresh();
  });
  refresh();
}

ReceiptItemsStep::~ReceiptItemsStep() {
  // A sheet that is already gone reads as null through its QPointer and is skipped. The pointers
  // are copied into the list, so closing a sheet cannot disturb the loop.
  for (const QPointer<kit::SheetHost>& sheet : {correction_, newItem_, pricing_}) {
    if (sheet) sheet->close();
  }
}

kit::SheetHost* ReceiptItemsStep::correctionSheet() const { return correction_; }
kit::SheetHost* ReceiptItemsStep::newItemSheet() const { return newItem_; }
kit::SheetHost* ReceiptItemsStep::pricingSheet() const { return pricing_; }

// Called once, from the constructor. The order of the addSection() calls is the order on screen,
// so sections that start without rows are still created in their place.
void ReceiptItemsStep::build() {
  form_ = new kit::Form;

  // The totals.
  kit::FormSection* totals = form_->addSection();
  itemsTotal_ = new kit::AmountText(model_.itemsTotal(), kit::AmountText::Size::small);
  totals->addRow(itemsLabelledRow(kit::interfaceText("Items add up to"), itemsTotal_));
  auto* receiptContent = new QWidget;
  auto* receiptLine = new QHBoxLayout(receiptContent);
  receiptLine->setContentsMargins(0, 0, 0, 0);
  receiptLine->setSpacing(4);
  warning_ = new kit::SymbolMark("exclamationmark.triangle", 14, ColorToken::caution);
  receiptLine->addWidget(warning_, 0, Qt::AlignVCenter);
  // The items' total is only a starting value, as the widget needs some amount and a receipt may
  // state none. showTotals() then sets the stated total or hides the row.
  receiptTotal_ = new kit::AmountText(model_.itemsTotal(), kit::AmountText::Size::small);
  receiptLine->addWidget(receiptTotal_, 0, Qt::AlignVCenter);
  receiptTotalRow_ = itemsLabelledRow(kit::interfaceText("Receipt total"), receiptContent);
  totals->addRow(receiptTotalRow_);
  mismatch_ = itemsNote(
      kit::interfaceText("The items don’t match the receipt total. Check each against the "
                         "receipt, add what’s missing, or settle the difference below."),
      ColorToken::caution);
  totals->addRow(mismatch_);
  addDifference_ =
      itemsAction(kit::interfaceText("Add the difference as an item"), "plus.forwardslash.minus");
  totals->addRow(addDifference_);
  useItemsTotal_ =
      itemsAction(kit::interfaceText("Use the items’ total as the receipt total"), "equal.circle");
  totals->addRow(useItemsTotal_);
  // Starts empty because its wording names two currencies; showTotals() fills it in when the
  // receipt prints another one.
  currencyNote_ = itemsNote(QString(), ColorToken::caution);
  totals->addRow(currencyNote_);
  readShortNote_ = itemsNote(
      kit::interfaceText("This receipt took too long to read, so it was not read whole: lines or "
                         "the total may be missing. Check them against the receipt."),
      ColorToken::caution);
  totals->addRow(readShortNote_);
  severalNote_ = itemsNote(
      kit::interfaceText("This photo seems to hold more than one receipt, so its total is not "
                         "sure. Check the lines and the total against the receipt, or scan each "
                         "receipt on its own."),
      ColorToken::caution);
  totals->addRow(severalNote_);
  connect(addDifference_, &QAbstractButton::clicked, this,
          [this] { model_.addDifference(localizedInAppLanguage("Difference")); });
  connect(useItemsTotal_, &QAbstractButton::clicked, this, [this] { model_.useItemsTotal(); });

  // By category.
  categorySection_ = form_->addSection(
      kit::interfaceText("By category"),
      kit::interfaceText(wordedForLinux("Each item goes in the category shown under it. Tap it to "
                                        "move the item; the amounts above follow.")));
  changeCategories_ = itemsAction(kit::interfaceText("Change the categories"), "square.grid.2x2");
  categorySection_->addRow(changeCategories_);
  newCategory_ =
      new ReceiptNewCategoryButton(store_, [this](const Uuid& id) { model_.addCategory(id); });
  categorySection_->addRow(newCategory_);
  // Only the model's phase changes here; this widget does not switch views itself.
  connect(changeCategories_, &QAbstractButton::clicked, this,
          [this] { model_.setPhase(ReceiptIntakeModel::Phase::categories()); });

  // This section and the next get their rows from showDay() and showUnread(), which also hide them
  // when there is nothing to ask or list.
  daySection_ = form_->addSection(kit::interfaceText("Which day?"));
  unreadSection_ = form_->addSection(
      kit::interfaceText("Lines that couldn’t be read"),
      kit::interfaceText("These are on the receipt but only half could be read: a price with no "
                         "name, or a name with no price. Add the ones you want and fix them."));

  linesSection_ = form_->addSection(kit::interfaceText("Lines"));
  // The list is handed the model itself, and refresh() does not touch it. It calls back here for
  // two things: opening the sheet for a part of a line, and removing the line at an offset.
  lineList_ = new StagedLineList(
      store_, model_,
      [this](const StagedReceiptLine& line, const StagedReceiptLine::Part& part) {
        editPrice(line, part);
      },
      [this](std::size_t offset) { removeLineAt(offset); });
  linesSection_->addRow(lineList_);
  addItem_ = itemsAction(kit::interfaceText("Add an item"), "plus");
  linesSection_->addRow(addItem_);
  connect(addItem_, &QAbstractButton::clicked, this, [this] { addItem(); });

  form_->addSection()->addRow(itemsNote(
      kit::interfaceText("Read from the photo, which is not kept. Items linked to a product are "
                         "remembered for this shop and go straight through next time."),
      ColorToken::inkSecondary));
  kit::formChrome(form_);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(form_);
}

void ReceiptItemsStep::refresh() {
  showTotals();
  showCategories();
  showDay();
  showUnread();
}

// Keeps no record of what it last drew, unlike the other show methods: it creates no widgets and
// only sets values and visibility on those from build(), so it can run on every change.
void ReceiptItemsStep::showTotals() {
  itemsTotal_->setMoney(model_.itemsTotal());
  const std::optional<Money> stated = model_.statedTotal();
  const bool disagree = model_.totalsDiffer();
  receiptTotalRow_->setVisible(stated.has_value());
  if (stated) receiptTotal_->setMoney(*stated);
  warning_->setVisible(disagree);
  mismatch_->setVisible(disagree);
  // Needs more than a disagreement: without a difference to book there is no item to add. Taking
  // over the items' total needs no such amount, so that button follows the disagreement alone.
  addDifference_->setVisible(disagree && model_.difference().has_value());
  useItemsTotal_->setVisible(disagree);
  readShortNote_->setVisible(model_.readShort());
  severalNote_->setVisible(model_.severalReceipts());
  const std::optional<std::string> printed = model_.otherPrintedCurrency();
  currencyNote_->setVisible(printed.has_value());
  if (printed) {
    currencyNote_->setText(kit::interfaceText(
        "The receipt shows {printed} and the amounts are in {code}. If you paid in another "
        "currency, choose an account in it: the amounts move to it as they were read, with no "
        "conversion.",
        {{"printed", *printed}, {"code", model_.currency().code()}}));
  }
}

void ReceiptItemsStep::showCategories() {
  // The amounts alone are not enough to compare. If a category is renamed while its sum stays at
  // 12.50, the totals are equal but the counter has gone from, say, 3 to 4, so the rows are drawn
  // again.
  auto drawn = std::make_pair(model_.categoryTotals(), generation_);
  if (drawnTotals_ == drawn) return;
  drawnTotals_ = std::move(drawn);
  dropRows(categorySection_, categoryRowWidgets_);
  // These entries point to labels inside the rows just dropped, so both lists must be cleared
  // together.
  categoryRows_.clear();
  categorySection_->setVisible(!model_.chosenCategories().empty());
  // The snapshot is already stored and the old rows are gone by now, so leaving early is
  // consistent. When categories are chosen later, the raised counter gets past the comparison
  // above.
  if (model_.chosenCategories().empty()) return;
  const std::vector<Category> options = store_.receipts().receiptCategoryOptions();
  const kit::KitAppearance appearance = kit::appearanceFor(this);
  int index = 0;
  for (const ReceiptIntakeModel::CategoryAmount& entry : drawnTotals_->first) {
    // Stays in use when the category is not among the options the store offers.
    std::string symbol = "circle.fill";
    for (const Category& option : options) {
      if (option.id == entry.categoryID) symbol = option.symbolName;
    }
    auto* row = new QWidget;
    QHBoxLayout* line = itemsRowLine(row, 12);
    line->addWidget(
        new kit::CategoryIconCircle(
            symbol, resolvedKitColor(store_.categoryColor(entry.categoryID), appearance), true,
            kit::Density::compact),
        0, Qt::AlignVCenter);
    const std::optional<std::string> name = store_.categoryName(entry.categoryID);
    CategoryRow shown{.categoryID = entry.categoryID};
    shown.title =
        new KitLabel(name ? QString::fromStdString(*name) : kit::interfaceText("Uncategorized"),
                     ItemsStepStep::body, ColorToken::ink);
    line->addWidget(shown.title, 1, Qt::AlignVCenter);
    shown.amount = new kit::AmountText(entry.amount, kit::AmountText::Size::small);
    line->addWidget(shown.amount, 0, Qt::AlignVCenter);
    // Inserted from the top so that the two buttons from build() stay last: two categories go in
    // at 0 and 1, and the buttons follow them.
    categorySection_->insertRow(index++, row);
    categoryRowWidgets_.push_back(row);
    categoryRows_.push_back(shown);
  }
}

// Asks for the day only while the model has no date but does have alternatives; once a date is
// set, the next redraw drops the choices and hides the section.
void ReceiptItemsStep::showDay() {
  auto drawn = std::make_pair(model_.date(), model_.dateAlternatives());
  if (drawnDay_ == drawn) return;
  drawnDay_ = std::move(drawn);
  dropRows(daySection_, dayWidgets_);
  dayChoices_.clear();
  const bool asks = !model_.date() && !model_.dateAlternatives().empty();
  daySection_->setVisible(asks);
  if (!asks) return;
  // Draws one choice and records it twice: in dayWidgets_ for the next dropRows(), and in
  // dayChoices_, which leaves out the note. The click handler copies the date, since the loop's
  // variable is gone by the time of a click.
  const auto choice = [this](const QString& title, std::optional<CalendarDate> date) {
    auto* button = new kit::RowButton;
    button->setAccessibleName(title);
    button->setCheckable(true);
    button->setChecked(model_.date() == date);
    QHBoxLayout* line = itemsRowLine(button);
    line->addWidget(new KitLabel(title, ItemsStepStep::body, ColorToken::ink), 1, Qt::AlignVCenter);
    auto* check = new kit::SymbolMark("checkmark", 14, ColorToken::accent);
    check->setVisible(model_.date() == date);
    line->addWidget(check, 0, Qt::AlignVCenter);
    connect(button, &QAbstractButton::clicked, this, [this, date] { model_.setDate(date); });
    daySection_->addRow(button);
    dayWidgets_.push_back(button);
    dayChoices_.push_back(button);
  };
  // "Today" stands for no date. As the section is drawn only while the model has none, this choice
  // starts ticked and the dated ones do not: with two alternatives, three buttons appear and the
  // first carries the checkmark.
  choice(kit::interfaceText("Today"), std::nullopt);
  for (const CalendarDate& date : model_.dateAlternatives()) {
    choice(QString::fromStdString(fullLabel(date)), date);
  }
  auto* note = itemsNote(kit::interfaceText("This date could mean two days. Choose the right one."),
                         ColorToken::inkSecondary);
  daySection_->addRow(note);
  dayWidgets_.push_back(note);
}

// A row with an amount can be taken as an item in one tap; a row without one must get its price
// from the keypad first. The button's title and its handler both depend on that same test and have
// to stay in step.
void ReceiptItemsStep::showUnread() {
  std::vector<ReceiptIntakeModel::UnreadRow> rows = model_.unreadRows();
  if (drawnUnread_ == rows) return;
  drawnUnread_ = rows;
  dropRows(unreadSection_, unreadWidgets_);
  unreadRows_.clear();
  unreadSection_->setVisible(!rows.empty());
  for (const ReceiptIntakeModel::UnreadRow& entry : rows) {
    auto* row = new QWidget;
    QHBoxLayout* line = itemsRowLine(row);
    UnreadRowPieces pieces;
    pieces.text = entry.row.text.empty()
                      ? new KitLabel(kit::interfaceText("No text read"), ItemsStepStep::body,
                                     ColorToken::inkSecondary)
                      : new KitLabel(QString::fromStdString(entry.row.text), ItemsStepStep::body,
                                     ColorToken::ink);
    pieces.text->setWordWrap(true);
    line->addWidget(pieces.text, 1, Qt::AlignVCenter);
    const QString title = entry.row.amount ? kit::interfaceText("Add as an item")
                                           : kit::interfaceText("Add and enter price");
    if (entry.row.amount) {
      line->addWidget(new kit::AmountText(*entry.row.amount, kit::AmountText::Size::small), 0,
                      Qt::AlignVCenter);
    }
    pieces.add = new kit::RowButton;
    pieces.add->setAccessibleName(title);
    QHBoxLayout* buttonLine = itemsRowLine(pieces.add);
    // The surrounding row already has the full margins. With the helper's own, the title would end
    // 40 from the row's right edge instead of 24.
    buttonLine->setContentsMargins(4, 0, 4, 0);
    buttonLine->addWidget(new KitLabel(title, ItemsStepStep::body, ColorToken::accent));
    line->addWidget(pieces.add, 0, Qt::AlignVCenter);
    // Copied because `entry` refers into the local list, which is gone before the button can be
    // clicked.
    const Uuid paperID = entry.paperID;
    const std::size_t index = entry.index;
    if (entry.row.amount) {
      connect(pieces.add, &QAbstractButton::clicked, this, [this, paperID, index] {
        // No price is passed, as the row brings its own amount.
        model_.takeUnreadRow(paperID, static_cast<std::ptrdiff_t>(index), std::nullopt);
      });
    } else {
      connect(pieces.add, &QAbstractButton::clicked, this,
              [this, paperID, index] { priceUnread(paperID, index); });
    }
    unreadSection_->addRow(row);
    unreadWidgets_.push_back(row);
    unreadRows_.push_back(pieces);
  }
}

void ReceiptItemsStep::removeLineAt(std::size_t offset) { model_.deleteLines({offset}); }

// Opens the sheet for one part of a line, with one callback to delete the part and one to apply
// the correction. Both hold copies of the line and the part's id, so they do not depend on the
// references passed in.
void ReceiptItemsStep::editPrice(const StagedReceiptLine& line,
                                 const StagedReceiptLine::Part& part) {
  // Closed before correction_ is overwritten below; afterwards the old sheet could no longer be
  // reached from here.
  if (correction_) correction_->close();
  // The sheet's callbacks capture the model and not this widget, so the model has to outlive the
  // sheet.
  ReceiptIntakeModel* model = &model_;
  const Uuid partID = part.id;
  auto* sheet = new ReceiptLineCorrectionSheet(
      part, [model, partID, line] { model->deletePart(partID, line); },
      [model, partID, line](const ReceiptLineCorrection& correction) {
        model->applyCorrection(correction, partID, line);
      });
  correction_ = presentReceiptLineCorrection(this, sheet);
}

void ReceiptItemsStep::addItem() {
  // A new-item sheet that is already open stays as it is and the call does nothing, whereas
  // editPrice() and priceUnread() replace theirs because they may be meant for another line.
  if (newItem_) return;
  ReceiptIntakeModel* model = &model_;
  auto* sheet = new ReceiptLineCorrectionSheet(
      model_.currency(),
      [model](const ReceiptLineCorrection& correction) { model->addLine(correction); });
  newItem_ = presentReceiptLineCorrection(this, sheet);
}

// Asks for the missing price in the model's currency, then takes the row with it. The row is found
// again by paper and index when the price arrives, not held by pointer.
void ReceiptItemsStep::priceUnread(const Uuid& paperID, std::size_t index) {
  if (pricing_) pricing_->close();
  ReceiptIntakeModel* model = &model_;
  pricing_ = kit::presentAmountKeypad(
      this, model_.currency(), QString(),
      [model, paperID, index](const Money& price) {
        model->takeUnreadRow(paperID, static_cast<std::ptrdiff_t>(index), price);
      },
      kit::kDefaultDensity, kit::hidesAmounts(this));
}

}  // namespace coffer
