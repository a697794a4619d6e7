/*
 * Turns one period of a tax year into what the sheet shows: free functions pick the amount, the
 * explanation rows, the source categories and the ledger filter, and the constructor lays their
 * results out once. They all find their data through the item's period number, so that number must
 * be valid for the year passed in. The sheet works on its own copy of the year, and nothing it
 * shows is recomputed after construction. Saving and forgetting a payment meet in `record`, which
 * hands the change to the store and closes the sheet only when the store reports success.
 */
#include "app/taxes/tax_figure_sheet.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <set>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/amount_text.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/support/late_answer.h"
#include "app/taxes/tax_texts.h"
#include "core/dates/calendar_date.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "core/taxes/tax_texts.h"

namespace coffer {

namespace tax_figure_sheet {
namespace {

using account_screens::ActionRow;
using kit::ColorToken;
using Step = kit::TypeRamp::Step;

// Periods are numbered from 1 and the vector from 0, so period 3 reads index 2. `at` throws for a
// number the year lacks; period 0 becomes a huge index after the cast and throws too. The
// reference points into `year`, which must outlive it.
const TaxYear::Period& periodOf(const TaxYear& year, const TaxFigureItem& item) {
  return year.periods.at(static_cast<std::size_t>(item.period - 1));
}

// Relies on the instalments standing in the same order as the periods, so that one number finds
// both. A year with fewer instalments than periods throws here for the later ones.
const TaxYear::Instalment& instalmentOf(const TaxYear& year, const TaxFigureItem& item) {
  return year.instalments.at(static_cast<std::size_t>(item.period - 1));
}

// Puts the minus sign in the text only; the amount passed in is left as it is. The sign stays
// visible when the amount is hidden.
std::string subtracted(const Money& amount, bool hidden) {
  return "\u2212 " + moneyText(amount, hidden);
}

// `key` is the English interface text and is looked up here, so callers pass literals. Labels with
// a placeholder such as {rate} can't go through this helper and are built in place.
TaxFigureRow row(std::string_view key, std::string value, bool strong = false) {
  return {localizedInAppLanguage(key), std::move(value), strong};
}

// Appends to `rows`, so the caller adds its total afterwards to have it last. A period without
// lines adds nothing and leaves the total alone in the list.
void vatLineRows(const std::vector<TaxYear::VATLine>& lines, bool hidden,
                 std::vector<TaxFigureRow>& rows) {
  for (const TaxYear::VATLine& line : lines) {
    rows.push_back({vatLineText(line, hidden), moneyText(line.vat, hidden), false});
  }
}

// Lists the steps in the order of the sum, from the base down to what is to be paid. Every value
// is read from the instalment and none is calculated here, so a change to the tax rules'
// arithmetic must be matched by these steps or the explanation no longer fits the result. Rules
// without an instalment give an empty list.
std::vector<TaxFigureRow> instalmentRows(const TaxYear& year, const TaxYear::Instalment& i,
                                         bool hidden) {
  std::vector<TaxFigureRow> rows;
  switch (year.rules.instalment) {
    case TaxRules::Instalment::none:
      break;
    case TaxRules::Instalment::netSoFar:
      rows.push_back(row("Net income so far", moneyText(i.base, hidden)));
      // The step is left out when there is no deduction, so the list does not show a subtraction
      // of zero.
      if (i.deduction.minorUnits > 0) {
        rows.push_back(row("Flat deduction", subtracted(i.deduction, hidden)));
      }
      rows.push_back({localizedInAppLanguage("{rate} of the rest", {{"rate", rateText(i.rate)}}),
                      moneyText(i.due, hidden), false});
      rows.push_back(row("Withheld so far", subtracted(i.withheld, hidden)));
      rows.push_back(row("Paid earlier this year", subtracted(i.paidBefore, hidden)));
      rows.push_back(row("To pay", moneyText(i.amount, hidden), true));
      // What was recorded comes after the calculated amount and does not replace it, so both can
      // be compared. It is optional and read only when present.
      if (i.recorded) rows.push_back(row("What you paid", moneyText(*i.recorded, hidden), true));
      break;
    case TaxRules::Instalment::periodIncome:
      rows.push_back(row("Income of the period", moneyText(i.base, hidden)));
      rows.push_back({localizedInAppLanguage("{rate} of it", {{"rate", rateText(i.rate)}}),
                      moneyText(i.due, hidden), false});
      rows.push_back(row("Withheld in the period", subtracted(i.withheld, hidden)));
      rows.push_back(row("To pay", moneyText(i.amount, hidden), true));
      break;
  }
  return rows;
}

// The label has no parent yet; it gets one when the layout it is added to is set on a widget.
// Wrapping lets long translations grow downwards instead of widening the sheet.
kit::KitLabel* label(const QString& text, Step step, ColorToken token) {
  auto* label = new kit::KitLabel(text, step, token);
  label->setWordWrap(true);
  return label;
}

// Setting the layout on the new widget also makes that widget the parent of everything already in
// the layout. The layout must therefore not belong to another widget or layout when it is passed
// in.
QWidget* padded(QLayout* layout) {
  auto* row = new QWidget;
  layout->setContentsMargins(20, 10, 20, 10);
  row->setLayout(layout);
  return row;
}

}  // namespace
}  // namespace tax_figure_sheet

// Looks the period up before the switch, so an invalid period throws whatever the figure. For the
// instalment this is the calculated amount, even when a different payment has been recorded.
Money taxFigureAmount(const TaxYear& year, const TaxFigureItem& item) {
  const TaxYear::Period& p = tax_figure_sheet::periodOf(year, item);
  switch (item.figure) {
    case TaxFigure::vatCharged:
      return p.vatCharged;
    case TaxFigure::vatDeductible:
      return p.vatDeductible;
    case TaxFigure::vatResult:
      return p.vatResult();
    case TaxFigure::income:
      return p.incomeBase;
    case TaxFigure::expenses:
      return p.expenseBase;
    case TaxFigure::withheld:
      return p.withheld;
    case TaxFigure::instalment:
      return tax_figure_sheet::instalmentOf(year, item).amount;
  }
  // Reached only by a value outside the enumeration, since each named case returns above.
  return p.vatCharged;
}

// The last row of the VAT figures and of the single totals repeats the value `taxFigureAmount`
// gives, so the explanation ends on the amount at the top of the sheet. A new figure needs a case
// in both functions and in `taxFigureSources`.
std::vector<TaxFigureRow> taxFigureRows(const TaxYear& year, const TaxFigureItem& item,
                                        bool hidden) {
  using tax_figure_sheet::row;
  const TaxYear::Period& p = tax_figure_sheet::periodOf(year, item);
  std::vector<TaxFigureRow> rows;
  switch (item.figure) {
    case TaxFigure::vatCharged:
      tax_figure_sheet::vatLineRows(p.charged, hidden, rows);
      rows.push_back(row("Total", moneyText(p.vatCharged, hidden), true));
      break;
    case TaxFigure::vatDeductible:
      tax_figure_sheet::vatLineRows(p.deductible, hidden, rows);
      rows.push_back(row("Total", moneyText(p.vatDeductible, hidden), true));
      break;
    case TaxFigure::vatResult:
      rows.push_back(row("VAT charged", moneyText(p.vatCharged, hidden)));
      rows.push_back(row("VAT deductible", tax_figure_sheet::subtracted(p.vatDeductible, hidden)));
      rows.push_back(row("VAT of the period", moneyText(p.vatResult(), hidden), true));
      break;
    // These three have no steps to show, only their total; the categories behind it come from
    // `taxFigureSources`.
    case TaxFigure::income:
    case TaxFigure::expenses:
    case TaxFigure::withheld:
      rows.push_back(row("Total", moneyText(taxFigureAmount(year, item), hidden), true));
      break;
    case TaxFigure::instalment:
      rows = tax_figure_sheet::instalmentRows(year, tax_figure_sheet::instalmentOf(year, item),
                                              hidden);
      break;
  }
  return rows;
}

std::vector<TaxFigureSource> taxFigureSources(const TaxYear& year, const TaxFigureItem& item) {
  std::vector<TaxFigureSource> sources;
  for (const TaxYear::Contribution& c : tax_figure_sheet::periodOf(year, item).contributions) {
    switch (item.figure) {
      case TaxFigure::vatCharged:
        if (c.isIncome) sources.push_back({c, c.vat});
        break;
      case TaxFigure::vatDeductible:
        if (!c.isIncome) sources.push_back({c, c.vat});
        break;
      // Both sides count here, as for the instalment below; the "Received" or "Paid" of the detail
      // line tells them apart.
      case TaxFigure::vatResult:
        sources.push_back({c, c.vat});
        break;
      case TaxFigure::income:
        if (c.isIncome) sources.push_back({c, c.base});
        break;
      case TaxFigure::expenses:
        if (!c.isIncome) sources.push_back({c, c.base});
        break;
      case TaxFigure::withheld:
        if (c.isIncome) sources.push_back({c, c.withheld});
        break;
      case TaxFigure::instalment:
        sources.push_back({c, c.base});
        break;
    }
  }
  return sources;
}

// Shows the full amount paid, not the base or VAT that the row's own amount shows. Only the amount
// follows `hidden`; the rate is always readable.
std::string taxSourceDetail(const TaxYear::Contribution& c, bool hidden) {
  return localizedInAppLanguage(
      c.isIncome ? "Received {amount} \u00b7 VAT {rate}" : "Paid {amount} \u00b7 VAT {rate}",
      {{"amount", moneyText(c.paid, hidden)}, {"rate", rateText(c.vatRate)}});
}

// Runs from the first day of the first month to the last day of the last, so January to March 2025
// gives 1 January to 31 March. `lastDay` settles the month's length, leap years included. Without
// sources no category is added, and the sheet offers its button only when there are some.
TransactionFilter taxFigureFilter(const TaxYear& year, const TaxFigureItem& item) {
  const TaxYear::Period& p = tax_figure_sheet::periodOf(year, item);
  TransactionFilter filter;
  filter.dates = DateWindow::between(CalendarDate{year.year, p.firstMonth, 1},
                                     YearMonth::make(year.year, p.lastMonth).lastDay());
  for (const TaxFigureSource& source : taxFigureSources(year, item)) {
    filter.categoryIDs.insert(source.contribution.categoryID);
  }
  return filter;
}

TaxFigureSheet::TaxFigureSheet(CofferStore& store, TaxYear year, TaxFigureItem item,
                               Navigator* navigator, bool hidesAmounts, QWidget* parent)
    : QWidget(parent),
      store_(store),
      year_(std::move(year)),
      item_(item),
      navigator_(navigator),
      hidesAmounts_(hidesAmounts) {
  using account_screens::ActionRow;
  using kit::ColorToken;
  using Step = kit::TypeRamp::Step;
  setObjectName(QStringLiteral("taxFigureSheet"));
  // Reads the member, not the parameter, which the initialiser list has moved from. The reference
  // stays good because `year_` belongs to the sheet.
  const TaxYear::Period& period = tax_figure_sheet::periodOf(year_, item_);
  form_ = new kit::Form;

  kit::FormSection* figure = form_->addSection();
  auto* figureLine = new QHBoxLayout;
  periodLabel_ = tax_figure_sheet::label(
      QString::fromStdString(periodMonthsLabel(period.firstMonth, period.lastMonth, year_.year)),
      Step::body, ColorToken::ink);
  figureLine->addWidget(periodLabel_, 1, Qt::AlignVCenter);
  amount_ = new kit::AmountText(taxFigureAmount(year_, item_), kit::AmountText::Size::large,
                                item_.figure == TaxFigure::vatResult, false);
  figureLine->addWidget(amount_, 0, Qt::AlignVCenter);
  figure->addRow(tax_figure_sheet::padded(figureLine));

  rowsSection_ = form_->addSection(kit::interfaceText("How it is worked out"));
  // The values become plain text here, already hidden or not, so they keep the state given at
  // construction.
  for (const TaxFigureRow& row : taxFigureRows(year_, item_, hidesAmounts_)) {
    const Step step = row.strong ? Step::bodyStrong : Step::body;
    auto* line = new QHBoxLayout;
    auto* name = tax_figure_sheet::label(QString::fromStdString(row.label), step, ColorToken::ink);
    auto* value = new kit::KitLabel(QString::fromStdString(row.value), step, ColorToken::ink);
    line->addWidget(name, 1, Qt::AlignVCenter);
    line->addWidget(value, 0, Qt::AlignVCenter);
    rowsSection_->addRow(tax_figure_sheet::padded(line));
    rowLabels_.emplace_back(name, value);
  }

  // Without an instalment rule there is nothing to pay on account, so the payment widgets are not
  // created and their pointers stay null.
  if (item_.figure == TaxFigure::instalment &&
      year_.rules.instalment != TaxRules::Instalment::none) {
    addPaymentSection(tax_figure_sheet::instalmentOf(year_, item_));
  }

  const std::vector<TaxFigureSource> sources = taxFigureSources(year_, item_);
  // With no sources the section and its button are left out together, and both pointers stay null.
  if (!sources.empty()) {
    sourcesSection_ = form_->addSection(
        kit::interfaceText("Where it comes from"),
        kit::interfaceText("Transactions are listed by their own date; one with an invoice date "
                           "counts in its invoice\u2019s period."));
    for (const TaxFigureSource& source : sources) {
      auto* line = new QHBoxLayout;
      auto* texts = new QVBoxLayout;
      texts->setSpacing(2);
      auto* name = tax_figure_sheet::label(
          QString::fromStdString(
              store_.categoryName(source.contribution.categoryID).value_or(std::string())),
          Step::body, ColorToken::ink);
      auto* detail = tax_figure_sheet::label(
          QString::fromStdString(taxSourceDetail(source.contribution, hidesAmounts_)),
          Step::caption, ColorToken::inkSecondary);
      texts->addWidget(name);
      texts->addWidget(detail);
      line->addLayout(texts, 1);
      auto* shown = new kit::AmountText(source.shown, kit::AmountText::Size::small, false, false);
      line->addWidget(shown, 0, Qt::AlignVCenter);
      sourcesSection_->addRow(tax_figure_sheet::padded(line));
      sourceRows_.push_back({name, detail, shown});
    }
    // The button exists only if there was a navigator at construction. `navigator_` clears itself
    // if the navigator is destroyed, so `showTransactions` checks again when pressed.
    if (navigator_) {
      transactions_ = new ActionRow(kit::interfaceText("See the transactions"), "list.bullet",
                                    ColorToken::accent);
      sourcesSection_->addRow(account_screens::rowFor(transactions_));
      connect(transactions_, &QAbstractButton::clicked, this, [this] { showTransactions(); });
    }
  }
  kit::formChrome(form_);

  auto* stack = new kit::SheetStack(form_, this);
  stack->setTitle(kit::interfaceText(taxFigureTitle(item_.figure)));
  done_ = new kit::PillButton(kit::interfaceText("Done"), kit::PillButton::Kind::ink);
  done_->setAccessibleName(done_->text());
  stack->addToolbarItem(done_, kit::ToolbarPlacement::confirmation);
  connect(done_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 460, 480);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack);
}

// Called by the constructor after `form_` exists and before the sources, which places it between
// the explanation and them.
void TaxFigureSheet::addPaymentSection(const TaxYear::Instalment& instalment) {
  using account_screens::ActionRow;
  using kit::ColorToken;
  using Step = kit::TypeRamp::Step;
  paymentSection_ = form_->addSection(
      kit::interfaceText("What you paid"),
      kit::interfaceText(
          "Write what you actually paid for this period: it is what the next periods take off."));
  const std::string localeID = interfaceLocale().getName();
  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  auto* line = new QHBoxLayout;
  line->setSpacing(12);
  const QString paidTitle = kit::interfaceText("Paid");
  line->addWidget(tax_figure_sheet::label(paidTitle, Step::body, ColorToken::ink), 1,
                  Qt::AlignVCenter);
  // The prompt shows the figure even while amounts are hidden.
  paid_ = new kit::NumberTextField(QString::fromStdString(formatted(instalment.amount, localeID)));
  paid_->setAlignment(Qt::AlignRight);
  paid_->setAccessibleName(paidTitle);
  paid_->setFixedWidth(160);
  if (instalment.recorded) {
    paid_->setText(QString::fromStdString(plainAmountText(*instalment.recorded, localeID)));
  }
  line->addWidget(paid_, 0, Qt::AlignVCenter);
  column->addLayout(line);
  problem_ = tax_figure_sheet::label(QString(), Step::caption, ColorToken::negative);
  // Created hidden; `savePayment` gives it a text and shows it when the amount is refused.
  problem_->setVisible(false);
  column->addWidget(problem_);
  paymentSection_->addRow(tax_figure_sheet::padded(column));
  connect(paid_, &QLineEdit::returnPressed, this, [this] { savePayment(); });

  save_ = new ActionRow(kit::interfaceText("Save the payment"), "checkmark", ColorToken::accent);
  paymentSection_->addRow(account_screens::rowFor(save_));
  connect(save_, &QAbstractButton::clicked, this, [this] { savePayment(); });
  // Forgetting makes sense only for a recorded payment, so otherwise `forget_` stays null.
  if (instalment.recorded) {
    forget_ = new ActionRow(kit::interfaceText("Forget the payment"), "arrow.uturn.backward",
                            ColorToken::negative);
    paymentSection_->addRow(account_screens::rowFor(forget_));
    connect(forget_, &QAbstractButton::clicked, this, [this] { forgetPayment(); });
  }
}

void TaxFigureSheet::showTransactions() {
  if (!navigator_) return;
  // The filter is built first and then moved to the navigator, so the list keeps nothing of the
  // sheet, which closes last.
  TransactionFilter filter = taxFigureFilter(year_, item_);
  navigator_->setTransactionDetail(std::nullopt);
  navigator_->showTransactions(std::move(filter));
  kit::dismissSheet(this);
}

QFuture<void> TaxFigureSheet::savePayment() {
  std::optional<Money> amount;
  try {
    amount = parsingMoney(paid_->text().toStdString(), year_.currency, interfaceDecimalSeparator(),
                          true);
  } catch (const MoneyError&) {
    amount.reset();
  }
  // Zero is accepted: having paid nothing is a payment to record, and differs from forgetting,
  // which passes no amount at all. Unreadable and negative entries get the same message, and the
  // store is not called.
  if (!amount || amount->minorUnits < 0) {
    problem_->setText(kit::interfaceText("Type what you paid as an amount."));
    problem_->setVisible(true);
    account_screens::announce(problem_);
    // A finished future lets callers wait in the same way whether the entry was refused or sent.
    return QtFuture::makeReadyFuture();
  }
  return record(amount);
}

QFuture<void> TaxFigureSheet::forgetPayment() { return record(std::nullopt); }

// An empty `amount` removes the recorded payment. The store is told the first month of the period,
// not its number, so the period from April to June is sent as month 4 and not as 2.
QFuture<void> TaxFigureSheet::record(std::optional<Money> amount) {
  const std::int64_t month = tax_figure_sheet::periodOf(year_, item_).firstMonth;
  return deliverTo(this, store_.taxes().setTaxPayment(year_.year, month, amount),
                   [this](bool done) {
                     // On failure the sheet stays open with the entry in place and nothing is
                     // emitted. On success `recorded` goes out before the dismissal, for a
                     // forgotten payment as well, so listeners hear it while the sheet still
                     // exists.
                     if (!done) return;
                     emit recorded();
                     kit::dismissSheet(this);
                   });
}

}  // namespace coffer
