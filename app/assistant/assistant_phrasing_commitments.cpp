// What is committed, the subscriptions found in the history and what will be
// left by a date.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/assistant/assistant_phrasing.h"
#include "app/assistant/assistant_phrasing_internal.h"
#include "app/model/frequency_text.h"

namespace coffer {

using assistant_phrasing::difference;
using assistant_phrasing::joinedWith;
using assistant_phrasing::localized;

namespace {

// Turns facts already worked out elsewhere into three kinds of card: commitments, subscriptions
// and a projected balance. Each card starts from one shared content that already holds its link
// and link title. The public methods then set the headline and basis by the kind of the facts and
// hand each item to a row method, in the order the facts list them. Little is computed here beyond
// the projection's subtractions, which can come back empty and then drop the text that needs them.
// The only state read is the day and the amount hiding of the phrasing value.
constexpr const char* kOpenCommitments = "Open Commitments";

AssistantCardContent leadingToCommitments() {
  AssistantCardContent content;
  content.link = AssistantLink::commitments();
  content.linkTitle = localized(kOpenCommitments);
  return content;
}

}  // namespace

AssistantCardContent AssistantPhrasing::commitments(const AssistantCommitments& facts) const {
  using Kind = AssistantCommitments::Kind;
  AssistantCardContent content = leadingToCommitments();
  switch (facts.kind) {
    case Kind::upcoming:
      content.headline = moneyText(facts.totalOut);
      content.basis = localized("To pay until {date}", {{"date", dateText(facts.through)}});
      // Zero or a negative total adds no note; one minor unit is enough for it.
      if (facts.totalIn.minorUnits >= 1) {
        content.notes.push_back(
            localized("And {amount} coming in", {{"amount", moneyText(facts.totalIn)}}));
      }
      break;
    case Kind::overdue:
      // Counts items, not missed dates: two items missed 3 times and once read as "2 overdue", and
      // their rows give the 3 and the 1.
      content.headline = localized("{count, plural, one {# overdue} other {# overdue}}",
                                   {{"count", static_cast<std::int64_t>(facts.items.size())}});
      content.basis = localized("Due and not recorded");
      break;
    case Kind::committed:
      // Without a monthly figure the headline keeps its default, while the basis still states how
      // many commitments were counted.
      if (facts.monthly) content.headline = moneyText(*facts.monthly);
      content.basis = localized(
          "{count, plural, one {A month, over # commitment} other {A month, over # commitments}}",
          {{"count", facts.counted}});
      break;
    case Kind::committedYearly:
      content.headline = moneyText(facts.totalOut);
      content.basis = localized(
          "{count, plural, one {A year, over # commitment} other {A year, over # commitments}}",
          {{"count", facts.counted}});
      break;
  }
  // The kind goes along because the same item gets a different detail on each card, and a flag
  // only on the overdue one.
  for (const auto& item : facts.items) content.rows.push_back(commitmentRow(item, facts.kind));
  return content;
}

AssistantCardContent::Row AssistantPhrasing::commitmentRow(const AssistantCommitmentItem& item,
                                                           AssistantCommitments::Kind kind) const {
  using Kind = AssistantCommitments::Kind;
  AssistantCardContent::Row row;
  row.id = item.identity();
  row.label = item.name;
  const bool detected = item.source == AssistantCommitmentItem::Source::detected;
  std::vector<std::string> parts;
  switch (kind) {
    case Kind::upcoming:
      parts.push_back(dateText(item.date));
      if (detected) parts.push_back(localized("Detected"));
      break;
    case Kind::committed:
    case Kind::committedYearly:
      if (detected) parts.push_back(localized("Detected"));
      // A date equal to today still counts as next; an earlier one is left out. Parts can
      // therefore stay empty, as for an item that was not detected and whose date has passed.
      if (item.date >= today)
        parts.push_back(localized("next {date}", {{"date", dateText(item.date)}}));
      break;
    case Kind::overdue:
      parts.push_back(localized("Due since {date}, {count} not recorded",
                                {{"date", dateText(item.date)}, {"count", item.overdue}}));
      break;
  }
  row.detail = joinedWith(parts, " · ");
  // A missing amount shows the mark for a missing value, so that it can't be read as zero.
  if (!item.amount) {
    row.value = std::string(kMissing);
  } else {
    // The plus sign is added outside the money text, so income can still be told apart while
    // amounts are hidden. Other items carry no added sign.
    row.value = (item.isIncome ? "+" : "") + moneyText(*item.amount);
  }
  row.isFlagged = kind == Kind::overdue;
  row.link = AssistantLink::commitments();
  return row;
}

AssistantCardContent AssistantPhrasing::subscriptions(const AssistantSubscriptions& facts) const {
  using Kind = AssistantSubscriptions::Kind;
  AssistantCardContent content = leadingToCommitments();
  // Taken from the rows, so the number in the headline or basis matches the rows added below,
  // whatever the kind.
  const auto count = static_cast<std::int64_t>(facts.rows.size());
  switch (facts.kind) {
    case Kind::stopped:
      content.headline =
          localized("{count, plural, one {# stopped} other {# stopped}}", {{"count", count}});
      content.basis = localized("Charges no longer made");
      break;
    case Kind::priceChange:
      content.headline = localized("{count, plural, one {# changed price} other {# changed price}}",
                                   {{"count", count}});
      content.basis = localized("Their last charge against the one before");
      break;
    case Kind::list:
    case Kind::next:
    case Kind::yearly:
      // These three kinds share one wording; any difference between them lies in the rows the
      // facts bring. An absent yearly total leaves the headline at its default.
      if (facts.yearly) content.headline = moneyText(*facts.yearly);
      content.basis = localized(
          "{count, plural, one {A year, over # subscription found in your history} other {A "
          "year, over # subscriptions found in your history}}",
          {{"count", count}});
      break;
  }
  for (const auto& subscription : facts.rows) content.rows.push_back(subscriptionRow(subscription));
  return content;
}

AssistantCardContent::Row AssistantPhrasing::subscriptionRow(
    const AssistantSubscription& subscription) const {
  AssistantCardContent::Row row;
  row.id = subscription.payeeID.uuidString();
  row.label = subscription.name ? *subscription.name : localized("Not recorded");
  // An interval below 1 is raised to 1, so 0 reads as every single period while 3 stays 3. The
  // recurrence is built only to get its wording, hence the end that never comes.
  const std::string cadence = frequencyText(
      Recurrence(subscription.frequency, std::max<std::int64_t>(subscription.interval, 1),
                 Recurrence::End::never()));
  // The order of the tests decides the detail: a dormant subscription shows when it was last seen
  // even if its price also changed. A price change needs both amounts; with either one missing the
  // next expected date is shown.
  if (subscription.isDormant) {
    row.detail = localized("{cadence}, last seen {date}",
                           {{"cadence", cadence}, {"date", dateText(subscription.lastDate)}});
  } else if (subscription.previous && subscription.current) {
    row.detail = localized("{cadence}, was {previous}, now {current}",
                           {{"cadence", cadence},
                            {"previous", moneyText(*subscription.previous)},
                            {"current", moneyText(*subscription.current)}});
  } else {
    row.detail = localized("{cadence}, next {date}",
                           {{"cadence", cadence}, {"date", dateText(subscription.nextExpected)}});
  }
  row.value = moneyText(subscription.amount);
  // Flags a rise only: 9.99 before and 10.99 now is flagged, while an equal or lower amount, or no
  // previous one, is not. The test does not depend on which detail was chosen above.
  row.isFlagged = subscription.previous && *subscription.previous < subscription.amount;
  row.link = AssistantLink::commitments();
  return row;
}

AssistantCardContent AssistantPhrasing::projection(const AssistantProjection& facts) const {
  AssistantCardContent content = leadingToCommitments();
  // Empty when there is no pace or when the difference can't be given. With 500 projected and 120
  // still to be spent at this pace, it holds 380.
  const std::optional<Money> afterPace =
      facts.paceOut ? difference(facts.projected, *facts.paceOut) : std::nullopt;
  // The headline takes the pace into account only when the facts ask for it and the subtraction
  // worked; otherwise it is the projected amount, 500 in that example.
  const Money shown = facts.pace && afterPace ? *afterPace : facts.projected;
  content.headline = moneyText(shown);
  content.basis =
      localized("On {date}, counting what is committed", {{"date", dateText(facts.through)}});

  content.rows.push_back({.id = "now",
                          .label = localized("Now, in the accounts you spend from"),
                          .value = moneyText(facts.now)});
  // The signs are put in front of the money text here, so the direction of both rows stays visible
  // while amounts are hidden.
  content.rows.push_back(
      {.id = "out",
       .label = localized("Going out"),
       .detail = localized("{count, plural, one {# commitment} other {# commitments}}",
                           {{"count", facts.items}}),
       .value = "-" + moneyText(facts.committedOut)});
  content.rows.push_back(
      {.id = "in", .label = localized("Coming in"), .value = "+" + moneyText(facts.committedIn)});

  // Depends on the subtraction alone, so the note also appears when the headline leaves the pace
  // out.
  if (afterPace) {
    content.notes.push_back(localized(
        "At this month's pace the rest of your spending is {pace} more, which would leave "
        "{left}.",
        {{"pace", moneyText(*facts.paceOut)}, {"left", moneyText(*afterPace)}}));
  }
  if (facts.asked) {
    // Subtracts from the amount in the headline, so both agree on whether the pace counts: 380
    // shown less 50 asked leaves 330. If the difference can't be given, the note is dropped.
    if (const auto left = difference(shown, *facts.asked)) {
      content.notes.push_back(
          localized("Less the {asked} you asked about: {left}.",
                    {{"asked", moneyText(*facts.asked)}, {"left", moneyText(*left)}}));
    }
  }
  content.notes.push_back(
      localized("Worked out from your commitments only. Everyday spending is not included."));
  return content;
}

}  // namespace coffer
