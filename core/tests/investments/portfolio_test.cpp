/*
 * Checks the portfolio calculations: replaying trades into lots, finding oversold sales, picking
 * prices, valuing holdings and following the valuation gain over time. The helpers at the top
 * build trades, prices and lots with predictable identifiers, which matter because they decide the
 * order of trades within a day. Most tests compare with figures worked out by hand. The last ones
 * compare valuationChanges, which works in one pass, with replayedChanges, which asks
 * valuationGain for every date, on generated data and on sums that overflow.
 */
#include "core/investments/portfolio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <variant>

#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace portfolio_test {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// A fixed identifier whose text ends in `n` (so n orders the texts).
Uuid uuid(std::uint32_t n) {
  // The two fixed bytes are the version 4 and variant marks of a UUID. The number goes into the
  // last four bytes with its highest byte first, so comparing texts gives the same order as
  // comparing numbers.
  Uuid id;
  id.bytes[6] = 0x40;
  id.bytes[8] = 0x80;
  for (int i = 0; i < 4; ++i) id.bytes[15 - i] = static_cast<std::uint8_t>(n >> (8 * i));
  return id;
}

const Uuid kAccount = uuid(0xA1);
const Uuid kOtherAccount = uuid(0xA2);
const Uuid kFund = uuid(0xF1);
const Uuid kStock = uuid(0xF2);
const CurrencyCode kEur = CurrencyCode::eur();
const CurrencyCode kUsd = CurrencyCode::usd();

CalendarDate may(std::int64_t day) { return {2024, 5, day}; }

// Turns whole units into the count a Quantity stores. A bare 1 in these tests is therefore the
// smallest fraction of a unit, not one unit.
std::int64_t whole(std::int64_t n) { return n * Quantity::unitsPerWhole; }

// Trade identifiers count up from 1 unless given.
struct Trades {
  std::vector<Trade> list;
  // Copied along with the list, so a copy that is extended goes on numbering where the first one
  // stopped.
  std::uint32_t next = 1;

  // Every helper below goes through here and returns the same object, so calls can be chained.
  // Trades are stored in the order given, not by date, which lets tests pass them out of order.
  Trades& add(TradeKind kind, CalendarDate date, std::int64_t units, std::int64_t minorUnits,
              Uuid security = kFund, Uuid account = kAccount, std::optional<Uuid> id = std::nullopt,
              const CurrencyCode& currency = kEur) {
    // The argument of value_or is evaluated even when an identifier is given, so each added trade
    // uses up a number. Only dividends carry the extra identifier further down.
    list.push_back(Trade{id.value_or(uuid(next++)), account, security, kind, date, Quantity{units},
                         Money(minorUnits, currency), std::nullopt,
                         kind == TradeKind::dividend ? std::optional(uuid(0xCA)) : std::nullopt,
                         std::nullopt, std::nullopt});
    return *this;
  }
  Trades& buy(CalendarDate date, std::int64_t units, std::int64_t minorUnits, Uuid security = kFund,
              Uuid account = kAccount) {
    return add(TradeKind::buy, date, units, minorUnits, security, account);
  }
  Trades& sell(CalendarDate date, std::int64_t units, std::int64_t minorUnits,
               Uuid security = kFund, Uuid account = kAccount) {
    return add(TradeKind::sell, date, units, minorUnits, security, account);
  }
  // A dividend moves money but no units, so its quantity is zero.
  Trades& dividend(CalendarDate date, std::int64_t minorUnits, Uuid security = kFund,
                   Uuid account = kAccount) {
    return add(TradeKind::dividend, date, 0, minorUnits, security, account);
  }
};

SecurityPrice price(CalendarDate date, std::int64_t micros, Uuid security = kFund,
                    const CurrencyCode& currency = kEur, std::uint32_t id = 0) {
  // The counter is shared by all tests in the process, so a price's identifier depends on what ran
  // before. Tests compare with elements of their own list instead of with fixed identifiers.
  // Starting at 0x10000 keeps clear of the small numbers written out in the tests.
  static std::uint32_t next = 0x10000;
  return {uuid(id ? id : next++), security, date, UnitPrice{micros, currency}};
}

// Per whole unit, for a currency of scale 2.
std::int64_t perUnit(std::int64_t minorUnits) { return minorUnits * 1'000'000; }

Security security(Uuid id, const char* name) {
  return {id, name, std::nullopt, SecurityKind::fund, kEur};
}

Holding::Lot lot(CalendarDate date, std::int64_t units, std::int64_t cost) {
  return {date, Quantity{units}, Money(cost, kEur)};
}

// ---- Replay and trade order -------------------------------------------------

TEST(PortfolioReplayTest, SalesConsumeLotsFirstInFirstOut) {
  Trades t;
  // The lots cost 10.00 and 20.00 a unit, so taking the newer lot first, or an average cost, would
  // give a different gain.
  t.buy(may(1), whole(5), 5000).buy(may(2), whole(5), 10000).sell(may(3), whole(7), 12000);
  auto replayed = Portfolio::replay(t.list);
  // The whole first lot (50.00) and 2/5 of the second (40.00) were sold.
  EXPECT_EQ(replayed.lots, std::vector{lot(may(2), whole(3), 6000)});
  EXPECT_EQ(replayed.realized, 12000 - 9000);
  EXPECT_EQ(replayed.dividends, 0);

  Trades partial;
  // 4 of the 10 units cost 40.00 of the 100.00 and were sold for 60.00, which leaves a gain of
  // 20.00. The dividend is counted apart and does not touch the lots.
  partial.buy(may(1), whole(10), 10000).sell(may(2), whole(4), 6000).dividend(may(3), 150);
  replayed = Portfolio::replay(partial.list);
  EXPECT_EQ(replayed.lots, std::vector{lot(may(1), whole(6), 6000)});
  EXPECT_EQ(replayed.realized, 2000);
  EXPECT_EQ(replayed.dividends, 150);
}

TEST(PortfolioReplayTest, PartOfALotCostsItsShareRoundedHalfToEven) {
  struct Case {
    std::int64_t lotUnits, lotCost, soldUnits, saleCost;
  };
  const Case cases[] = {
      {whole(7), 100, whole(3), 43},  // 42.857…
      {whole(2), 5, whole(1), 2},     // 2.5 goes to the even 2
      {whole(2), 7, whole(1), 4},     // 3.5 goes to the even 4
  };
  for (const auto& c : cases) {
    Trades t;
    t.buy(may(1), c.lotUnits, c.lotCost).sell(may(2), c.soldUnits, 1000);
    auto replayed = Portfolio::replay(t.list);
    // The sale always brings in 1000, so the realised gain reveals the cost that was taken out of
    // the lot.
    EXPECT_EQ(replayed.realized, 1000 - c.saleCost) << c.lotCost;
    // The remaining lot keeps whatever the sale did not take, so no cent is lost to rounding: 100
    // splits into 43 sold and 57 kept.
    EXPECT_EQ(replayed.lots,
              std::vector{lot(may(1), c.lotUnits - c.soldUnits, c.lotCost - c.saleCost)});
  }
}

TEST(PortfolioReplayTest, ASaleBeyondTheLotsSellsThemAllAndDropsTheExcess) {
  Trades t;
  // Proceeds are not cut down to the units that were available: the sale of 5 units against 2 held
  // still brings in all 9000.
  t.buy(may(1), whole(2), 2000).sell(may(2), whole(5), 9000).sell(may(3), whole(1), 700);
  auto replayed = Portfolio::replay(t.list);
  EXPECT_TRUE(replayed.lots.empty());
  // The first sale pays for both units; the second finds no lot.
  EXPECT_EQ(replayed.realized, (9000 - 2000) + 700);
}

TEST(PortfolioReplayTest, TradeOrderPutsBuysFirstOnADayThenIdentifierText) {
  Trades t;
  // The sale is given first and has the smallest identifier, yet follows both buys.
  t.add(TradeKind::sell, may(2), whole(2), 3000, kFund, kAccount, uuid(1));
  t.add(TradeKind::buy, may(2), whole(1), 1000, kFund, kAccount, uuid(9));
  t.add(TradeKind::buy, may(2), whole(1), 1000, kFund, kAccount, uuid(5));
  auto replayed = Portfolio::replay(t.list);
  // Were the sale replayed first, it would find no lots. The gain would then be the full 3000 and
  // both buys would stay open.
  EXPECT_TRUE(replayed.lots.empty());
  EXPECT_EQ(replayed.realized, 1000);

  // The references follow the positions in the list, which replay must leave in the order given
  // for these checks to hold.
  const Trade& sale = t.list[0];
  const Trade& laterBuy = t.list[1];
  const Trade& earlierBuy = t.list[2];
  EXPECT_TRUE(Portfolio::tradeOrder(earlierBuy, laterBuy));
  EXPECT_FALSE(Portfolio::tradeOrder(laterBuy, earlierBuy));
  EXPECT_TRUE(Portfolio::tradeOrder(laterBuy, sale));
  EXPECT_FALSE(Portfolio::tradeOrder(sale, laterBuy));

  // Sales and dividends are one class: ordered by identifier only.
  Trades mixed;
  mixed.add(TradeKind::dividend, may(2), 0, 10, kFund, kAccount, uuid(2));
  mixed.add(TradeKind::sell, may(2), whole(1), 10, kFund, kAccount, uuid(3));
  EXPECT_TRUE(Portfolio::tradeOrder(mixed.list[0], mixed.list[1]));
  // Raising the dividend's identifier from 2 to 4, past the sale's 3, is enough to turn the order
  // round.
  mixed.list[0].id = uuid(4);
  EXPECT_TRUE(Portfolio::tradeOrder(mixed.list[1], mixed.list[0]));
  // An earlier date wins over everything else.
  mixed.list[0].date = may(1);
  EXPECT_TRUE(Portfolio::tradeOrder(mixed.list[0], mixed.list[1]));
}

TEST(PortfolioReplayTest, FiguresBeyondInt64FailInsteadOfWrapping) {
  Trades t;
  t.dividend(may(1), kMax).dividend(may(2), 1);
  // The dividends add up to one more than fits. The failure names the largest amount allowed, not
  // the sum that was reached.
  EXPECT_EQ(testing::thrownFailure<MoneyError>([&] { Portfolio::replay(t.list); }),
            MoneyError(MoneyError::AmountOutOfBounds{std::to_string(kMax)}));
}

// ---- Oversell check and quantity held --------------------------------------

TEST(PortfolioOversellTest, FindsTheFirstSaleBelowZeroPerAccountAndSecurity) {
  Trades exact;
  exact.buy(may(1), whole(3), 300).sell(may(2), whole(1), 100).sell(may(3), whole(2), 200);
  // Selling down to exactly zero is allowed.
  EXPECT_EQ(Portfolio::firstOversell(exact.list), std::nullopt);

  Trades over = exact;
  // A single unit is the smallest fraction a quantity can hold, so the check has no tolerance.
  over.sell(may(4), 1, 1);
  EXPECT_EQ(Portfolio::firstOversell(over.list), over.list.back());

  // Units held elsewhere do not cover a sale; dividends change nothing.
  Trades elsewhere;
  // The account holds the stock and the other account holds the fund, so the sale matches each buy
  // on one of the two keys but neither on both.
  elsewhere.buy(may(1), whole(5), 500, kFund, kOtherAccount)
      .buy(may(1), whole(5), 500, kStock)
      .dividend(may(1), 100)
      .sell(may(2), whole(1), 100);
  EXPECT_EQ(Portfolio::firstOversell(elsewhere.list), elsewhere.list.back());

  // Two sales on one day run in identifier order: the second one oversells.
  Trades sameDay;
  sameDay.buy(may(1), whole(1), 100);
  sameDay.add(TradeKind::sell, may(2), whole(1), 100, kFund, kAccount, uuid(0x30));
  sameDay.add(TradeKind::sell, may(2), whole(1), 100, kFund, kAccount, uuid(0x20));
  // The sale given first has the higher identifier, 0x30, so it runs second and is the one
  // reported.
  EXPECT_EQ(Portfolio::firstOversell(sameDay.list), sameDay.list[1]);

  // A sale before its buy on the same day is not an oversell: buys come first.
  Trades buyLater;
  buyLater.sell(may(2), whole(1), 100).buy(may(2), whole(1), 100);
  EXPECT_EQ(Portfolio::firstOversell(buyLater.list), std::nullopt);
}

TEST(PortfolioOversellTest, QuantityHeldCountsBuysAndSalesUpToTheDate) {
  Trades t;
  t.buy(may(1), whole(10), 1000)
      .sell(may(5), whole(4), 500)
      .dividend(may(5), 30)
      .buy(may(9), whole(1), 100)
      .buy(may(1), whole(7), 700, kStock)
      .buy(may(1), whole(7), 700, kFund, kOtherAccount);
  // The date is inclusive: the sale on the 5th does not count on the 4th but does on the 5th,
  // taking 10 units down to 6. The buy on the 9th then makes 7.
  EXPECT_EQ(Portfolio::quantityHeld(kFund, kAccount, may(4), t.list), whole(10));
  EXPECT_EQ(Portfolio::quantityHeld(kFund, kAccount, may(5), t.list), whole(6));
  EXPECT_EQ(Portfolio::quantityHeld(kFund, kAccount, may(31), t.list), whole(7));

  Trades huge;
  huge.buy(may(1), kMax, 1).buy(may(1), 1, 1);
  // One unit more than an int64 holds throws instead of giving a wrapped, negative quantity.
  EXPECT_THROW(Portfolio::quantityHeld(kFund, kAccount, may(1), huge.list), MoneyError);
}

TEST(PortfolioTest, BasisPoints) {
  // 25.00 of 200.00 is 12.5%, or 1250 basis points.
  EXPECT_EQ(Portfolio::basisPoints(Money(2500, kEur), Money(20000, kEur)), 1250);
  EXPECT_EQ(Portfolio::basisPoints(Money(-1, kEur), Money(300, kEur)), -33);
  // The sign of the base counts as well: a gain over a negative base gives a negative ratio.
  EXPECT_EQ(Portfolio::basisPoints(Money(1, kEur), Money(-300, kEur)), -33);
  // A zero base, differing currencies and a ratio that does not fit in an int64 all give no result
  // instead of an exception.
  EXPECT_EQ(Portfolio::basisPoints(Money(2500, kEur), Money(0, kEur)), std::nullopt);
  EXPECT_EQ(Portfolio::basisPoints(Money(2500, kEur), Money(20000, kUsd)), std::nullopt);
  EXPECT_EQ(Portfolio::basisPoints(Money(kMax, kEur), Money(1, kEur)), std::nullopt);
}

TEST(PortfolioTest, LatestPriceIsTheFirstGivenOnTheLatestDateUpToTheDay) {
  // Given out of date order, with two prices on the 8th and one of another security on the 9th, so
  // position, date and security all matter to the choice.
  std::vector<SecurityPrice> prices{price(may(3), perUnit(1000)), price(may(10), perUnit(1100)),
                                    price(may(9), perUnit(1200), kStock),
                                    price(may(8), perUnit(1300)), price(may(8), perUnit(1400))};
  // The price on the 9th belongs to the stock. The fund's latest date is therefore the 8th, and of
  // its two prices there the first given wins.
  EXPECT_EQ(Portfolio::latestPrice(prices, kFund, may(9)), prices[3]);
  EXPECT_EQ(Portfolio::latestPrice(prices, kFund, may(7)), prices[0]);
  EXPECT_EQ(Portfolio::latestPrice(prices, kFund, may(10)), prices[1]);
  EXPECT_EQ(Portfolio::latestPrice(prices, kFund, may(2)), std::nullopt);
}

// ---- Holdings ---------------------------------------------------------------

TEST(PortfolioHoldingsTest, ValuesOpenLotsAtThePriceThatCounts) {
  Trades t;
  // The sale on the 4th is given after the buy on the 12th but must be replayed before it. It
  // takes 4 units of the first lot, costing 40.00, for 60.00.
  t.buy(may(1), whole(10), 10000).buy(may(12), whole(2), 2500).sell(may(4), whole(4), 6000);
  t.dividend(may(6), 120);
  t.buy(may(20), whole(1), 100);  // after the as-of date
  // The price on the 21st lies after the as-of date too, and the one on the 10th replaces the one
  // on the 3rd.
  std::vector<SecurityPrice> prices{price(may(3), perUnit(1100)), price(may(10), perUnit(1250)),
                                    price(may(21), perUnit(9999))};
  auto result = Portfolio::holdings({security(kFund, "Alpha Fund")}, t.list, prices, may(12));
  ASSERT_EQ(result.size(), 1u);
  const Holding& h = result[0];
  EXPECT_EQ(h.id(), kAccount.uuidString() + "-" + kFund.uuidString());
  // Two identifiers of 36 characters each and the hyphen between them.
  EXPECT_EQ(h.id().size(), 73u);
  EXPECT_EQ(h.quantity, Quantity{whole(8)});
  EXPECT_EQ(h.cost, Money(6000 + 2500, kEur));
  EXPECT_EQ(h.price, (UnitPrice{perUnit(1250), kEur}));
  EXPECT_EQ(h.priceDate, may(10));
  // 6 units at 12.50; the lot bought on the 12th is newer than the price: at cost.
  EXPECT_EQ(h.value, Money(7500 + 2500, kEur));
  EXPECT_EQ(h.unrealized, Money(1500, kEur));
  EXPECT_EQ(h.realized, Money(2000, kEur));
  EXPECT_EQ(h.dividends, Money(120, kEur));
  EXPECT_EQ(h.lots, (std::vector{lot(may(1), whole(6), 6000), lot(may(12), whole(2), 2500)}));
  EXPECT_EQ(h.totalReturn(), Money(1500 + 2000 + 120, kEur));
  EXPECT_TRUE(h.isOpen());
}

TEST(PortfolioHoldingsTest, APriceInAnotherCurrencyIsIgnored) {
  Trades t;
  t.buy(may(1), whole(10), 10000);
  // The euro price of the 2nd is not used as a fallback. The latest price is chosen first,
  // whatever its currency, and if that does not match, the holding is valued at cost.
  auto result = Portfolio::holdings(
      {security(kFund, "Alpha Fund")}, t.list,
      {price(may(2), perUnit(1000)), price(may(3), perUnit(2000), kFund, kUsd)}, may(9));
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].price, std::nullopt);
  EXPECT_EQ(result[0].priceDate, std::nullopt);
  EXPECT_EQ(result[0].value, Money(10000, kEur));
  EXPECT_EQ(result[0].unrealized, Money(0, kEur));
}

TEST(PortfolioHoldingsTest, KeepsSoldOutAndDividendOnlyHoldingsAndSortsByValueThenNameDescending) {
  // `missing` has trades but is left out of the securities below. Its cost of 90.00 would put it
  // at the head of the list, so its absence from the result shows that such trades are skipped.
  const Uuid alpha = uuid(0xB1), zeta = uuid(0xB2), sold = uuid(0xB3), paying = uuid(0xB4),
             big = uuid(0xB5), missing = uuid(0xB6);
  Trades t;
  t.buy(may(1), whole(1), 1000, alpha)
      .buy(may(1), whole(1), 1000, zeta)
      .buy(may(1), whole(1), 500, sold)
      .sell(may(2), whole(1), 800, sold)
      .dividend(may(2), 40, sold)
      .dividend(may(3), 70, paying)
      .buy(may(1), whole(1), 5000, big)
      .buy(may(1), whole(1), 9000, missing)
      .buy(may(1), whole(1), 300, alpha, kOtherAccount);
  // `alpha` appears twice among the securities and the first entry supplies the name. No prices
  // are given, so open holdings are valued at cost.
  auto result = Portfolio::holdings(
      {security(alpha, "Alpha Fund"), security(zeta, "Zeta Fund"), security(sold, "Sold"),
       security(paying, "Paying"), security(big, "Big"), security(alpha, "Shadowed")},
      t.list, {}, may(31));

  std::vector<std::pair<std::string, std::int64_t>> order;
  // One holding comes out per account and security, which is why Alpha Fund appears twice. Equal
  // values fall back on the name in descending order, so Zeta comes before Alpha and Sold before
  // Paying.
  for (const auto& h : result) order.emplace_back(h.security.name, h.value->minorUnits);
  EXPECT_EQ(order, (std::vector<std::pair<std::string, std::int64_t>>{{"Big", 5000},
                                                                      {"Zeta Fund", 1000},
                                                                      {"Alpha Fund", 1000},
                                                                      {"Alpha Fund", 300},
                                                                      {"Sold", 0},
                                                                      {"Paying", 0}}));
  const Holding& soldOut = result[4];
  EXPECT_FALSE(soldOut.isOpen());
  EXPECT_EQ(soldOut.quantity, Quantity::zero);
  EXPECT_EQ(soldOut.cost, Money(0, kEur));
  EXPECT_EQ(soldOut.unrealized, Money(0, kEur));
  // Sold for 8.00 after costing 5.00. The gain and the dividends are what a sold-out holding still
  // has to show.
  EXPECT_EQ(soldOut.realized, Money(300, kEur));
  EXPECT_EQ(soldOut.dividends, Money(40, kEur));
  EXPECT_EQ(result[5].dividends, Money(70, kEur));
  EXPECT_TRUE(result[5].lots.empty());
}

TEST(PortfolioHoldingsTest, AsOfDateIsInclusiveAndNothingWithoutTrades) {
  Trades t;
  t.buy(may(5), whole(1), 100).buy(may(6), whole(1), 100);
  auto onDay = Portfolio::holdings({security(kFund, "F")}, t.list, {}, may(5));
  ASSERT_EQ(onDay.size(), 1u);
  EXPECT_EQ(onDay[0].quantity, Quantity{whole(1)});
  // Before the first trade there is no holding at all, not one with a quantity of zero.
  EXPECT_TRUE(Portfolio::holdings({security(kFund, "F")}, t.list, {}, may(4)).empty());
  // A price alone does not make a holding either.
  EXPECT_TRUE(Portfolio::holdings({security(kFund, "F")}, {}, {price(may(1), 1)}, may(9)).empty());
}

TEST(PortfolioHoldingsTest, FailsOnTheFirstFigureBeyondInt64) {
  Trades costs;
  costs.buy(may(1), whole(1), kMax).buy(may(2), whole(1), 5);
  EXPECT_EQ(testing::thrownFailure<MoneyError>(
                [&] { Portfolio::holdings({security(kFund, "F")}, costs.list, {}, may(9)); }),
            MoneyError(MoneyError::AmountOutOfBounds{std::to_string(kMax)}));

  Trades units;
  // The costs are tiny here, so the quantity is the figure that overflows. The failure then
  // carries the sum itself, and the expected value is doubled as a 128-bit integer because it does
  // not fit in 64 bits.
  units.buy(may(1), kMax, 1).buy(may(2), kMax, 1);
  EXPECT_EQ(
      testing::thrownFailure<MoneyError>(
          [&] { Portfolio::holdings({security(kFund, "F")}, units.list, {}, may(9)); }),
      MoneyError(MoneyError::AmountOutOfBounds{decimalText(static_cast<__int128>(kMax) * 2)}));

  Trades value;
  // The quantity fits on its own, being 10^17 of the smallest units. Multiplied by a price of
  // about 9.2 * 10^12 cents, a thousand million whole units come to about 9.2 * 10^21, far beyond
  // an int64.
  value.buy(may(1), whole(1'000'000'000), 1);
  EXPECT_EQ(testing::thrownFailure<MoneyError>([&] {
              Portfolio::holdings({security(kFund, "F")}, value.list, {price(may(2), kMax)},
                                  may(9));
            }),
            MoneyError(MoneyError::AmountOutOfBounds{std::to_string(kMax)}));
}

// ---- Valuation over time ----------------------------------------------------

std::map<CalendarDate, Money> changes(
    std::initializer_list<std::pair<CalendarDate, std::int64_t>> list) {
  // Holds the change of the gain on each date, not its level. A date without a change has no
  // entry.
  std::map<CalendarDate, Money> result;
  for (const auto& [date, minorUnits] : list) result.emplace(date, Money(minorUnits, kEur));
  return result;
}

TEST(PortfolioValuationTest, ChangesFollowPricesAndSales) {
  Trades t;
  t.buy(may(1), whole(10), 10000);
  // Ten units bought at 10.00 are worth 120.00 on the 5th and 110.00 on the 9th, so the gain goes
  // to 20.00 and then back by 10.00. The price from April is older than the lot and does not value
  // it.
  std::vector<SecurityPrice> prices{price(may(5), perUnit(1200)), price(may(9), perUnit(1100)),
                                    price({2024, 4, 30}, perUnit(5000))};
  EXPECT_EQ(Portfolio::valuationChanges(kAccount, kEur, t.list, prices),
            changes({{may(5), 2000}, {may(9), -1000}}));

  // The sale brings in 125.00 against a cost of 100.00. The gain moves from 10.00 to 25.00, which
  // adds an entry of 15.00.
  t.sell(may(12), whole(10), 12500);
  EXPECT_EQ(Portfolio::valuationChanges(kAccount, kEur, t.list, prices),
            changes({{may(5), 2000}, {may(9), -1000}, {may(12), 1500}}));
  // The gain on a date equals the sum of all changes up to it: 2000 - 1000 + 1500.
  EXPECT_EQ(Portfolio::valuationGain(t.list, prices, may(12), kEur), 2500);
  // On the day of the buy the only earlier price is the one from April, so the lot stands at cost
  // and nothing is gained.
  EXPECT_EQ(Portfolio::valuationGain(t.list, prices, may(1), kEur), 0);
}

TEST(PortfolioValuationTest, APriceInAnotherCurrencyValuesAtCostAgain) {
  Trades t;
  t.buy(may(1), whole(10), 10000);
  // The dollar price takes the place of the euro one from the 7th on. The units fall back to their
  // cost and the earlier gain is taken away again.
  std::vector<SecurityPrice> prices{price(may(5), perUnit(1200)),
                                    price(may(7), perUnit(1300), kFund, kUsd)};
  EXPECT_EQ(Portfolio::valuationChanges(kAccount, kEur, t.list, prices),
            changes({{may(5), 2000}, {may(7), -2000}}));
}

TEST(PortfolioValuationTest, UnchangedGainsAndSharedDatesGiveOneEntryOrNone) {
  Trades t;
  // The stock is bought at 12.00 and priced at 13.00 on the 9th, which is the entry of 100. The
  // dividend on the 6th leaves the valuation unchanged.
  t.buy(may(1), whole(10), 10000).buy(may(5), whole(1), 1200, kStock);
  t.dividend(may(6), 999);
  t.buy(may(2), whole(50), 1, kFund, kOtherAccount);  // another account's trade
  // The last price belongs to a security that is never traded, so its date must not give an entry.
  std::vector<SecurityPrice> prices{price(may(5), perUnit(1200)), price(may(8), perUnit(1200)),
                                    price(may(9), perUnit(1300), kStock),
                                    price(may(3), perUnit(7700), uuid(0xEE))};
  // 5 May: a trade and a price on one date; 8 May: the same price again.
  EXPECT_EQ(Portfolio::valuationChanges(kAccount, kEur, t.list, prices),
            changes({{may(5), 2000}, {may(9), 100}}));

  EXPECT_TRUE(Portfolio::valuationChanges(kAccount, kEur, {}, prices).empty());
  Trades dividends;
  dividends.dividend(may(1), 100);
  EXPECT_TRUE(Portfolio::valuationChanges(kAccount, kEur, dividends.list, prices).empty());
  EXPECT_TRUE(Portfolio::valuationChanges(kOtherAccount, kEur, dividends.list, prices).empty());
}

// The straightforward evaluation: the gain recomputed from scratch on every
// date considered.
std::map<CalendarDate, Money> replayedChanges(const Uuid& account, const CurrencyCode& currency,
                                              const std::vector<Trade>& trades,
                                              const std::vector<SecurityPrice>& prices) {
  // valuationGain takes no account, so the trades are narrowed down to one here. Dividends go as
  // well, since they neither change the gain nor make a date worth looking at.
  std::vector<Trade> kept;
  for (const auto& t : trades)
    if (t.accountID == account && t.kind != TradeKind::dividend) kept.push_back(t);
  if (kept.empty()) return {};
  CalendarDate first = kept.front().date;
  std::set<Uuid> securities;
  std::set<CalendarDate> dates;
  for (const auto& t : kept) {
    first = std::min(first, t.date);
    securities.insert(t.securityID);
    dates.insert(t.date);
  }
  // Prices from before the first trade are left out as dates, because nothing is held then. They
  // stay in `prices`, which valuationGain still receives whole.
  for (const auto& p : prices)
    if (securities.contains(p.securityID) && p.date >= first) dates.insert(p.date);
  std::map<CalendarDate, Money> result;
  // Starts at zero, so a first date without any gain gives no entry.
  std::int64_t previous = 0;
  // The set runs in ascending order, so each difference is taken between neighbouring dates.
  for (const auto& date : dates) {
    std::int64_t gain = Portfolio::valuationGain(kept, prices, date, currency);
    if (gain != previous) result.emplace(date, Money(gain - previous, currency));
    previous = gain;
  }
  return result;
}

using Outcome = std::variant<std::map<CalendarDate, Money>, MoneyError>;

template <class F>
Outcome outcome(F&& f) {
  // Turns a thrown MoneyError into a value, so that a failure can be compared just like a result.
  // Any other exception passes through and fails the test.
  try {
    return f();
  } catch (const MoneyError& e) {
    return e;
  }
}

// Random trades and prices of several securities in two accounts: sales that
// may exceed what is held on their date, identifiers in random order, several
// prices on one day, prices in another currency and before the first trade.
std::pair<std::vector<Trade>, std::vector<SecurityPrice>> generated(unsigned seed, int tradeCount,
                                                                    int days) {
  // The same seed gives the same sequence of draws. Adding, removing or reordering a draw changes
  // everything generated after it.
  std::mt19937 random(seed);
  // Gives 0 to n - 1. n must be above zero, since it is used as a divisor.
  auto below = [&](std::int64_t n) { return static_cast<std::int64_t>(random() % n); };
  const CalendarDate start{2020, 1, 1};
  std::vector<Uuid> securities{uuid(0x501), uuid(0x502), uuid(0x503), uuid(0x504)};
  Trades t;
  // Counts units in the order of generation, while the dates are drawn at random. A sale that is
  // covered here may therefore fall before its buy, which is how oversold sales arise.
  std::map<std::pair<Uuid, Uuid>, std::int64_t> held;
  for (int i = 0; i < tradeCount; ++i) {
    Uuid security = securities[below(4)];
    Uuid account = below(5) == 0 ? kOtherAccount : kAccount;
    CalendarDate date = start.addingDays(below(days));
    std::int64_t& units = held[{account, security}];
    auto kind = below(10);
    std::uint32_t id = static_cast<std::uint32_t>(below(1 << 20));
    // With nothing held, a buy is made whatever was drawn. This keeps the divisor in below(units)
    // above zero for the sales.
    if (kind < 6 || units == 0) {
      std::int64_t bought = 1 + below(whole(20));
      t.add(TradeKind::buy, date, bought, 1 + below(500'000), security, account, uuid(id));
      units += bought;
    } else if (kind < 9) {
      // Between 1 and all units held, so the running count never falls below zero.
      std::int64_t sold = 1 + below(units);
      t.add(TradeKind::sell, date, sold, 1 + below(500'000), security, account, uuid(id));
      units -= sold;
    } else {
      t.add(TradeKind::dividend, date, 0, 1 + below(5000), security, account, uuid(id));
    }
  }
  std::vector<SecurityPrice> prices;
  // Prices start ten days before the earliest possible trade and go on for ten days from the end
  // of the trading period.
  for (int day = -10; day < days + 10; ++day) {
    for (const auto& security : securities) {
      // Leaves about a third of the days without a price, so an older one has to carry over.
      if (below(3) == 0) continue;
      const CurrencyCode& currency = below(20) == 0 ? kUsd : kEur;
      prices.push_back(price(start.addingDays(day), below(perUnit(40000)), security, currency));
      // Now and then a second price falls on the same day. Which of the two counts is settled by
      // their order after the shuffle.
      if (below(15) == 0)
        prices.push_back(price(start.addingDays(day), below(perUnit(40000)), security, currency));
    }
  }
  // Takes away the date order, so that code relying on sorted prices would be caught.
  std::shuffle(prices.begin(), prices.end(), random);
  return {t.list, prices};
}

TEST(PortfolioValuationTest, OnePassEqualsRecomputingEveryDate) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    auto [trades, prices] = generated(seed, 120, 200);
    auto expected = replayedChanges(kAccount, kEur, trades, prices);
    // Guards against a comparison of two empty maps, which would pass without checking anything.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(Portfolio::valuationChanges(kAccount, kEur, trades, prices), expected) << seed;
    EXPECT_EQ(Portfolio::valuationChanges(kOtherAccount, kEur, trades, prices),
              replayedChanges(kOtherAccount, kEur, trades, prices))
        << seed;
  }
}

TEST(PortfolioValuationTest, OnePassFailsWhereRecomputingFails) {
  std::vector<std::pair<std::vector<Trade>, std::vector<SecurityPrice>>> cases;
  {
    // Net invested overflows part-way in the given order, though in date
    // order it would not, and nothing else does.
    Trades t;
    // In the given order the sum reaches kMax - 5 + 100 and overflows. By date the sale's 200
    // comes off first and the sum ends at kMax - 105.
    t.buy(may(1), whole(1), kMax - 5)
        .buy(may(3), whole(1), 100, kStock)
        .sell(may(2), whole(1), 200, kStock);
    cases.push_back({t.list, {price(may(3), 1, kStock)}});
  }
  {
    // The value of a lot at a price.
    Trades t;
    // The price on the 3rd can be valued and the one on the 4th cannot. The failure has to replace
    // the entries already found, not cut them short.
    t.buy(may(1), whole(1'000'000'000), 100).buy(may(2), whole(1), 100, kStock);
    cases.push_back({t.list, {price(may(3), 1), price(may(4), kMax)}});
  }
  {
    // The total over two securities.
    Trades t;
    t.buy(may(1), whole(1'000'000), 100).buy(may(1), whole(1'000'000), 100, kStock);
    // The price is 2^62 micros, so a million units are worth 2^62 cents. One such value fits, as
    // on the 2nd, when the stock still stands at cost. On the 3rd the two make 2^63, one more than
    // an int64 holds.
    cases.push_back(
        {t.list, {price(may(2), kMax / 2 + 1, kFund), price(may(3), kMax / 2 + 1, kStock)}});
  }
  for (const auto& testCase : cases) {
    const auto& trades = testCase.first;
    const auto& prices = testCase.second;
    Outcome expected = outcome([&] { return replayedChanges(kAccount, kEur, trades, prices); });
    // Each case must really fail when recomputed. Otherwise two equal maps would pass and the
    // failure would go untested.
    ASSERT_TRUE(std::holds_alternative<MoneyError>(expected));
    // Compares the error with its contents, so both ways must report the same bound and not merely
    // fail.
    EXPECT_EQ(outcome([&] { return Portfolio::valuationChanges(kAccount, kEur, trades, prices); }),
              expected);
  }
}

}  // namespace
}  // namespace portfolio_test
}  // namespace coffer
