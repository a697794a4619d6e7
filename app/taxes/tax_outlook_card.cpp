/*
 * Shows what to set aside for taxes and lets the user assign it to a budget category. The card
 * lists the outlook's items with their total; when there is something to set aside, its action
 * opens a sheet that starts from that total. In the sheet, each change of the amount, the choice
 * or the categories runs `follow`, which refreshes the menu and the notes. `save` checks the same
 * two fields in the same order, and either points to the first that fails or asks the store to
 * assign the amount to the current month.
 */
#include "app/taxes/tax_outlook_card.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QVBoxLayout>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/categories/category_menu.h"
#include "app/kit/amount_format.h"
#include "app/kit/amount_text.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/type_ramp.h"
#include "app/model/categories_area.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/support/late_answer.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "core/taxes/tax_texts.h"

namespace coffer {

namespace tax_outlook_card {
namespace {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

// Returned without a parent; the layout it is added to gives it one.
kit::KitLabel* label(const QString& text, Step step, ColorToken token) {
  auto* label = new kit::KitLabel(text, step, token);
  label->setWordWrap(true);
  return label;
}

// Both are English interface texts, kept as keys and translated only when `save` reports the
// problem.
constexpr const char* kAmountSentence = "Type the amount to set aside.";
constexpr const char* kCategorySentence = "Choose the category.";

}  // namespace
}  // namespace tax_outlook_card

// A projection from the first few days would swing widely, so it is shown only once a quarter of
// the period has passed. The first test also guarantees that `projected` holds a value whenever
// this returns true, which `taxOutlookDetail` relies on.
bool showsTaxPace(const TaxOutlook::Item& item, const CalendarDate& today) {
  if (!item.isOpen || !item.projected || item.projected->minorUnits <= 0) return false;
  const CalendarDate first{item.year, item.firstMonth, 1};
  const YearMonth lastMonth = YearMonth::make(item.year, item.lastMonth);
  // The added 1 counts both end days: January to March 2025 is 90 days long, and 1 January is day
  // 1 of it.
  const std::int64_t length = first.days(lastMonth.lastDay()) + 1;
  const std::int64_t elapsed = first.days(today) + 1;
  // Multiplying avoids the rounding of a division. With 90 days, day 22 gives 88 and is too early,
  // while day 23 gives 92 and shows the pace. A date before the period gives zero or less and
  // fails.
  return elapsed * 4 >= length;
}

// Joins up to two parts, the pace and the due date, and puts the dot between them only when both
// are there. With neither, the text is empty and the card hides the label.
std::string taxOutlookDetail(const TaxOutlook::Item& item, const CalendarDate& today, bool hidden) {
  std::string line;
  if (showsTaxPace(item, today)) {
    line = localizedInAppLanguage("So far; at this pace, {amount} by its end",
                                  {{"amount", moneyText(*item.projected, hidden)}});
  }
  if (item.dueDate) {
    if (!line.empty()) line += " \u00b7 ";
    line += localizedInAppLanguage("Due on {date}", {{"date", fullLabel(*item.dueDate)}});
  }
  return line;
}

// The outlook is read only during construction; the card keeps its total, since the sheet may be
// opened much later.
TaxOutlookCard::TaxOutlookCard(CofferStore& store, const TaxOutlook& outlook, bool hidden,
                               QWidget* parent)
    : kit::Card(new QWidget, kit::kDefaultDensity, kit::Elevation::card, parent),
      store_(store),
      totalMoney_(outlook.total()) {
  using account_screens::ActionRow;
  using kit::ColorToken;
  using Step = kit::TypeRamp::Step;
  setObjectName(QStringLiteral("taxOutlookCard"));
  auto* column = new QVBoxLayout(content());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* heading =
      new kit::KitLabel(kit::interfaceText("To set aside"), Step::title3, ColorToken::ink);
  heading->setHeading(true);
  column->addWidget(heading);
  total_ = new kit::AmountText(totalMoney_, kit::AmountText::Size::large);
  column->addWidget(total_, 0, Qt::AlignLeft);
  column->addWidget(
      tax_outlook_card::label(kit::interfaceText("What your taxes come to so far, by your rules."),
                              Step::caption, ColorToken::inkSecondary));
  for (const TaxOutlook::Item& item : outlook.items) {
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 4, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* months = tax_outlook_card::label(
        QString::fromStdString(periodMonthsLabel(item.firstMonth, item.lastMonth, item.year)),
        Step::body, ColorToken::ink);
    auto* detail = tax_outlook_card::label(
        QString::fromStdString(taxOutlookDetail(item, store_.today(), hidden)), Step::caption,
        ColorToken::inkSecondary);
    // A hidden label takes no room in the layout, so an item without detail leaves no gap under
    // its months.
    detail->setVisible(!detail->text().isEmpty());
    texts->addWidget(months);
    texts->addWidget(detail);
    line->addLayout(texts, 1);
    auto* amount = new kit::AmountText(item.total(), kit::AmountText::Size::small);
    line->addWidget(amount, 0, Qt::AlignTop);
    column->addLayout(line);
    rows_.push_back({months, detail, amount});
  }
  // Needs at least one minor unit, such as one cent. For a zero or negative total there is no
  // action and `setAside_` stays null.
  if (totalMoney_.minorUnits >= 1) {
    setAside_ =
        new ActionRow(kit::interfaceText("Set it aside in the budget"), "tray", ColorToken::accent);
    column->addSpacing(4);
    column->addWidget(setAside_);
    connect(setAside_, &QAbstractButton::clicked, this, [this] { setAside(); });
  }
}

// The sheet is hosted on the window and not on the card, so it is closed here explicitly when the
// card goes.
TaxOutlookCard::~TaxOutlookCard() {
  if (sheet_) sheet_->reject();
}

kit::SheetHost* TaxOutlookCard::sheet() const { return sheet_.data(); }

void TaxOutlookCard::setAside() {
  // One sheet at a time: a second press does nothing while the first is there.
  if (sheet_) return;
  sheet_ = new kit::SheetHost(new TaxSetAsideSheet(store_, totalMoney_), window());
  // The sheet is not inside the card, so the card's current choice to hide amounts is passed on
  // before it is presented.
  sheet_->sheetChromeForwarding(kit::hidesAmounts(this));
  sheet_->present();
}

TaxSetAsideSheet::TaxSetAsideSheet(CofferStore& store, const Money& amount,
                                   kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent), store_(store) {
  using kit::ColorToken;
  using Step = kit::TypeRamp::Step;
  setObjectName(QStringLiteral("taxSetAsideSheet"));
  form_ = new kit::Form;
  kit::FormSection* section = form_->addSection(
      QString(),
      kit::interfaceText("It is assigned to that category this month, in Budget, where you can "
                         "change it."));
  // Builds one row, with title and control on a line and the field's note below. `note` is a
  // reference to the member pointer, so the call itself fills `amountNote_` or `categoryNote_`;
  // `follow` needs both.
  auto row = [&](const QString& title, QWidget* control, kit::MissingNote<Field>*& note,
                 Field field) {
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(20, 8, 20, 8);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    line->addWidget(new kit::KitLabel(title, Step::body, ColorToken::ink), 1, Qt::AlignVCenter);
    line->addWidget(control, 0, Qt::AlignVCenter);
    column->addLayout(line);
    note = new kit::MissingNote<Field>(field);
    column->addWidget(note);
    section->addRow(row);
    return row;
  };
  amount_ = new kit::NumberTextField(QStringLiteral("0"));
  amount_->setAlignment(Qt::AlignRight);
  amount_->setAccessibleName(kit::interfaceText("Amount"));
  amount_->setFixedWidth(160);
  // Set before `textChanged` is connected: `follow` uses the menu and the notes, which do not
  // exist yet.
  amount_->setText(QString::fromStdString(kit::editableAmountText(amount)));
  QWidget* amountRow = row(kit::interfaceText("Amount"), amount_, amountNote_, Field::amount);
  // Starts with no options, which `follow` supplies. The menu writes through `setCategoryID`, so a
  // choice also updates the notes.
  menu_ = new CategoryMenu(
      kit::Binding<std::optional<Uuid>>{[this] { return categoryID_; },
                                        [this](std::optional<Uuid> id) { setCategoryID(id); }},
      {}, store_.mostUsedCategoryIDs(), std::nullopt, std::nullopt, nullptr, "Category");
  QWidget* categoryRow = row(kit::interfaceText("Category"), menu_, categoryNote_, Field::category);
  kit::formChrome(form_);
  goesToMissing_ = std::make_unique<kit::GoesToMissing<Field>>(*form_, feedback);
  goesToMissing_->setField(Field::amount, amountRow, amount_);
  goesToMissing_->setField(Field::category, categoryRow, menu_);

  auto* stack = new kit::SheetStack(form_, this);
  stack->setTitle(kit::interfaceText("Set aside for taxes"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence::Save);
  stack->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, 420, 300);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack);
  setTabOrder(amount_, menu_);
  setTabOrder(menu_, cancel_);
  setTabOrder(cancel_, save_);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  connect(amount_, &QLineEdit::returnPressed, this, [this] { save(); });
  connect(amount_, &QLineEdit::textChanged, this, [this] { follow(); });
  // Categories can change while the sheet is open, and the menu's options are a copy that has to
  // be filled again.
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this, [this] { follow(); });
  // The first run fills the menu; it must come after both rows have been built.
  follow();
}

TaxSetAsideSheet::~TaxSetAsideSheet() = default;

// Falls back to the euro while the store has no environment, so the typed text can still be
// parsed.
CurrencyCode TaxSetAsideSheet::currency() const {
  return store_.environment() ? store_.environment()->baseCurrency : CurrencyCode::eur();
}

void TaxSetAsideSheet::setCategoryID(std::optional<Uuid> id) {
  categoryID_ = std::move(id);
  follow();
}

kit::MissingNote<TaxSetAsideField>* TaxSetAsideSheet::note(Field field) const {
  return field == Field::amount ? amountNote_ : categoryNote_;
}

// Gives an amount only when it is above zero; unreadable text, zero and negative amounts all count
// as missing. `follow` and `save` both ask here, so they can't disagree about the field.
std::optional<Money> TaxSetAsideSheet::typed() const {
  try {
    Money money =
        parsingMoney(amount_->text().toStdString(), currency(), interfaceDecimalSeparator(), true);
    if (money.minorUnits <= 0) return std::nullopt;
    return money;
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

// Offers only expense categories, in the store's order. It may run at any time after construction,
// as it changes neither the amount nor the choice.
void TaxSetAsideSheet::follow() {
  std::vector<Category> expenses;
  for (const Category& category : store_.categories()) {
    if (category.kind == CategoryKind::expense) expenses.push_back(category);
  }
  menu_->setOptions(std::move(expenses));
  menu_->setMostUsed(store_.mostUsedCategoryIDs());
  menu_->refresh();
  // A note stays while its field still fails.
  std::optional<Field> still;
  // Names at most one failing field, the amount before the category, matching the order in `save`.
  if (!typed()) {
    still = Field::amount;
  } else if (!categoryID_) {
    still = Field::category;
  }
  // Both notes get the same two values; each knows its own field from its construction.
  amountNote_->follow(missing_, still);
  categoryNote_->follow(missing_, still);
}

QFuture<void> TaxSetAsideSheet::save() {
  const std::optional<Money> amount = typed();
  std::optional<std::pair<Field, const char*>> problem;
  if (!amount) {
    problem.emplace(Field::amount, tax_outlook_card::kAmountSentence);
  } else if (!categoryID_) {
    problem.emplace(Field::category, tax_outlook_card::kCategorySentence);
  }
  // With "0" typed and no category chosen, only the amount is reported; the category's turn comes
  // at the next save. The notes are updated before the form is led to the field, and the store is
  // not called.
  if (problem) {
    missing_ = MissingField<Field>::after(missing_, problem->first,
                                          localizedInAppLanguage(problem->second));
    follow();
    goesToMissing_->update(missing_);
    return QtFuture::makeReadyFuture();
  }
  // The month is taken when saving, not when the sheet was opened, so a sheet left open past
  // midnight on the last day assigns to the new month.
  const CalendarDate today = store_.today();
  return deliverTo(this, store_.taxes().setAside(*amount, *categoryID_, {today.year, today.month}),
                   [this](bool stored) {
                     // If nothing was stored the sheet stays open with the entries kept, so the
                     // user can try again.
                     if (stored) kit::dismissSheet(this);
                   });
}

}  // namespace coffer
