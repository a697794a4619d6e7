/*
 * Checks the rule that decides whether an overview piece has anything to show. The rule takes a
 * kind, the store and the panel's figures, and the answer may come from either source. One test
 * runs every kind against a real store, empty and then seeded; the other sets the store's areas
 * and the figures directly, moving one input at a time across the point where the answer changes.
 */
#include "app/overview/piece_content.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "app/model/coffer_store.h"
#include "app/tests/support/store_fixture.h"
#include "core/dates/clock.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace piece_content_test {
namespace {

using Kind = PanelPieceKind;

// Amounts are in minor units, so eur(1) is the smallest positive amount.
Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// Asks the rule about every kind and collects those that answer yes, so a test can check the
// presence and absence of several kinds for one state.
std::set<Kind> shown(const CofferStore& store, const OverviewPanelFigures& figures) {
  std::set<Kind> kinds;
  for (Kind kind : panelPieceKindAllCases) {
    if (pieceHasContent(kind, store, figures)) kinds.insert(kind);
  }
  return kinds;
}

// Details that are present but hold nothing: zero amounts, empty lists and no payday. Tests copy
// this and fill in the one part they are about, so any yes comes from that part.
OverviewDetails details() {
  return OverviewDetails{.pace = {},
                         .untilPayday = {.available = eur(0),
                                         .committedOut = eur(0),
                                         .days = 0,
                                         .payday = std::nullopt,
                                         .perDay = std::nullopt,
                                         .unconvertible = {}},
                         .flow = {.income = eur(0), .expense = eur(0)},
                         .topMerchants = {},
                         .staleReconciliation = std::nullopt,
                         .unconvertible = {}};
}

// These kinds show even when there is no data at all, before and after the figures are loaded.
const std::set<Kind> kAlways{Kind::leftThisMonth, Kind::untilPayday, Kind::indicator};

TEST(PieceContent, AnEmptySpaceShowsOnlyThePiecesThatAlwaysShow) {
  testing::StoreSpace space;
  // The reload is run to its end, so the store is loaded and empty, not merely waiting for its
  // first read.
  testing::waitFor(space.store.reload());
  // Not loaded yet, and loaded with nothing in them: the pieces fed by the
  // figures or by the ledger are left out.
  OverviewPanelFigures loaded;
  loaded.isLoaded = true;
  loaded.details = details();
  // The net worth trend is in neither set here; its rule is checked in the next test.
  const std::set<Kind> empty{Kind::charges,   Kind::accounts,  Kind::againstUsual,
                             Kind::attention, Kind::merchants, Kind::dailyHeatmap,
                             Kind::split,     Kind::calendar,  Kind::recentMovements};
  // The first figures are as constructed, with no details at all, and the second are loaded with
  // empty details. Both must leave out the same kinds, so the rule has to cope with missing
  // details.
  for (const OverviewPanelFigures& figures : {OverviewPanelFigures{}, loaded}) {
    const std::set<Kind> kinds = shown(space.store, figures);
    for (Kind kind : kAlways) EXPECT_TRUE(kinds.contains(kind)) << toText(kind);
    for (Kind kind : empty) EXPECT_FALSE(kinds.contains(kind)) << toText(kind);
  }

  // One open account with one transaction.
  const Account checking = testing::makeAccount("Checking", "EUR", AccountType::checking, 10'000);
  const Category food = testing::makeCategory("Food");
  // Account and category go in before the transaction that refers to both. The store sees none of
  // it until the reload below.
  space.space.write([&](Connection& db) {
    testing::seedAccount(db, checking);
    testing::seedCategory(db, food);
    testing::seedTransaction(db,
                             testing::makeCategorised(checking.id, food.id, -1'250, {2026, 3, 10}));
  });
  testing::waitFor(space.store.reload());
  // The figures are still the empty loaded ones, so accounts and recent movements can have
  // appeared only because of the store. Charges and calendar stay out: one plain transaction does
  // not bring them in.
  const std::set<Kind> kinds = shown(space.store, loaded);
  EXPECT_TRUE(kinds.contains(Kind::accounts));
  EXPECT_TRUE(kinds.contains(Kind::recentMovements));
  EXPECT_FALSE(kinds.contains(Kind::charges));
  EXPECT_FALSE(kinds.contains(Kind::calendar));
}

TEST(PieceContent, EachRuleLooksAtItsOwnFigures) {
  // No store fixture or seeded ledger is used here. The state is put into the store's areas by
  // hand, so each rule is seen apart from loading, and the fixed clock keeps the date the same on
  // every run.
  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  OverviewPanelFigures figures;
  figures.isLoaded = true;

  // Archived accounts only: no accounts piece, though there are balances.
  Account archived = testing::makeAccount("Old");
  archived.isArchived = true;
  // The balance is not zero, so what keeps the piece out is the archived flag and not the amount.
  store.accountsArea().setBalances({{archived, eur(5'000), eur(5'000)}});
  EXPECT_FALSE(pieceHasContent(Kind::accounts, store, figures));

  // One trend point is no trend; two are.
  store.accountsArea().setNetWorthTrend({{{2026, 3}, eur(100), {}}});
  EXPECT_FALSE(pieceHasContent(Kind::netWorthTrend, store, figures));
  store.accountsArea().setNetWorthTrend({{{2026, 2}, eur(90), {}}, {{2026, 3}, eur(100), {}}});
  EXPECT_TRUE(pieceHasContent(Kind::netWorthTrend, store, figures));

  // Days of refunds or nothing leave the heat map out.
  figures.days = {{{2026, 3, 1}, eur(0)}, {{2026, 3, 2}, eur(-400)}};
  EXPECT_FALSE(pieceHasContent(Kind::dailyHeatmap, store, figures));
  figures.days.push_back({{2026, 3, 3}, eur(1)});
  EXPECT_TRUE(pieceHasContent(Kind::dailyHeatmap, store, figures));

  // The attention piece: alerts, or an overdue reconciliation in the details
  // (whether or not its account is still there).
  EXPECT_FALSE(pieceHasContent(Kind::attention, store, figures));
  OverviewDetails stale = details();
  // The account id is random and belongs to no account in the store; the overdue entry alone is
  // enough.
  stale.staleReconciliation = OverviewDetails::StaleReconciliation{Uuid::random(), {2026, 1, 31}};
  figures.details = stale;
  EXPECT_TRUE(pieceHasContent(Kind::attention, store, figures));
  // The details are cleared first, so that the next yes can come only from the alert.
  figures.details.reset();
  store.budgetArea().setAlerts(
      {LedgerAlert::priceRise({Uuid::random(), eur(999), eur(1'299), {2026, 3, 1}})});
  EXPECT_TRUE(pieceHasContent(Kind::attention, store, figures));

  // Spending against the usual needs a line with a usual amount; the split
  // any line; the merchants any merchant.
  OverviewDetails paced = details();
  // Books has spending but not enough evidence for a usual amount. That is enough for the split,
  // which needs just a line, and not for the comparison, which needs something to compare with.
  paced.pace.lines = {{Uuid::random(), "Books", 0, eur(1'500), Evidence<Money>::notEnough({1, 3})}};
  figures.details = paced;
  EXPECT_FALSE(pieceHasContent(Kind::againstUsual, store, figures));
  EXPECT_TRUE(pieceHasContent(Kind::split, store, figures));
  EXPECT_FALSE(pieceHasContent(Kind::merchants, store, figures));
  // Food brings a usual amount of 3'000 beside its 4'000 spent. One such line is enough, even
  // though Books still has none.
  paced.pace.lines.push_back(
      {Uuid::random(), "Food", 0, eur(4'000), Evidence<Money>::enough({eur(3'000), 5})});
  paced.topMerchants = {{Uuid::random(), "Market", eur(4'000), 3}};
  figures.details = paced;
  EXPECT_TRUE(pieceHasContent(Kind::againstUsual, store, figures));
  EXPECT_TRUE(pieceHasContent(Kind::merchants, store, figures));
}

}  // namespace
}  // namespace piece_content_test
}  // namespace coffer
