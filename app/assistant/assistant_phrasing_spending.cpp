// What share a part is of a whole, the daily rate, a typical month, what
// changed, the places new or left and the transactions a search found.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "app/assistant/assistant_phrasing.h"
#include "app/assistant/assistant_phrasing_internal.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"

namespace coffer {

using assistant_phrasing::localized;

// The percentage comes ready in the facts, and the basis below it shows the two amounts it
// compares. The finished card is moved through withMovementsLink, so content must not be used
// after that.
AssistantCardContent AssistantPhrasing::share(const AssistantShare& facts,
                                              const AssistantAnswer& answer) const {
  AssistantCardContent content;
  // Basis points are hundredths of a percent, so 2500 stands for 25%. When there is no percentage
  // the basis and note are still filled in.
  content.headline = facts.basisPoints ? percentText(*facts.basisPoints, false)
                                       : localized("No total to compare with");
  // Both wordings take the same arguments. The array behind a named initializer_list lives as long
  // as the list itself, so it can be used in the next statement but must not be returned or
  // stored.
  const std::initializer_list<TextArgument> amounts = {{"part", moneyText(facts.part.value)},
                                                       {"whole", moneyText(facts.whole.value)}};
  content.basis = facts.ofIncome ? localized("{part} of {whole} that came in", amounts)
                                 : localized("{part} of {whole} spent", amounts);
  // The count belongs to the part alone, not to the transactions that make up the whole.
  content.notes.push_back(
      localized("Over {count, plural, one {# transaction} other {# transactions}}",
                {{"count", facts.part.n}}));
  return withMovementsLink(std::move(content), answer);
}

// The daily amount is taken from the facts and not divided here. The basis shows the total and the
// number of days, so perDay, total and days must describe the same period.
AssistantCardContent AssistantPhrasing::perDay(const AssistantRate& facts,
                                               const AssistantAnswer& answer) const {
  AssistantCardContent content;
  content.headline = localized("{amount} a day", {{"amount", moneyText(facts.perDay)}});
  content.basis = localized("{amount} over {count, plural, one {# day} other {# days}}",
                            {{"amount", moneyText(facts.total.value)}, {"count", facts.days}});
  const auto& filters = answer.plan.interpretation.filters;
  // Only whether a tag filter exists matters; which one is found is not used. A question about a
  // tag gets a note with the first and last dates, provided both are known.
  const auto tag = std::find_if(filters.begin(), filters.end(), [](const auto& filter) {
    return filter.kind == AssistantNameKind::tag;
  });
  if (tag != filters.end() && facts.first && facts.last) {
    content.notes.push_back(localized(
        "From {from} to {to}", {{"from", dayLabel(*facts.first, interfaceLocale(), today.year)},
                                {"to", dayLabel(*facts.last, interfaceLocale(), today.year)}}));
  }
  for (const auto& row : facts.byCategory) content.rows.push_back(amountRow(row));
  return withMovementsLink(std::move(content), answer);
}

// One list of months serves two answers: the plain average for "monthlyAverage", and the median
// from the facts for any other figure. Both show the same month rows.
AssistantCardContent AssistantPhrasing::typicalMonth(const AssistantTypicalMonth& facts,
                                                     const AssistantAnswer& answer) const {
  AssistantCardContent content;
  const auto count = static_cast<std::int64_t>(facts.months.size());
  if (answer.plan.figure == "monthlyAverage") {
    // The months' total over their number, months of nothing counted.
    Money total = Money::zero(answer.query.currency);
    // The result of adding is assigned back because the running total is replaced at each step.
    // Starting from zero in the query's currency gives a valid total even when there are no
    // months.
    for (const auto& month : facts.months) total = total.adding(month.amount);
    // Months of 300, 0 and 600 make 900 over 3, so 300 a month; the empty month lowers the
    // average. Testing for zero first keeps the total from being divided by a count of 0.
    content.headline = count == 0 ? localized("Nothing yet")
                                  : localized("{amount} a month",
                                              {{"amount", moneyText(total.multiplied(1, count))}});
    content.basis = localized(
        "{count, plural, one {Average of the last whole month, {total} in all} other {Average of "
        "the last # whole months, {total} in all}}",
        {{"count", count}, {"total", moneyText(total)}});
  } else {
    // The median may be missing even when months are listed, so the headline has its own fallback
    // and the rows are still added.
    content.headline =
        facts.median ? moneyText(facts.median->value) : localized("Not enough data yet");
    content.basis = localized(
        "{count, plural, one {Typical of the last # month} other {Typical of the last # months}}",
        {{"count", count}});
  }
  // The list is walked backwards, so the last month in the facts becomes the first row. These rows
  // set no detail and no link.
  for (auto month = facts.months.rbegin(); month != facts.months.rend(); ++month) {
    content.rows.push_back({.id = month->identity(),
                            .label = monthText(month->month),
                            .value = moneyText(month->amount)});
  }
  return withMovementsLink(std::move(content), answer);
}

// The kind decides what the amounts are compared with and whether rows are flagged. The rows
// themselves are built the same way for every kind, in the order the facts give.
AssistantCardContent AssistantPhrasing::changes(const AssistantChanges& facts,
                                                const AssistantAnswer& answer) const {
  using Kind = AssistantChanges::Kind;
  AssistantCardContent content;
  if (facts.kind == Kind::aboveUsual) {
    // When the facts do not say how many months make up the usual amount, the text says 6. That
    // default has to agree with the number used to work out the comparison.
    content.basis = localized(
        "{count, plural, one {Against a typical month: the month before, over the same days} "
        "other {Against a typical month: the # months before, over the same days}}",
        {{"count", facts.usualMonths.value_or(6)}});
  } else {
    content.basis = localized(
        "Against {period}", {{"period", rangeText(facts.previousEarliest, facts.previousLatest)}});
  }
  for (const auto& delta : facts.rows) {
    AssistantCardContent::Row row;
    row.id = delta.key.id;
    // A label carried by the key is used first; keyName supplies the wording from the token when
    // there is none.
    row.label = delta.key.label ? *delta.key.label : keyName(delta.key.token);
    row.detail =
        localized("{current} against {previous}",
                  {{"current", moneyText(delta.current)}, {"previous", moneyText(delta.previous)}});
    row.value = signedMoneyText(delta.delta);
    // Every kind except down is flagged, aboveUsual included. The test is on the kind of list, not
    // on the sign of the row's own delta.
    row.isFlagged = facts.kind != Kind::down;
    // The link starts from the question's own filter and adds this row's key in the grouped
    // dimension, so the question's other conditions are passed along.
    row.link = AssistantLink::movements(filter(answer.query.filter, delta.key.id, facts.dimension));
    content.rows.push_back(std::move(row));
  }
  if (content.rows.empty()) content.headline = localized("Nothing moved that way");
  return withMovementsLink(std::move(content), answer);
}

// The hidden count is the number of places left out of facts.rows. It raises the headline count
// but adds no rows, and a negative value counts as none.
AssistantCardContent AssistantPhrasing::places(const AssistantPlaces& facts,
                                               std::int64_t hidden) const {
  AssistantCardContent content;
  // Every place found, the ones beyond those shown too ("14 new places", then
  // five rows and "And 9 more").
  const auto count =
      static_cast<std::int64_t>(facts.rows.size()) + std::max<std::int64_t>(hidden, 0);
  // The headline is set even for zero, which reads "0 new places" in English. The same isNew value
  // goes to placeRow, so the rows and the headline describe the same kind of list.
  content.headline =
      facts.isNew
          ? localized("{count, plural, one {# new place} other {# new places}}", {{"count", count}})
          : localized(
                "{count, plural, one {# place not visited since} other {# places not "
                "visited since}}",
                {{"count", count}});
  for (const auto& place : facts.rows) content.rows.push_back(placeRow(place, facts.isNew));
  return content;
}

// The basis appears only for a search by text, and its count is facts.n, which need not equal the
// number of rows. With no results the headline says so, and a searched text is still quoted below
// it.
AssistantCardContent AssistantPhrasing::movements(const AssistantMovements& facts) const {
  AssistantCardContent content;
  if (facts.movements.empty()) content.headline = localized("Nothing found");
  if (facts.text) {
    content.basis = localized("Matching \u201c{text}\u201d, {count} found",
                              {{"text", *facts.text}, {"count", facts.n}});
  }
  for (const auto& movement : facts.movements) content.rows.push_back(movementRow(movement));
  return content;
}

}  // namespace coffer
