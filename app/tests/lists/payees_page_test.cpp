/*
 * Checks the ranking and wording helpers on rows made by hand, then the payees page over a seeded
 * ledger. The page tests write to the database, reload the store and build the page, which loads
 * its cards on the store's pool. Results that should appear are therefore awaited, and results
 * that should not appear are checked only after the pool has run dry. The page and the test share
 * one navigator, through which the opened visits are read back.
 */
#include "app/lists/payees_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/lists/payee_card.h"
#include "app/lists/payee_list_view.h"
#include "app/navigation/navigator.h"
#include "app/support/thread_handoff.h"
#include "app/tests/lists/list_fixture.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/pool_hold.h"

namespace coffer {
namespace payees_page_test {
namespace {

using testing::makeCategorised;
using testing::seedTransaction;
using testing::spinUntil;

Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

// The statistics have no sightings behind them, since the ranking tests look only at total and
// change. Without a `change` the row counts as unmeasured, which is not the same as a measured
// change of 0.
GroupedRow ranked(std::string id, std::int64_t total, std::optional<std::int64_t> change = {}) {
  GroupedRow row{.key = GroupKey{.id = std::move(id)},
                 .total = {eur(total), 1},
                 .statistics = Statistics(std::span<const Sighting>(), CurrencyCode::eur())};
  if (change) row.change = Evidence<std::int64_t>::enough({*change, 3});
  return row;
}

std::vector<std::string> ids(const std::vector<GroupedRow>& rows) {
  std::vector<std::string> found;
  for (const GroupedRow& row : rows) found.push_back(row.key.id);
  return found;
}

TEST(PayeesPageFigures, KeepTheLargestTotalsAndTheLargestMeasuredChanges) {
  // Three payees are kept. "a" and "d" tie at 100 and stay in the order given, while 20 and -50
  // fall out.
  EXPECT_EQ(ids(payee_cards::topPayees({ranked("a", 100), ranked("b", -50), ranked("c", 300),
                                        ranked("d", 100), ranked("e", 20)})),
            (std::vector<std::string>{"c", "a", "d"}));
  // Size counts and sign does not: 5000, 300, 250, 250, with "up" before "tie" because it was
  // given first. The unmeasured row, the flat one and the change of 10 are left out.
  std::vector<GroupedRow> products{
      ranked("up", 0, 250),   ranked("down", 0, -300), ranked("none", 0),     ranked("flat", 0, 0),
      ranked("big", 0, 5000), ranked("small", 0, 10),  ranked("tie", 0, -250)};
  EXPECT_EQ(ids(payee_cards::priceMovers(products)),
            (std::vector<std::string>{"big", "down", "up", "tie"}));

  // This test has no fixture, so it sets the language the subtitle is worded in, and resets it, by
  // itself.
  publishLanguage(AppLanguage::english);
  EXPECT_EQ(payee_cards::payeesSubtitle(0, 0), QStringLiteral("0 in total"));
  EXPECT_EQ(payee_cards::payeesSubtitle(5, 3),
            QString::fromUtf8("5 in total \u00B7 The 3 where you spend most"));
  publishLanguage(AppLanguage::system);

  // "-" is not the id of a payee, so there is nothing to filter by and no filter is returned.
  EXPECT_EQ(payee_cards::visitsFilter(ranked("-", 5)), std::nullopt);
  const Uuid payee = Uuid::random();
  const std::optional<TransactionFilter> filter =
      payee_cards::visitsFilter(ranked(payee.uuidString(), 5));
  ASSERT_TRUE(filter.has_value());
  TransactionFilter expected;
  expected.payeeIDs = {payee};
  EXPECT_EQ(*filter, expected);

  const GroupedQuery prices = payee_cards::priceQuery(CurrencyCode::eur(), {2026, 3, 15});
  EXPECT_EQ(prices.universe, StatisticsUniverse::products);
  EXPECT_EQ(prices.statistic, GroupStatistic::change);
  EXPECT_EQ(prices.filter.dates, DateWindow::lastMonths(3));
  EXPECT_TRUE(prices.isValid());
  EXPECT_TRUE(payee_cards::payeeQuery(CurrencyCode::eur(), {2026, 3, 15}).isValid());
}

class PayeesPageTest : public testing::ListScreenTest {
 protected:
  // Takes the store as an argument because one test runs the page on a store without a ledger.
  PayeesPage* make(CofferStore& store) {
    page = new PayeesPage(store, navigator, &window);
    page->resize(1100, 800);
    page->show();
    return page;
  }
  // Writes straight to the database, so the tests reload the store before they expect the visit on
  // the page.
  void visit(const Payee& at, std::int64_t minor, CalendarDate date) {
    LedgerTransaction t = makeCategorised(account.id, food.id, minor, date);
    t.payeeID = at.id;
    s.space.write([&](Connection& db) { seedTransaction(db, t); });
  }
  // Reads the label without checking it, so it is meant only for payees that have a name.
  std::vector<std::string> cardNames() const {
    std::vector<std::string> names;
    for (const PayeeCard* card : page->cards()) names.push_back(*card->row().key.label);
    return names;
  }

  Navigator navigator;
  PayeesPage* page = nullptr;
  // Seeded while the fixture is constructed, which works because the base class that provides
  // `category()` is complete by then.
  Category food = category("Food");
};

TEST_F(PayeesPageTest, ShowsThePayeesWhereMostIsSpentAndOpensTheirVisits) {
  const Payee bakery = payee("Bakery");
  const Payee market = payee("Market");
  payee("Nobody");
  visit(bakery, -1200, {2026, 3, 2});
  visit(market, -5000, {2026, 2, 20});
  visit(market, -4000, {2026, 3, 1});
  reload();
  make(s.store);
  ASSERT_TRUE(spinUntil([&] { return page->cards().size() == 2; }));
  // Market spent 5000 + 4000 = 9000 against 1200 for Bakery. Nobody has no visits, so it counts in
  // the total of 3 but gets no card.
  EXPECT_EQ(cardNames(), (std::vector<std::string>{"Market", "Bakery"}));
  EXPECT_EQ(page->subtitle()->text(),
            QString::fromUtf8("3 in total \u00B7 The 2 where you spend most"));
  EXPECT_FALSE(page->moversSection()->isVisibleTo(page));
  EXPECT_EQ(kit::screenPresentation(page->list()), kit::ScreenPresentation::place);

  QTest::mouseClick(page->cards()[0]->seeVisits(), Qt::LeftButton);
  ASSERT_TRUE(navigator.pendingFilter().has_value());
  TransactionFilter expected;
  expected.payeeIDs = {market.id};
  EXPECT_EQ(*navigator.pendingFilter(), expected);
  EXPECT_EQ(navigator.destination(), Destination::transactions);

  // A reload raises the revision and the cards follow it.
  const Payee corner = payee("Corner");
  visit(corner, -90000, {2026, 3, 3});
  reload();
  ASSERT_TRUE(spinUntil([&] { return page->cards().size() == 3; }));
  EXPECT_EQ(cardNames().front(), "Corner");
}

TEST_F(PayeesPageTest, AnEmptyLedgerShowsTheHeaderAndTheListOnly) {
  reload();
  make(s.store);
  // Draining the pool and then the event queue lets the load deliver its answer. Without both,
  // empty cards could just mean that nothing had arrived yet.
  waitForPool(s.store.pool());
  QCoreApplication::processEvents();
  EXPECT_TRUE(page->cards().empty());
  EXPECT_EQ(page->subtitle()->text(), QStringLiteral("0 in total"));
  EXPECT_FALSE(page->moversSection()->isVisibleTo(page));
  EXPECT_TRUE(page->list()->isVisibleTo(page));
}

TEST_F(PayeesPageTest, AFailedQuestionEmptiesItsSectionAndALeftLoadStoresNothing) {
  const Payee bakery = payee("Bakery");
  visit(bakery, -1200, {2026, 3, 2});
  reload();
  {
    // Holding the pool keeps the load from ending before the page is hidden. Its answer then comes
    // too late and must be dropped; showing the page again has to load anew.
    testing::PoolHold hold(s.store.pool());
    make(s.store);
    page->hide();
  }
  waitForPool(s.store.pool());
  QCoreApplication::processEvents();
  EXPECT_TRUE(page->top().empty());
  page->show();
  ASSERT_TRUE(spinUntil([&] { return page->cards().size() == 1; }));

  // Only the grouped statistics are made to fail. The cards go, but the number of payees in the
  // subtitle does not depend on them and stays at 1.
  AppEnvironment failing = s.environment;
  failing.grouped =
      GroupedStatistics(std::make_shared<testing::FailingGrouping>(), s.environment.schedules);
  s.store.setEnvironment(failing);
  reload();
  ASSERT_TRUE(spinUntil([&] { return page->cards().empty(); }));
  EXPECT_EQ(page->subtitle()->text(), QStringLiteral("1 in total"));
}

TEST_F(PayeesPageTest, WithoutALedgerNothingLoads) {
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  make(closed);
  QCoreApplication::processEvents();
  EXPECT_TRUE(page->cards().empty());
  EXPECT_TRUE(page->movers().empty());
  // The page was built on `closed`, a local of this test, so it has to go before that store does.
  // Clearing the pointer keeps the fixture from holding a deleted page.
  delete page;
  page = nullptr;
}

}  // namespace
}  // namespace payees_page_test
}  // namespace coffer
