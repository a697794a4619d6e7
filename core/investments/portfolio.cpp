/*
 * Derives holdings, gains and oversold positions from plain lists of trades and prices, keeping
 * nothing between calls. For values, trades are put in tradeOrder and fed to a LotBook, which
 * holds open buys as lots and uses them up oldest first; latestPriceIn picks a price and lotsValue
 * turns the lots into a market value. holdings does this per account and security, valuationGain
 * per security for one date, and valuationChanges date by date in a single pass. Money totals go
 * through the checked minor-unit helpers, and unit counts are summed in 128 bits.
 */
#include "core/investments/portfolio.h"

#include <algorithm>
#include <deque>
#include <set>
#include <utility>

#include "core/support/checked_int.h"

namespace coffer {

namespace {

// The trades replayed one at a time, in trade order.
class LotBook {
 public:
  // Trades must arrive in tradeOrder: a sale draws on the lots present at that moment, so a buy
  // applied after it could not supply its cost.
  void apply(const Trade& trade) {
    switch (trade.kind) {
      case TradeKind::buy:
        lots_.push_back({trade.date, trade.quantity, trade.amount});
        break;
      case TradeKind::sell:
        sell(trade);
        break;
      case TradeKind::dividend:
        dividends_ = addedMinorUnits(dividends_, trade.amount.minorUnits);
        break;
    }
  }

  const std::deque<Holding::Lot>& lots() const { return lots_; }
  std::int64_t realized() const { return realized_; }
  std::int64_t dividends() const { return dividends_; }

 private:
  // First in, first out; whatever no lot covers is dropped.
  void sell(const Trade& trade) {
    // With lots of 10 units for 1000 and 10 units for 1500, selling 15 for 2500 takes the first
    // lot whole (cost 1000) and 5 units of the second (cost 750). The sale cost is 1750, realized
    // grows by 750, and a lot of 5 units for 750 remains.
    std::int64_t remaining = trade.quantity.units;
    std::int64_t saleCost = 0;
    while (remaining > 0 && !lots_.empty()) {
      Holding::Lot& lot = lots_.front();
      if (lot.quantity.units <= remaining) {
        saleCost = addedMinorUnits(saleCost, lot.cost.minorUnits);
        remaining = subtractedMinorUnits(remaining, lot.quantity.units);
        lots_.pop_front();
      } else {
        // Must run before the lot's units are reduced, since the share is remaining over the units
        // the lot still has.
        Money part = lot.cost.multiplied(remaining, lot.quantity.units);
        saleCost = addedMinorUnits(saleCost, part.minorUnits);
        // The kept cost is what is left after the part, not a second rounded share, so both
        // together equal the lot's cost to the minor unit.
        std::int64_t keptCost = subtractedMinorUnits(lot.cost.minorUnits, part.minorUnits);
        lot.quantity.units -= remaining;
        lot.cost.minorUnits = keptCost;
        remaining = 0;
      }
    }
    // The full sale amount counts even when the lots ran out; units no lot covered add no cost.
    realized_ = addedMinorUnits(realized_, subtractedMinorUnits(trade.amount.minorUnits, saleCost));
  }

  std::deque<Holding::Lot> lots_;
  std::int64_t realized_ = 0;
  std::int64_t dividends_ = 0;
};

std::vector<const Trade*> inTradeOrder(std::vector<const Trade*> trades) {
  // Sorts pointers, so no trade is copied; the trades they point to must outlive the returned
  // vector.
  std::stable_sort(trades.begin(), trades.end(),
                   [](const Trade* a, const Trade* b) { return Portfolio::tradeOrder(*a, *b); });
  return trades;
}

const SecurityPrice* latestPriceIn(const std::vector<SecurityPrice>& prices, const Uuid& security,
                                   const CalendarDate& date) {
  // The result points into prices and is null when the security has no price on or before the
  // date.
  const SecurityPrice* latest = nullptr;
  for (const auto& price : prices) {
    if (price.securityID != security || price.date > date) continue;
    // The strict comparison keeps the first of several prices with the same date. valuationChanges
    // relies on the same rule.
    if (!latest || price.date > latest->date) latest = &price;
  }
  return latest;
}

// The market value of the lots in `currency`: at the price when it is dated
// on or after the lot's buy and in that currency, else at cost.
template <class Lots>
std::int64_t lotsValue(const Lots& lots, const SecurityPrice* price, const CurrencyCode& currency) {
  std::int64_t total = 0;
  for (const Holding::Lot& lot : lots) {
    // With a price dated 5 March, a lot bought on 1 March is valued at that price and one bought
    // on 10 March at its cost, so an older price never creates a gain on a newer buy.
    std::int64_t value = price && price->date >= lot.date && price->price.currency == currency
                             ? price->price.value(lot.quantity).minorUnits
                             : lot.cost.minorUnits;
    total = addedMinorUnits(total, value);
  }
  return total;
}

// Buys minus sales dated on or before `date`, in the given order.
std::int64_t netInvested(const std::vector<Trade>& trades, const CalendarDate& date) {
  // Dividends are passed over: they are neither money put in nor taken out by trading.
  std::int64_t net = 0;
  for (const auto& trade : trades) {
    if (trade.date > date) continue;
    if (trade.kind == TradeKind::buy) net = addedMinorUnits(net, trade.amount.minorUnits);
    if (trade.kind == TradeKind::sell) net = subtractedMinorUnits(net, trade.amount.minorUnits);
  }
  return net;
}

}  // namespace

std::string Holding::id() const { return accountID.uuidString() + "-" + security.id.uuidString(); }

std::optional<Money> Holding::totalReturn() const {
  // Without an unrealized gain there is no total, rather than one made of realized gains and
  // dividends alone.
  if (!unrealized) return std::nullopt;
  std::int64_t total = addedMinorUnits(unrealized->minorUnits, realized.minorUnits);
  total = addedMinorUnits(total, dividends.minorUnits);
  return Money(total, cost.currency);
}

namespace Portfolio {

bool tradeOrder(const Trade& a, const Trade& b) {
  if (a.date != b.date) return a.date < b.date;
  bool aIsBuy = a.kind == TradeKind::buy;
  bool bIsBuy = b.kind == TradeKind::buy;
  // Buys come first within a date, so a sale can use units bought that same day.
  if (aIsBuy != bIsBuy) return aIsBuy;
  // Byte order is the order of the canonical upper-case texts.
  return a.id < b.id;
}

Replay replay(const std::vector<Trade>& trades) {
  std::vector<const Trade*> pointers;
  pointers.reserve(trades.size());
  for (const auto& trade : trades) pointers.push_back(&trade);
  LotBook book;
  // Takes the trades as one lot queue, without looking at account, security or date; callers group
  // and filter beforehand.
  for (const Trade* trade : inTradeOrder(std::move(pointers))) book.apply(*trade);
  return {{book.lots().begin(), book.lots().end()}, book.realized(), book.dividends()};
}

std::optional<SecurityPrice> latestPrice(const std::vector<SecurityPrice>& prices,
                                         const Uuid& security, const CalendarDate& date) {
  if (const SecurityPrice* latest = latestPriceIn(prices, security, date)) return *latest;
  return std::nullopt;
}

std::vector<Holding> holdings(const std::vector<Security>& securities,
                              const std::vector<Trade>& trades,
                              const std::vector<SecurityPrice>& prices, const CalendarDate& asOf) {
  std::map<Uuid, const Security*> securityByID;
  // try_emplace keeps the first security when an identifier occurs twice.
  for (const auto& security : securities) securityByID.try_emplace(security.id, &security);

  // Groups in the order they are met; trades in the given order inside each.
  std::map<std::pair<Uuid, Uuid>, std::size_t> groupIndex;
  std::vector<std::vector<Trade>> groups;
  for (const auto& trade : trades) {
    if (trade.date > asOf) continue;
    // groups.size() is the index the new group will get, so the group must be appended right after
    // a successful insertion.
    auto [it, added] = groupIndex.try_emplace({trade.accountID, trade.securityID}, groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(trade);
  }

  std::vector<Holding> result;
  for (const auto& group : groups) {
    auto found = securityByID.find(group.front().securityID);
    // Trades whose security is not in the list yield no holding.
    if (found == securityByID.end()) continue;
    // The first trade's currency stands for the whole group; the amounts are added as bare minor
    // units with no conversion.
    const CurrencyCode& currency = group.front().amount.currency;
    Replay replayed = replay(group);

    __int128 quantity = 0;
    for (const auto& lot : replayed.lots) quantity += lot.quantity.units;
    if (!fitsInt64(quantity)) throw amountOutOfBounds(quantity);
    std::int64_t cost = 0;
    for (const auto& lot : replayed.lots) cost = addedMinorUnits(cost, lot.cost.minorUnits);

    const SecurityPrice* price = latestPriceIn(prices, found->first, asOf);
    // A latest price in another currency counts as no price, and no earlier one is tried. The lots
    // are then valued at cost, which makes the unrealized gain 0.
    if (price && price->price.currency != currency) price = nullptr;
    std::int64_t value = lotsValue(replayed.lots, price, currency);

    // A group that is sold out still gives a holding, with quantity, cost and value 0, so its
    // realized gain and dividends stay visible. The lots are moved last, after the other fields
    // have been read.
    result.push_back(Holding{
        *found->second,
        group.front().accountID,
        Quantity{static_cast<std::int64_t>(quantity)},
        Money(cost, currency),
        price ? std::optional<UnitPrice>(price->price) : std::nullopt,
        price ? std::optional<CalendarDate>(price->date) : std::nullopt,
        Money(value, currency),
        Money(subtractedMinorUnits(value, cost), currency),
        Money(replayed.realized, currency),
        Money(replayed.dividends, currency),
        std::move(replayed.lots),
    });
  }

  std::stable_sort(result.begin(), result.end(), [](const Holding& a, const Holding& b) {
    // A missing value sorts as 0; larger values come first.
    std::int64_t aValue = a.value ? a.value->minorUnits : 0;
    std::int64_t bValue = b.value ? b.value->minorUnits : 0;
    if (aValue != bValue) return aValue > bValue;
    return a.security.name > b.security.name;
  });
  return result;
}

std::optional<Trade> firstOversell(const std::vector<Trade>& trades) {
  std::vector<const Trade*> pointers;
  pointers.reserve(trades.size());
  for (const auto& trade : trades) pointers.push_back(&trade);
  std::map<std::pair<Uuid, Uuid>, __int128> held;
  for (const Trade* trade : inTradeOrder(std::move(pointers))) {
    // A new pair starts at 0 units. Buying 10, then selling 6 and then 5, runs 10, 4, -1, so the
    // second sale is returned.
    __int128& units = held[{trade->accountID, trade->securityID}];
    if (trade->kind == TradeKind::buy) units += trade->quantity.units;
    if (trade->kind == TradeKind::sell) {
      units -= trade->quantity.units;
      if (units < 0) return *trade;
    }
  }
  return std::nullopt;
}

std::int64_t quantityHeld(const Uuid& security, const Uuid& account, const CalendarDate& date,
                          const std::vector<Trade>& trades) {
  // Nets buys against sales regardless of order, so the result can be negative when more was sold
  // than bought, unlike the lots of a replay.
  __int128 units = 0;
  for (const auto& trade : trades) {
    if (trade.securityID != security || trade.accountID != account || trade.date > date) continue;
    if (trade.kind == TradeKind::buy) units += trade.quantity.units;
    if (trade.kind == TradeKind::sell) units -= trade.quantity.units;
  }
  if (!fitsInt64(units)) throw amountOutOfBounds(units);
  return static_cast<std::int64_t>(units);
}

std::optional<std::int64_t> basisPoints(const Money& amount, const Money& base) {
  if (base.minorUnits == 0 || amount.currency != base.currency) return std::nullopt;
  // Multiplies in 128 bits before dividing, which keeps the precision and cannot overflow. 50 of
  // 400 gives 1250; 1 of 3 gives 3333, as the division truncates toward zero.
  __int128 share = static_cast<__int128>(amount.minorUnits) * 10'000 / base.minorUnits;
  if (!fitsInt64(share)) return std::nullopt;
  return static_cast<std::int64_t>(share);
}

std::int64_t valuationGain(const std::vector<Trade>& trades,
                           const std::vector<SecurityPrice>& prices, const CalendarDate& date,
                           const CurrencyCode& currency) {
  // Gain is the value of the open lots minus net invested. Buy 10 units for 1000, sell 4 for 600,
  // and price the rest at 130: 6 × 130 = 780, net invested is 400, the gain 380. That covers both
  // realized and unrealized gains.
  std::int64_t net = netInvested(trades, date);
  // By security identifier, the trades in the given order inside each.
  std::map<Uuid, std::vector<Trade>> bySecurity;
  // Grouped by security alone, so trades of several accounts would share one lot queue.
  for (const auto& trade : trades)
    if (trade.date <= date) bySecurity[trade.securityID].push_back(trade);
  std::int64_t total = 0;
  for (const auto& [security, group] : bySecurity) {
    Replay replayed = replay(group);
    std::int64_t value = lotsValue(replayed.lots, latestPriceIn(prices, security, date), currency);
    total = addedMinorUnits(total, value);
  }
  return subtractedMinorUnits(total, net);
}

// Walks the dates in order and carries every security's lots, its price that
// counts and its value from one date to the next, so each trade is replayed
// once and each price read once. Every figure is produced by the same steps,
// in the same order, as valuationGain on that date, so the results and the
// errors are the same.
std::map<CalendarDate, Money> valuationChanges(const Uuid& account, const CurrencyCode& currency,
                                               const std::vector<Trade>& trades,
                                               const std::vector<SecurityPrice>& prices) {
  // Dividends are left out because they change neither the lots nor net invested. The states below
  // hold pointers into this vector, so it must not grow after this loop.
  std::vector<Trade> kept;
  for (const auto& trade : trades)
    if (trade.accountID == account && trade.kind != TradeKind::dividend) kept.push_back(trade);
  if (kept.empty()) return {};

  struct SecurityState {
    std::vector<const Trade*> trades;  // trade order
    std::size_t nextTrade = 0;
    std::vector<const SecurityPrice*> prices;  // by date, then in the given order
    std::size_t nextPrice = 0;
    const SecurityPrice* counting = nullptr;
    LotBook book;
    std::int64_t value = 0;
    bool present = false;
  };
  // Ordered by identifier like the map in valuationGain, so the values are added in the same order
  // and a sum fails at the same point.
  std::map<Uuid, SecurityState> states;

  std::vector<const Trade*> ordered;
  ordered.reserve(kept.size());
  for (const auto& trade : kept) ordered.push_back(&trade);
  ordered = inTradeOrder(std::move(ordered));
  for (const Trade* trade : ordered) states[trade->securityID].trades.push_back(trade);

  const CalendarDate first = ordered.front()->date;
  std::set<CalendarDate> dates;
  for (const Trade* trade : ordered) dates.insert(trade->date);
  for (const auto& price : prices) {
    auto state = states.find(price.securityID);
    if (state == states.end()) continue;
    state->second.prices.push_back(&price);
    // A price from before the first trade can still be the one that counts later, so it is kept
    // above, but it adds no date because nothing is held yet.
    if (price.date >= first) dates.insert(price.date);
  }
  for (auto& [security, state] : states)
    std::stable_sort(
        state.prices.begin(), state.prices.end(),
        [](const SecurityPrice* a, const SecurityPrice* b) { return a->date < b->date; });

  std::map<CalendarDate, Money> changes;
  std::size_t nextTrade = 0;
  // Net invested, exactly, and the sum of the magnitudes that bounds every
  // partial sum of it in any order.
  __int128 net = 0;
  // While this sum fits in int64, no partial sum of net can leave the range, so the running figure
  // can be used directly.
  __int128 magnitudes = 0;
  std::int64_t previousGain = 0;
  for (const CalendarDate& date : dates) {
    for (; nextTrade < ordered.size() && ordered[nextTrade]->date <= date; ++nextTrade) {
      const Trade& trade = *ordered[nextTrade];
      __int128 amount = trade.amount.minorUnits;
      // Dividends were filtered out, so whatever is not a buy is a sale.
      net += trade.kind == TradeKind::buy ? amount : -amount;
      magnitudes += amount < 0 ? -amount : amount;
    }
    // Past the int64 range a partial sum may fail: sum as valuationGain does.
    std::int64_t netNow =
        magnitudes <= kInt64Max ? static_cast<std::int64_t>(net) : netInvested(kept, date);

    std::int64_t total = 0;
    for (auto& [security, state] : states) {
      bool changed = false;
      for (; state.nextTrade < state.trades.size() && state.trades[state.nextTrade]->date <= date;
           ++state.nextTrade) {
        state.book.apply(*state.trades[state.nextTrade]);
        state.present = changed = true;
      }
      // Prices stay unread until the security's first trade; the loop below then catches up on the
      // earlier ones.
      if (!state.present) continue;
      for (; state.nextPrice < state.prices.size() && state.prices[state.nextPrice]->date <= date;
           ++state.nextPrice) {
        const SecurityPrice* price = state.prices[state.nextPrice];
        // The first price of each date counts.
        if (!state.counting || state.counting->date != price->date) {
          state.counting = price;
          changed = true;
        }
      }
      // The value depends on the lots and the counting price, not on the date, so it is reused
      // while neither has changed.
      if (changed) state.value = lotsValue(state.book.lots(), state.counting, currency);
      total = addedMinorUnits(total, state.value);
    }

    std::int64_t gain = subtractedMinorUnits(total, netNow);
    // Records differences from a starting gain of 0: gains of 50, 50 and 30 on three dates store
    // +50 on the first, nothing on the second and -20 on the third. Adding the entries up to a
    // date gives the gain on it.
    if (gain != previousGain) {
      changes.emplace(date, Money(subtractedMinorUnits(gain, previousGain), currency));
      previousGain = gain;
    }
  }
  return changes;
}

}  // namespace Portfolio

}  // namespace coffer
