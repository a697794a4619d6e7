/*
 * Answers a period's payee sums from parts kept per day, so a read walks only the days that may
 * have changed and adjusts the running sums by the difference. A read takes the period's state out
 * of the shared list, or starts an empty one, picks the days to walk, subtracts their old parts,
 * adds the new ones and puts the state back. The lock covers only the taking out and the putting
 * back, so walks run without it.
 */
#include "db/figures/merchant_days_memo.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace coffer::detail {

namespace {

// Adds (sign +1) or takes back (-1) a day's parts.
void addDay(MerchantDaysMemo::Payees& into, const MerchantDaysMemo::Day& day, int sign) {
  for (const auto& [payee, spent] : day.payees) {
    auto found = into.find(payee);
    if (found == into.end()) found = into.emplace(payee, MerchantDaysMemo::Spent{}).first;
    MerchantDaysMemo::Spent& sum = found->second;
    sum.transactions += sign * spent.transactions;
    for (const auto& [key, total] : spent.sums) {
      auto part = sum.sums.find(key);
      if (part == sum.sums.end()) part = sum.sums.emplace(key, 0).first;
      // A part is kept while a day holds it, even at zero, as the walk's.
      part->second += sign * total;
    }
  }
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& merchantSources() {
  // A transaction's payee and refund link, dated by its day.
  static const std::vector<std::pair<std::string, std::string>> sources{
      {"ledgerTransaction", "date"}};
  return sources;
}

// Between reads, `payees`, `held` and `sizes` are the totals over `days`, so a day's parts enter
// or leave through applyDay together with their entry in `days`.
struct MerchantDaysMemo::State {
  std::uint64_t settled = 0;
  std::string first, last;
  ConvertedDaysMemo::Categories categories;
  // Sorted.
  std::vector<ConvertedDaysMemo::Moved> moved;
  Days days;
  // How many days hold each payee's part of each key, to drop what none
  // holds.
  std::map<std::pair<std::optional<std::string>, std::pair<std::string, std::string>>, std::int64_t>
      held;
  Payees payees;
  __int128 sizes = 0;

  void applyDay(const Day& day, int sign) {
    addDay(payees, day, sign);
    sizes += sign * day.sizes;
    for (const auto& [payee, spent] : day.payees) {
      for (const auto& [key, total] : spent.sums) {
        auto at = held.try_emplace({payee, key}, 0).first;
        // Counting days, not testing the sum for zero, decides when a key goes: 500 on one day and
        // -500 on another sum to 0 but count 2, so the key stays until both days are taken back.
        if ((at->second += sign) == 0) {
          held.erase(at);
          payees[payee].sums.erase(key);
        }
      }
      auto found = payees.find(payee);
      if (found->second.sums.empty() && found->second.transactions == 0) payees.erase(found);
    }
  }
};

// Defined here, where State is complete, as destroying the kept unique_ptrs needs it.
MerchantDaysMemo::MerchantDaysMemo() = default;
MerchantDaysMemo::~MerchantDaysMemo() = default;

std::optional<MerchantDaysMemo::Payees> MerchantDaysMemo::read(
    const OtherDaysMemo::Ticket& ticket, const std::string& first, const std::string& last,
    const ConvertedDaysMemo::Categories& categories, std::vector<ConvertedDaysMemo::Moved> moved,
    const std::vector<std::pair<std::string, std::string>>& refunds, const Walk& walk) {
  // The symmetric difference below needs both lists sorted, and this one becomes the next read's
  // kept list.
  std::sort(moved.begin(), moved.end());
  const auto same = [&](const std::unique_ptr<State>& s) {
    return s->first == first && s->last == last;
  };
  std::unique_ptr<State> state;
  {
    std::lock_guard guard(lock_);
    auto found = std::find_if(kept_.begin(), kept_.end(), same);
    if (found != kept_.end()) {
      // Owned by this read alone from here; an early return drops it, so a partly updated state is
      // never kept.
      state = std::move(*found);
      kept_.erase(found);
    }
  }
  std::optional<std::string> from;
  if (state && state->settled <= ticket.settled && state->categories == categories) {
    const std::optional<std::string> since = ticket.dates->earliestSince(state->settled);
    if (since) from = std::max(first, *since);
  } else {
    state = std::make_unique<State>();
    state->first = first;
    state->last = last;
    state->categories = categories;
    from = first;
  }

  // The days walked again: from `from` on, those whose moved refunds
  // differ from the ones kept, and the purchase's day of a refund whose own
  // day a commit touched (its payee counts there).
  std::set<std::string> again;
  // With `from` at the 20th, a refund of the 25th for a purchase on the 5th adds the 5th.
  if (from)
    for (const auto& [own, purchase] : refunds)
      if (own >= *from && purchase >= first && purchase < *from) again.insert(purchase);
  {
    std::vector<ConvertedDaysMemo::Moved> differ;
    std::set_symmetric_difference(state->moved.begin(), state->moved.end(), moved.begin(),
                                  moved.end(), std::back_inserter(differ));
    for (const ConvertedDaysMemo::Moved& m : differ)
      if (m.day >= first && m.day <= last && (!from || m.day < *from)) again.insert(m.day);
  }
  Days walked;
  if (from && !walk(*from, last, walked)) return std::nullopt;
  for (const std::string& day : again)
    if (!walk(day, day, walked)) return std::nullopt;

  // Old days from `from` on go even if the walk returned nothing for them, so emptied days leave
  // the sums.
  std::vector<std::string> dropped;
  if (from)
    for (auto at = state->days.lower_bound(*from); at != state->days.end(); ++at)
      dropped.push_back(at->first);
  dropped.insert(dropped.end(), again.begin(), again.end());
  for (const std::string& day : dropped)
    if (auto old = state->days.find(day); old != state->days.end()) {
      state->applyDay(old->second, -1);
      state->days.erase(old);
    }
  for (auto& [day, parts] : walked) {
    // Must come before the move, which empties the parts.
    state->applyDay(parts, 1);
    state->days.insert_or_assign(day, std::move(parts));
  }
  state->moved = std::move(moved);
  state->settled = std::max(state->settled, ticket.settled);
  if (state->sizes > INT64_MAX) return std::nullopt;

  Payees out = state->payees;
  std::lock_guard guard(lock_);
  auto other = std::find_if(kept_.begin(), kept_.end(), same);
  if (other != kept_.end()) {
    // Another read may have kept this period meanwhile; the one with the later or equal `settled`
    // stays.
    if ((*other)->settled >= state->settled) return out;
    kept_.erase(other);
  }
  // States return at the back, so the front is the one kept longest ago.
  if (kept_.size() == kKept) kept_.erase(kept_.begin());
  kept_.push_back(std::move(state));
  return out;
}

}  // namespace coffer::detail
