/*
 * Builds the values the assistant answers with from ledger results, and defines their hashes. The
 * factories derive what the results lack, such as the projected balance, and bring the different
 * alert payloads into one common shape that identity can then name. The hash specialisations
 * combine the fields, turning sets and the optional rate into a single hash first; values that
 * compare equal must hash equal, so a field that equality ignores must not be added to them.
 */
#include "core/assistant/ledger_facts.h"

#include <type_traits>
#include <variant>

#include "core/assistant/assistant_internal.h"

namespace coffer {

AssistantFlow AssistantFlow::of(const PeriodSummary& period, std::vector<MonthFlow> months,
                                CurrencyCodeSet unconvertible) {
  // The values are passed by position, so their order must match the one AssistantFlow takes them
  // in.
  return {period.income,
          period.expense,
          period.net(),
          period.savingsRateBasisPoints(),
          period.days,
          std::move(months),
          std::move(unconvertible)};
}

AssistantProjection AssistantProjection::make(Money now, Money committedOut, Money committedIn,
                                              std::optional<Money> paceOut, CalendarDate through,
                                              std::int64_t items, std::optional<Money> asked,
                                              bool pace) {
  // Computed before the moves below, after which these amounts can no longer be relied on. With
  // 1000 now, 300 committed out and 50 in, the projection is 750; the pace and the asked amount
  // are carried along but not counted.
  Money projected = now.subtracting(committedOut).adding(committedIn);
  return {std::move(now),
          std::move(committedOut),
          std::move(committedIn),
          std::move(paceOut),
          std::move(projected),
          through,
          items,
          std::move(asked),
          pace};
}

AssistantAlert AssistantAlert::of(const LedgerAlert& alert, std::optional<std::string> name) {
  // The lambda is instantiated for every payload type of the variant. The last branch takes
  // whatever the others do not name, so a new kind needs a branch of its own unless it has the
  // same members as a limit alert.
  return std::visit(
      [&](const auto& payload) -> AssistantAlert {
        using T = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<T, DuplicateCharge>) {
          // Of the two charges the alert points to the second, whose identifier identity then
          // uses.
          return {.kind = Kind::duplicate,
                  .date = alert.date,
                  .name = std::move(name),
                  .amount = payload.amount,
                  .transactionID = payload.second,
                  .payeeID = payload.payeeID};
        } else if constexpr (std::is_same_v<T, UnusualCharge>) {
          return {.kind = Kind::unusual,
                  .date = alert.date,
                  .name = std::move(name),
                  .amount = payload.amount,
                  .reference = payload.usual.value,
                  .referenceN = payload.usual.n,
                  .transactionID = payload.transactionID,
                  .payeeID = payload.payeeID};
        } else if constexpr (std::is_same_v<T, PriceRise>) {
          // No transaction is set, so identity falls back on the payee.
          return {.kind = Kind::priceRise,
                  .date = alert.date,
                  .name = std::move(name),
                  .amount = payload.current,
                  .reference = payload.previous,
                  .payeeID = payload.payeeID};
        } else {
          // The amount is what was spent and the reference is the limit; the category is the
          // identifier here.
          return {.kind = Kind::limit,
                  .date = alert.date,
                  .name = std::move(name),
                  .amount = payload.spent,
                  .reference = payload.limit,
                  .projected = payload.projected,
                  .categoryID = payload.categoryID};
        }
      },
      alert.kind);
}

// Uses the first identifier present, in the order transaction, category, payee; with none, the
// text ends at the second bar. Name and amounts are left out, so an alert whose amount changes
// keeps its identity.
std::string AssistantAlert::identity() const {
  std::string id = std::string(toText(kind)) + "|" + date.isoString() + "|";
  if (transactionID)
    id += transactionID->uuidString();
  else if (categoryID)
    id += categoryID->uuidString();
  else if (payeeID)
    id += payeeID->uuidString();
  return id;
}

std::optional<std::int64_t> AssistantReceipts::coverage(std::int64_t scanned,
                                                        std::int64_t movements) {
  // Without movements there is no ratio, so the result is absent instead of zero, and the division
  // below never meets a zero divisor.
  if (movements <= 0) return std::nullopt;
  // Basis points, cut off by the integer division: 1 scanned of 3 gives 3333. The product is taken
  // in 128 bits because scanned times 10000 can exceed int64 before the division brings it down.
  return static_cast<std::int64_t>(static_cast<__int128>(scanned) * 10000 / movements);
}

}  // namespace coffer

using coffer::detail::hashFields;

namespace {
std::size_t rateHash(const std::optional<coffer::FXRate>& rate) {
  // An absent rate hashes as 0; a present one that happened to do the same would cost a collision,
  // not a wrong comparison.
  if (!rate) return 0;
  return coffer::hashing::of(rate->id, rate->base, rate->quote, rate->rateMinor, rate->scale,
                             rate->date, rate->source);
}
}  // namespace

std::size_t std::hash<coffer::AssistantFlow>::operator()(const coffer::AssistantFlow& v) const {
  return hashFields(v.income, v.expense, v.net, v.savingsRateBasisPoints, v.days, v.months,
                    coffer::hashing::ofRange(v.unconvertible));
}
std::size_t std::hash<coffer::AssistantProjection>::operator()(
    const coffer::AssistantProjection& v) const {
  return hashFields(v.now, v.committedOut, v.committedIn, v.paceOut, v.projected, v.through,
                    v.items, v.asked, v.pace);
}
std::size_t std::hash<coffer::AssistantAlert>::operator()(const coffer::AssistantAlert& v) const {
  // The kind enters through its text, as in identity.
  return hashFields(coffer::toText(v.kind), v.date, v.name, v.amount, v.reference, v.referenceN,
                    v.projected, v.transactionID, v.categoryID, v.payeeID);
}
std::size_t std::hash<coffer::AssistantAlerts>::operator()(const coffer::AssistantAlerts& v) const {
  return hashFields(v.alerts);
}
std::size_t std::hash<coffer::AssistantUsual>::operator()(const coffer::AssistantUsual& v) const {
  return hashFields(v.payeeID, coffer::hashing::ofRange(v.categoryIDs), v.name, v.amount, v.median,
                    v.upperQuartile, v.underUpperQuartile, v.allAlike, coffer::toText(v.verdict),
                    v.n);
}
std::size_t std::hash<coffer::AssistantReceipts>::operator()(
    const coffer::AssistantReceipts& v) const {
  return hashFields(v.scanned, v.movements, v.coveredBasisPoints, v.discounts, v.discountLines,
                    v.tax, v.taxLines);
}
std::size_t std::hash<coffer::AssistantLedgerFacts>::operator()(
    const coffer::AssistantLedgerFacts& v) const {
  return hashFields(v.firstDate, v.movements, v.products, v.uncategorized, v.unlinkedLines,
                    v.rateFor, rateHash(v.rate));
}
