/*
 * Checks the panel piece that shows ledger alerts and an account whose reconciliation is overdue.
 * Alerts go into the store's budget area, the overdue account is handed to the piece, and the
 * tests read back the tiles, the count and where a click leads. The fixture stores a payee name
 * and an account before each test, so that the wording has names to draw on. Where a change
 * travels through the store or the event loop, the test spins until the piece shows it.
 */
#include "app/overview/attention_piece.h"

#include <gtest/gtest.h>

#include <QMenu>

#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/navigation/navigator.h"
#include "app/overview/alert_phrasing.h"
#include "app/overview/overview_piece.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/dates/date_labels.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace attention_piece_test {
namespace {

using Stale = OverviewDetails::StaleReconciliation;

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// Links the alerts made by rise() to the payee name that SetUp puts into the store.
const Uuid kGym = Uuid::random();

// Payee, earlier price and date are fixed, so two alerts in one list differ by their current price
// alone.
LedgerAlert rise(std::int64_t current) {
  return LedgerAlert::priceRise({kGym, eur(2'999), eur(current), {2026, 3, 1}});
}

Account account(const char* name) {
  return Account{.id = Uuid::random(),
                 .name = name,
                 .type = AccountType::savings,
                 .currency = CurrencyCode::eur(),
                 .openingBalance = eur(0),
                 .openingDate = CalendarDate{2020, 1, 1}};
}

std::vector<QString> titles(const AttentionPiece& piece) {
  std::vector<QString> found;
  for (AttentionTile* tile : piece.tiles()) found.push_back(tile->titleLabel()->text());
  return found;
}

class AttentionPieceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    space.store.categoriesArea().setPayeeNames({{kGym, "Gym"}});
    space.store.accountsArea().setAccounts({savings});
  }

  // Asks the same phrasing for the expected title, so a comparison with it checks which alert a
  // tile shows and in what order, not the exact wording.
  QString titleOf(const LedgerAlert& alert) {
    return QString::fromStdString(AlertPhrasing::of(alert.kind, space.store, false).title);
  }

  // Members are built from top to bottom: the language is in force before the store exists, and
  // `savings` must stay above `stale`, which copies its id.
  const testing::InterfaceScope english{"en_US", AppLanguage::english};
  testing::StoreSpace space{CalendarDate{2026, 3, 15}};
  Navigator navigator;
  Account savings = account("Savings");
  Stale stale{savings.id, {2026, 1, 31}};
};

// The count takes in every alert plus the account, while the tiles stop at two and alerts go
// first. Five alerts and a stale account give 2 tiles and a count of 6; one alert and the account
// fill both places; two alerts leave the account counted but without a tile.
TEST_F(AttentionPieceTest, TwoAlertTilesAtMostAndTheAccountOnlyBelowTwo) {
  struct Case {
    std::size_t alerts;
    bool stale;
    std::size_t tiles;
    std::size_t count;
  };
  const Case cases[] = {{0, false, 0, 0}, {5, true, 2, 6}, {1, true, 2, 2},
                        {0, true, 1, 1},  {2, true, 2, 3}, {3, false, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.alerts << " alerts, stale " << c.stale);
    std::vector<LedgerAlert> alerts;
    for (std::size_t i = 0; i < c.alerts; ++i) {
      alerts.push_back(rise(3'000 + static_cast<std::int64_t>(i)));
    }
    space.store.budgetArea().setAlerts(alerts);
    // Built after the alerts are set, so its first drawing can be checked without waiting.
    AttentionPiece piece(space.store, navigator, c.stale ? std::optional(stale) : std::nullopt);
    EXPECT_EQ(piece.titleLabel()->text(), QStringLiteral("For your attention"));
    EXPECT_EQ(piece.tiles().size(), c.tiles);
    EXPECT_EQ(piece.count(), c.count);
    EXPECT_EQ(piece.countLabel()->text(), QString::number(c.count));
    // Tile i belongs to alert i, in the store's order. With one alert the loop stops before the
    // account tile, which cannot be dismissed.
    for (std::size_t i = 0; i < std::min<std::size_t>(c.alerts, 2); ++i) {
      EXPECT_EQ(piece.tiles()[i]->titleLabel()->text(), titleOf(alerts[i]));
      EXPECT_TRUE(piece.tiles()[i]->canDismiss());
    }
  }
}

TEST_F(AttentionPieceTest, TheOverdueAccountTileOpensTheAccounts) {
  space.store.budgetArea().setAlerts({rise(3'499)});
  AttentionPiece piece(space.store, navigator, stale);
  ASSERT_EQ(piece.tiles().size(), 2u);
  // One alert leaves the second place free, so the account tile sits at index 1.
  AttentionTile* tile = piece.tiles()[1];
  EXPECT_EQ(tile->titleLabel()->text(), QStringLiteral("Savings not reconciled"));
  EXPECT_EQ(tile->detailLabel()->text(),
            QStringLiteral("Since ") + QString::fromStdString(dayMonthLabel({2026, 1, 31})));
  EXPECT_FALSE(tile->canDismiss());
  EXPECT_TRUE(tile->menuEntries().empty());
  tile->click();
  EXPECT_EQ(navigator.destination(), Destination::accounts);

  // A stale account the app model no longer has: no tile, not counted.
  piece.setStale(Stale{Uuid::random(), {2026, 1, 31}});
  EXPECT_EQ(piece.tiles().size(), 1u);
  EXPECT_EQ(piece.count(), 1u);

  // A price rise opens the commitments.
  navigator.setDestination(Destination::dashboard);
  // The earlier click left the navigator on the accounts; starting again from the dashboard shows
  // that this click does the moving.
  piece.tiles()[0]->click();
  EXPECT_EQ(navigator.destination(), Destination::commitments);
}

TEST_F(AttentionPieceTest, TheMenuDismissesTheAlertForGoodOnceEvenWhenChosenTwice) {
  const LedgerAlert first = rise(3'100);
  space.store.budgetArea().setAlerts({first, rise(3'200), rise(3'300)});
  OverviewPanelFigures figures;
  figures.isLoaded = true;
  OverviewPiece routed(PanelPiece(Uuid::random(), PanelPieceKind::attention, 1, 1), space.store,
                       navigator, figures);
  auto* piece = qobject_cast<AttentionPiece*>(routed.view());
  ASSERT_NE(piece, nullptr);
  // Kept in a local vector because `dismiss` refers into it and has to outlive any redrawing of
  // the tile that its own action sets off.
  const std::vector<kit::MenuEntry> entries = piece->tiles()[0]->menuEntries();
  ASSERT_EQ(entries.size(), 1u);
  const auto& dismiss = std::get<kit::MenuCommand>(entries[0]);
  EXPECT_EQ(dismiss.title, QStringLiteral("Dismiss"));
  EXPECT_EQ(dismiss.symbol, "xmark");
  // The second call follows at once, with no spinning in between, so the first write is not
  // awaited.
  dismiss.action();
  dismiss.action();
  ASSERT_TRUE(testing::spinUntil(
      [&] { return space.environment.suggestions->declinedSuggestions().contains(first.key); }));
  // Both writes end without a failure, and the key is stored once.
  QFuture<void> again = space.store.dismissAlert(first);
  // This third dismissal gives a future to wait on. Three calls for one key must still leave a
  // single declined suggestion.
  ASSERT_TRUE(testing::spinUntil([&] { return again.isFinished(); }));
  EXPECT_FALSE(space.store.writesArea().writeFailure());
  EXPECT_EQ(space.environment.suggestions->declinedSuggestions().size(), 1u);

  // The reload leaves it out: the former second and third remain.
  space.store.budgetArea().setAlerts({rise(3'200), rise(3'300)});
  // The pointer from before the change is read again: the piece has to update in place, and its
  // label has to follow its count.
  ASSERT_TRUE(testing::spinUntil(
      [&] { return piece->count() == 2 && piece->countLabel()->text() == "2"; }));
  EXPECT_EQ(titles(*piece), (std::vector<QString>{titleOf(rise(3'200)), titleOf(rise(3'300))}));
}

TEST_F(AttentionPieceTest, HiddenAmountsReachTheAlertWording) {
  space.store.budgetArea().setAlerts({rise(3'499)});
  QWidget window;
  // Set on the window before the piece becomes its child, so the piece has to take the setting
  // from its surroundings.
  kit::setHidesAmounts(&window, true);
  auto* piece = new AttentionPiece(space.store, navigator, std::nullopt, &window);
  window.show();
  ASSERT_TRUE(testing::spinUntil([&] {
    return piece->tiles().size() == 1 && piece->tiles()[0]->detailLabel()->text().contains(u'•');
  }));
  // An amount of 3'499 reads 34.99, so a "34" in the text would mean that the digits still show.
  EXPECT_FALSE(piece->tiles()[0]->detailLabel()->text().contains(QStringLiteral("34")));
}

}  // namespace
}  // namespace attention_piece_test
}  // namespace coffer
