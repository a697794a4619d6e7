/*
 * Builds the cards that show tax figures: one for a period, with its VAT broken down by rate, and
 * one for the whole year. Both stack TaxLine rows in a column and remember each row's untranslated
 * title key at the same index, which is how line() finds a row later. Period rows can open an
 * explanation of their figure, while year rows are plain. Rows that do not apply are never
 * created, so line() returns null for them.
 */
#include "app/taxes/tax_cards.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/design_tokens.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/pressable.h"
#include "app/kit/row_button.h"
#include "app/kit/separator_rule.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "core/taxes/tax_texts.h"

namespace coffer {

namespace tax_cards {
namespace {

constexpr int kSpacing = 8;
constexpr int kVATIndent = 16;
constexpr int kChevronSide = 11;

// Constructing the layout on `content` installs it there, so widgets added to the column later
// become children of `content` and are deleted with it. Call it once per widget, since a widget
// takes a single layout.
QVBoxLayout* cardColumn(QWidget* content) {
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kSpacing);
  return column;
}

// The label has no parent until the caller adds it to a layout.
kit::KitLabel* headingLabel(const QString& text) {
  auto* label = new kit::KitLabel(text, kit::TypeRamp::Step::title3, kit::ColorToken::ink);
  label->setHeading(true);
  label->setWordWrap(true);
  return label;
}

}  // namespace
}  // namespace tax_cards

std::string_view taxFigureName(TaxFigure figure) {
  switch (figure) {
    case TaxFigure::vatCharged:
      return "vatCharged";
    case TaxFigure::vatDeductible:
      return "vatDeductible";
    case TaxFigure::vatResult:
      return "vatResult";
    case TaxFigure::income:
      return "income";
    case TaxFigure::expenses:
      return "expenses";
    case TaxFigure::withheld:
      return "withheld";
    case TaxFigure::instalment:
      return "instalment";
  }
  // Reached only by a value outside the enumeration. With no default case, the compiler can warn
  // when a new figure is not handled.
  return {};
}

std::string_view taxFigureTitle(TaxFigure figure) {
  switch (figure) {
    case TaxFigure::vatCharged:
      return "VAT charged";
    case TaxFigure::vatDeductible:
      return "VAT deductible";
    case TaxFigure::vatResult:
      return "VAT of the period";
    case TaxFigure::income:
      return "Income before VAT";
    case TaxFigure::expenses:
      return "Deductible expenses";
    case TaxFigure::withheld:
      return "Withheld";
    case TaxFigure::instalment:
      return "Payment on account";
  }
  return {};
}

// Joins the figure's fixed name and the period number: vatCharged in period 2 gives
// "vatCharged-2". It uses taxFigureName and not the title, so rewording a title leaves ids alone.
std::string TaxFigureItem::id() const {
  return std::string(taxFigureName(figure)) + "-" + std::to_string(period);
}

TaxLine::TaxLine(std::string_view titleKey, const Money& money, bool strong, bool isSigned,
                 std::function<void()> open, QWidget* parent)
    : QWidget(parent) {
  using kit::ColorToken;
  using Step = kit::TypeRamp::Step;
  // The row is laid out in `host`: the line itself when it is plain, or a button filling the line
  // when there is something to open, so that a click anywhere on the row counts.
  QWidget* host = this;
  if (open) {
    auto* button = new kit::PressableArea(this);
    button->setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(button);
    button_ = button;
    host = button;
    // With `this` as context the connection ends when the line is destroyed. `open` is moved from
    // here, so later code has to test button_ and not `open`.
    connect(button, &QAbstractButton::clicked, this, [open = std::move(open)] { open(); });
  }
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(tax_cards::kSpacing);
  const QString title = kit::interfaceText(titleKey);
  title_ = new kit::KitLabel(title, strong ? Step::bodyStrong : Step::body, ColorToken::ink);
  title_->setWordWrap(true);
  // The title takes all the spare width and wraps when it runs short, while the amount keeps its
  // own width at the right edge.
  row->addWidget(title_, 1, Qt::AlignVCenter);
  amount_ = new kit::AmountText(money, kit::AmountText::Size::small, isSigned, false);
  row->addWidget(amount_, 0, Qt::AlignVCenter);
  // Only a line that opens gets a chevron. Its title is a separate child label, so the button is
  // given the name and description that assistive tools read out.
  if (button_ != nullptr) {
    chevron_ =
        new kit::SymbolMark("chevron.right", tax_cards::kChevronSide, ColorToken::inkTertiary);
    row->addWidget(chevron_, 0, Qt::AlignVCenter);
    button_->setAccessibleName(title);
    button_->setAccessibleDescription(kit::interfaceText("Shows how it is worked out"));
  }
}

TaxVATRow::TaxVATRow(const TaxYear::VATLine& line, bool hidesAmounts, bool showsAmount,
                     QWidget* parent)
    : QWidget(parent), rate_(line.rate) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(tax_cards::kVATIndent, 0, 0, 0);
  row->setSpacing(tax_cards::kSpacing);
  label_ = new kit::KitLabel(QString::fromStdString(vatLineText(line, hidesAmounts)),
                             kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  label_->setWordWrap(true);
  row->addWidget(label_, 1, Qt::AlignVCenter);
  // Without an amount the row ends at its label, and no amount widget is made.
  if (!showsAmount) return;
  amount_ = new kit::AmountText(line.vat, kit::AmountText::Size::small);
  amount_->setLook({.color = kit::ColorToken::inkSecondary});
  row->addWidget(amount_, 0, Qt::AlignVCenter);
}

TaxPeriodCard::TaxPeriodCard(const TaxYear::Period& period, const TaxYear::Instalment& instalment,
                             const TaxYear& year, bool hidesAmounts,
                             std::function<void(TaxFigure)> explain, QWidget* parent)
    : kit::Card(new QWidget, kit::kDefaultDensity, kit::Elevation::card, parent) {
  setObjectName(QStringLiteral("taxPeriodCard"));
  QVBoxLayout* column = tax_cards::cardColumn(content());
  heading_ = tax_cards::headingLabel(
      QString::fromStdString(periodMonthsLabel(period.firstMonth, period.lastMonth, year.year)));
  column->addWidget(heading_);
  // Appends to lines_, keys_ and figures_ together, so one index means the same row in all three.
  // Add rows through this lambda to keep them in step.
  auto add = [&](std::string_view key, const Money& money, bool strong, TaxFigure figure) {
    std::function<void()> open;
    // `explain` is copied into the callback because the constructor's parameter is gone by the
    // time of a click. When it is empty, `open` stays empty too and TaxLine builds a plain row.
    if (explain) open = [explain, figure] { explain(figure); };
    auto* line = new TaxLine(key, money, strong, false, std::move(open));
    column->addWidget(line);
    lines_.push_back(line);
    keys_.emplace_back(key);
    figures_.push_back(figure);
  };
  // A sole rate whose VAT is the line's own shows only its rate and base.
  auto vatRows = [&](const std::vector<TaxYear::VATLine>& lines, const Money& total,
                     std::vector<TaxVATRow*>& rows) {
    // A single line of 210.00 under a total of 210.00 would print the same amount twice, so its
    // row leaves it out. Two lines of 210.00 and 40.00 under 250.00 both show theirs, and so does
    // a single line that differs from the total.
    const bool repeats = lines.size() == 1 && lines.front().vat == total;
    for (const TaxYear::VATLine& vat : lines) {
      auto* row = new TaxVATRow(vat, hidesAmounts, !repeats);
      column->addWidget(row);
      rows.push_back(row);
    }
  };
  add("VAT charged", period.vatCharged, false, TaxFigure::vatCharged);
  vatRows(period.charged, period.vatCharged, charged_);
  add("VAT deductible", period.vatDeductible, false, TaxFigure::vatDeductible);
  vatRows(period.deductible, period.vatDeductible, deductible_);
  add("VAT of the period", period.vatResult(), true, TaxFigure::vatResult);
  column->addWidget(new kit::SeparatorRule);
  add("Income before VAT", period.incomeBase, false, TaxFigure::income);
  add("Deductible expenses", period.expenseBase, false, TaxFigure::expenses);
  add("Withheld", period.withheld, false, TaxFigure::withheld);
  // A deduction of zero or less gets no row; one minor unit is enough to show it. The row opens
  // the same explanation as the payment on account.
  if (instalment.deduction.minorUnits >= 1) {
    add("Flat deduction, year so far", instalment.deduction, false, TaxFigure::instalment);
  }
  if (year.rules.instalment != TaxRules::Instalment::none) {
    // A recorded payment takes the place of the computed amount, under a different key. Looking up
    // "Payment on account" then gives null, and "Payment on account, paid" finds the row.
    if (instalment.recorded) {
      add("Payment on account, paid", *instalment.recorded, true, TaxFigure::instalment);
    } else {
      add("Payment on account", instalment.amount, true, TaxFigure::instalment);
    }
  }
  // A card drawn as tall as its neighbour in the grid keeps its lines
  // together at the top.
  column->addStretch(1);
}

// Matches the exact key passed to add, not the translated text on screen. Null means the row was
// left out of this card, so check the result before using it.
TaxLine* TaxPeriodCard::line(std::string_view titleKey) const {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == titleKey) return lines_[i];
  }
  return nullptr;
}

TaxYearCard::TaxYearCard(const TaxSummary& summary, const TaxYear& year, QWidget* parent)
    : kit::Card(new QWidget, kit::kDefaultDensity, kit::Elevation::card, parent) {
  setObjectName(QStringLiteral("taxYearCard"));
  QVBoxLayout* column = tax_cards::cardColumn(content());
  heading_ = tax_cards::headingLabel(kit::interfaceText("The year"));
  column->addWidget(heading_);
  auto add = [&](std::string_view key, const Money& money, bool strong, bool isSigned) {
    // The empty callback makes each row of this card plain, with no button or chevron.
    auto* line = new TaxLine(key, money, strong, isSigned, {});
    column->addWidget(line);
    lines_.push_back(line);
    keys_.emplace_back(key);
  };
  add("Income before VAT", year.incomeBase(), false, false);
  add("Deductible expenses", year.expenseBase(), false, false);
  // Net income and the investment gains below are the two rows drawn as signed; the others pass
  // false.
  add("Net income", year.net(), true, true);
  const Money deduction = year.deduction();
  if (deduction.minorUnits >= 1) add("Flat deduction", deduction, false, false);
  add("VAT charged", year.vatCharged(), false, false);
  add("VAT deductible", year.vatDeductible(), false, false);
  add("Withheld", year.withheld(), false, false);
  // The same rule as on the period cards: a year whose rules have no instalment shows no payments
  // row, not a zero.
  if (year.rules.instalment != TaxRules::Instalment::none) {
    add("Payments on account", year.instalmentsTotal(), false, false);
  }
  column->addWidget(new kit::SeparatorRule);
  // These last two figures come from the summary, while the rows above the rule come from the
  // year.
  add("Gains from investment sales", summary.investmentGains, false, true);
  add("Dividends", summary.dividends, false, false);
}

// Works as on the period card: the first row with exactly this key, or null when the row was left
// out.
TaxLine* TaxYearCard::line(std::string_view titleKey) const {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == titleKey) return lines_[i];
  }
  return nullptr;
}

}  // namespace coffer
