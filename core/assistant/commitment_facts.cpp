/*
 * Derives the small values that commitment answers need: list length, magnitudes, identities,
 * source texts and hashes. Enums are hashed through their texts.
 */
#include "core/assistant/commitment_facts.h"

#include <algorithm>

#include "core/assistant/assistant_internal.h"

namespace coffer {

namespace {
// A floor, not a cap: a `top` of 3, zero or less gives 10, while 25 stays 25.
constexpr std::int64_t kLeastListed = 10;
}  // namespace

std::int64_t assistantListedCount(std::int64_t top) { return std::max(top, kLeastListed); }

// -1250 minor units become 1250; zero and positive amounts come back unchanged.
Money AssistantCommitmentItem::magnitude(const Money& amount) {
  return amount.minorUnits < 0 ? amount.multiplied(-1, 1) : amount;
}

// The date keeps occurrences of one schedule apart. Without either ID, two items with equal name
// and date share an identity.
std::string AssistantCommitmentItem::identity() const {
  std::string head = scheduleID ? scheduleID->uuidString() : payeeID ? payeeID->uuidString() : name;
  return head + "|" + date.isoString();
}

std::string_view toText(AssistantCommitmentItem::Source source) {
  switch (source) {
    case AssistantCommitmentItem::Source::scheduled:
      return "scheduled";
    case AssistantCommitmentItem::Source::detected:
      return "detected";
  }
  return "scheduled";
}

// Searches through toText, so the texts are written once. A new source must join
// assistantCommitmentSourceAllCases to be read back.
std::optional<AssistantCommitmentItem::Source> assistantCommitmentSourceFromText(
    std::string_view text) {
  for (auto source : assistantCommitmentSourceAllCases)
    if (toText(source) == text) return source;
  return std::nullopt;
}

}  // namespace coffer

using coffer::detail::hashFields;

std::size_t std::hash<coffer::AssistantCommitmentItem>::operator()(
    const coffer::AssistantCommitmentItem& v) const {
  return hashFields(v.scheduleID, v.payeeID, v.name, v.date, v.amount, v.isIncome,
                    coffer::toText(v.source), v.overdue);
}
std::size_t std::hash<coffer::AssistantCommitments>::operator()(
    const coffer::AssistantCommitments& v) const {
  return hashFields(coffer::toText(v.kind), v.items, v.through, v.totalOut, v.totalIn, v.monthly,
                    v.counted);
}
std::size_t std::hash<coffer::AssistantSubscription>::operator()(
    const coffer::AssistantSubscription& v) const {
  return hashFields(v.payeeID, v.name, coffer::toText(v.frequency), v.interval, v.amount,
                    v.nextExpected, v.lastDate, v.isDormant, v.occurrences, v.previous, v.current,
                    v.yearly);
}
std::size_t std::hash<coffer::AssistantSubscriptions>::operator()(
    const coffer::AssistantSubscriptions& v) const {
  return hashFields(coffer::toText(v.kind), v.rows, v.yearly);
}
