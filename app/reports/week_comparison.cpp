/*
 * Turns a weekly summary into wording once, then lays that wording out as widgets.
 * `WeekComparison::of` tries its outcomes in a fixed order: an unrecorded week, too few earlier
 * weeks, no usual amount, and last a typical week with its lines. The section's constructor keeps
 * the result in `comparison_` and builds the labels from it alone. Nothing here rewords an
 * existing section, so a new summary, day or hidden-amounts flag takes a new section.
 */
#include "app/reports/week_comparison.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/kit/card.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "core/dates/date_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

WeekComparison WeekComparison::of(const WeeklySummary& summary, const CalendarDate& today,
                                  bool hidesAmounts) {
  const icu::Locale locale = interfaceLocale();
  // Masking still passes the currency on, so hidden amounts are worded per currency. The lambda
  // holds `locale` and `hidesAmounts` by reference and must not outlive this call.
  const auto amount = [&](const Money& money) {
    return hidesAmounts ? hiddenAmountText(money.currency, locale.getName())
                        : formatted(money, locale.getName());
  };
  WeekComparison words;
  if (!summary.isRecorded) {
    // The week is named by its first and last day, both included: a start on the 3rd gives an end
    // on the 9th, six days later.
    words.headline = localizedInAppLanguage(
        "Nothing recorded from {start} to {end}.",
        {{"start", dayLabel(summary.start, locale, today.year)},
         {"end", dayLabel(summary.start.addingDays(6), locale, today.year)}});
    return words;
  }
  // Tested before the measured value, so a short history explains itself. With `needed` 4 and `n`
  // 2 the user reads that comparisons begin once 4 earlier weeks have transactions, and that there
  // are 2 so far.
  if (auto shortfall = summary.usual.shortfall()) {
    words.headline = localizedInAppLanguage(
        "Comparisons begin once {needed, plural, one {# earlier week has} other {# earlier weeks "
        "have}} transactions. You have {weeks, number, integer} so far.",
        {{"needed", shortfall->needed}, {"weeks", shortfall->n}});
    return words;
  }
  const auto usual = summary.usual.measured();
  // Leaving here keeps both headline and lines empty, so the "steady" line below is never claimed
  // without a usual week to measure against.
  if (!usual) return words;
  words.headline = localizedInAppLanguage(
      "A typical week is {amount}, based on the last {weeks, plural, one {# week} other {# "
      "weeks}}.",
      {{"amount", amount(usual->value)}, {"weeks", usual->n}});
  // Independent of the fall below: a week may give both lines, and the rise then comes first.
  if (summary.rose) {
    words.lines.push_back(
        {"rose",
         localizedInAppLanguage("{name} went up: {spent} against a usual {usual}.",
                                {{"name", summary.rose->name},
                                 {"spent", amount(summary.rose->spent)},
                                 {"usual", amount(summary.rose->usual.value)}}),
         "arrow.up.right", kit::ColorToken::caution});
  }
  if (summary.fell) {
    words.lines.push_back(
        {"fell",
         localizedInAppLanguage("{name} went down: {spent} against a usual {usual}.",
                                {{"name", summary.fell->name},
                                 {"spent", amount(summary.fell->spent)},
                                 {"usual", amount(summary.fell->usual.value)}}),
         "arrow.down.right", kit::ColorToken::positive});
  }
  // Reached only with a known usual amount, so an empty list here means that neither a rise nor a
  // fall was reported.
  if (words.lines.empty()) {
    words.lines.push_back({"steady",
                           localizedInAppLanguage("No category moved far from its usual week."),
                           "chart.bar.xaxis", kit::ColorToken::inkSecondary});
  }
  return words;
}

WeekComparisonSection::WeekComparisonSection(WeeklySummary summary, CalendarDate today,
                                             bool hidesAmounts, QWidget* parent)
    : QWidget(parent), comparison_(WeekComparison::of(summary, today, hidesAmounts)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(new kit::SectionLabel(kit::interfaceText("Against your usual week")));

  auto* content = new QWidget;
  auto* stack = new QVBoxLayout(content);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(12);
  auto* headline = new kit::KitLabel(QString::fromStdString(comparison_.headline),
                                     kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  headline->setObjectName("WeekComparisonHeadline");
  headline->setWordWrap(true);
  headline->setVisible(!comparison_.headline.empty());
  stack->addWidget(headline);
  for (const WeekComparison::Line& line : comparison_.lines) {
    auto* row = new QWidget;
    // The line's id becomes part of the object name, as in "WeekComparison-rose", so changing an
    // id also changes how the row is found.
    row->setObjectName(QString::fromStdString("WeekComparison-" + line.id));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* symbol = new kit::SymbolMark(line.symbolName, 24, line.tint);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    auto* text = new kit::KitLabel(QString::fromStdString(line.text), kit::TypeRamp::Step::body,
                                   kit::ColorToken::ink);
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    // Read as one element: the symbol is decoration.
    row->setAccessibleName(text->text());
    stack->addWidget(row);
  }
  column->addWidget(new kit::Card(content));
}

}  // namespace coffer
