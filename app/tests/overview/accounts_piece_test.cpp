/*
 * Checks the overview piece that lists a few accounts, first its ordering rule on plain balances
 * and then the live widget over a test store. The widget test writes accounts to the database,
 * reloads the store and spins the event loop until the piece has caught up. It does this in
 * stages, from no accounts to two and then to five open ones, because the count and link texts
 * depend on whether all of them fit. Clicks are judged by what they leave in the navigator.
 */
#include "app/overview/accounts_piece.h"

#include <gtest/gtest.h>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/navigation/navigator.h"
#include "app/overview/overview_piece.h"
#include "app/overview/piece_chrome.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace accounts_piece_test {
namespace {

using testing::makeAccount;

// Amounts are in minor units, so 100'000 is 1,000.00. The same amount fills both balance fields.
AccountBalance balance(const char* name, std::int64_t minor, const char* currency = "EUR",
                       AccountType type = AccountType::checking) {
  Account account = makeAccount(name, currency, std::move(type));
  const Money current(minor, CurrencyCode(currency));
  return {std::move(account), current, current};
}

std::vector<std::string> namesOf(const std::vector<AccountBalance>& balances) {
  std::vector<std::string> names;
  for (const AccountBalance& b : balances) names.push_back(b.account.name);
  return names;
}

// In euros, Card leads with a magnitude of 250,000, then Current with 100,000, while Wallet and
// Pocket tie at 5,000 and keep their given order. Dollars follows them despite its far larger
// figure, because the base currency comes first. Old would lead the euros if archived accounts
// counted.
TEST(AccountsPiece, BaseCurrencyFirstThenTheLargerMagnitudeTiesInTheModelsOrder) {
  AccountBalance archived = balance("Old", 9'000'000);
  archived.account.isArchived = true;
  const std::vector<AccountBalance> balances = {
      balance("Current", 100'000),
      balance("Card", -250'000, "EUR", AccountType::creditCard),
      balance("Dollars", 99'000'000, "USD"),
      archived,
      balance("Wallet", 5'000),
      balance("Pocket", -5'000),
      balance("Pounds", 10, "GBP"),
  };
  EXPECT_EQ(namesOf(AccountsPiece::ordered(balances, CurrencyCode::eur())),
            (std::vector<std::string>{"Card", "Current", "Wallet", "Pocket", "Dollars", "Pounds"}));
  EXPECT_TRUE(AccountsPiece::ordered({archived}, CurrencyCode::eur()).empty());
}

TEST(AccountsPiece, ShowsThreeAccountsTheCountAndTheLinkOverASpace) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  testing::StoreSpace space;
  Navigator navigator;
  // Going through OverviewPiece also tests that this kind is routed to an AccountsPiece; the cast
  // below gives null otherwise.
  OverviewPiece routed(PanelPiece(Uuid::random(), PanelPieceKind::accounts, 1, 1), space.store,
                       navigator);
  auto* piece = qobject_cast<AccountsPiece*>(routed.view());
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->tone(), kit::GlassTone::clear);
  EXPECT_EQ(piece->titleLabel()->text(), QStringLiteral("Accounts"));
  EXPECT_TRUE(piece->rows().empty());
  EXPECT_EQ(piece->countLabel()->text(), QStringLiteral("0 of 0"));
  EXPECT_EQ(piece->accountsLink()->text(), QStringLiteral("Open Accounts"));

  // Two accounts: both shown.
  const Account checking = makeAccount("Checking", "EUR", AccountType::checking, 120'000);
  const Account savings = makeAccount("Savings", "EUR", AccountType::savings, 500'000);
  // This writes to the database directly, so the store has to be reloaded before the piece can
  // show the accounts.
  space.space.write([&](Connection& db) {
    testing::seedAccount(db, checking);
    testing::seedAccount(db, savings);
  });
  testing::waitFor(space.store.reload());
  // Waits for the rows as well as the reload, so the test does not assume that the piece has
  // redrawn by the time the reload ends.
  ASSERT_TRUE(testing::spinUntil([&] { return piece->rows().size() == 2; }));
  EXPECT_EQ(piece->countLabel()->text(), QStringLiteral("2 of 2"));
  EXPECT_EQ(piece->accountsLink()->text(), QStringLiteral("Open Accounts"));
  // Savings was seeded second but leads with 500,000 against 120,000.
  EXPECT_EQ(piece->shownBalances()[0].account.id, savings.id);
  EXPECT_EQ(piece->rows()[0]->accessibleName(), QStringLiteral("Savings"));
  EXPECT_EQ(piece->rows()[0]->accessibleDescription(), QStringLiteral("Show transactions"));
  auto* amount = piece->rows()[0]->findChild<kit::AmountText*>();
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->money(), Money(500'000, CurrencyCode::eur()));
  EXPECT_EQ(amount->amountSize(), kit::AmountText::Size::small);

  // Five open accounts and an archived one: three shown of five.
  Account archived = makeAccount("Closed", "EUR", AccountType::checking, 9'000'000);
  archived.isArchived = true;
  space.space.write([&](Connection& db) {
    // These three tie at 1,000, so the checks below use the number of rows and not which of them
    // takes the third.
    for (const char* name : {"Cash", "Trip", "Card"}) {
      testing::seedAccount(db, makeAccount(name, "EUR", AccountType::cash, 1'000));
    }
    testing::seedAccount(db, archived);
  });
  testing::waitFor(space.store.reload());
  // The wait is on the active count because the number of rows stops at three and could not show
  // that all five have arrived.
  ASSERT_TRUE(testing::spinUntil([&] { return piece->activeCount() == 5; }));
  EXPECT_EQ(piece->rows().size(), 3u);
  EXPECT_EQ(piece->countLabel()->text(), QStringLiteral("3 of 5"));
  // The link names the total only when some accounts are left out; with two of two it read "Open
  // Accounts".
  EXPECT_EQ(piece->accountsLink()->text(), QStringLiteral("See the 5 in Accounts"));

  // A row opens that account's transactions over all dates; the link the place.
  navigator.setDestination(Destination::dashboard);
  // The second row is Checking, whose 120,000 comes after Savings and before the accounts holding
  // 1,000.
  piece->rows()[1]->click();
  EXPECT_EQ(navigator.destination(), Destination::transactions);
  ASSERT_TRUE(navigator.pendingFilter());
  // Only the account is set, and the whole filter is compared, so a stray date limit or any other
  // condition would fail.
  TransactionFilter expected;
  expected.accountIDs = {checking.id};
  EXPECT_EQ(*navigator.pendingFilter(), expected);
  piece->accountsLink()->click();
  EXPECT_EQ(navigator.destination(), Destination::accounts);
}

}  // namespace
}  // namespace accounts_piece_test
}  // namespace coffer
