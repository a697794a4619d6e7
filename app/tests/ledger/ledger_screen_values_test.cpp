/*
 * Checks the functions that turn a ledger screen's state into what it shows: the title, the
 * accounts in the header, balances, totals, day balances and the pruned selection. Tests build
 * accounts, rows and filters in memory and compare the results directly, with no store and no
 * waiting. The published app language is state shared beyond a single test: the fixture sets
 * English first, because titles are compared as text, and goes back to the system setting
 * afterwards.
 */
#include "app/ledger/ledger_screen_values.h"

#include <gtest/gtest.h>

#include "core/support/app_language.h"

namespace coffer {
namespace ledger_screen_values_test {
namespace {

Money euros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// Each call makes a new random id, so a test refers to an account by the object it kept and not by
// its name.
Account namedAccount(const std::string& name) {
  return Account{.id = Uuid::random(),
                 .name = name,
                 .type = AccountType::checking,
                 .currency = CurrencyCode::eur(),
                 .openingBalance = euros(0),
                 .openingDate = CalendarDate{2026, 1, 1}};
}

// A row of `amount` on the accounts it moves, each by its own movement.
TransactionRowItem row(std::int64_t amount, std::vector<std::pair<Uuid, std::int64_t>> moves,
                       bool transfer = false, CalendarDate date = {2026, 3, 1}) {
  TransactionRowItem made;
  made.id = Uuid::random();
  made.date = date;
  made.amount = euros(amount);
  made.isTransfer = transfer;
  // The account ids and the movements are filled from the same pairs, so they always name the same
  // accounts. An empty `moves` gives a row on no account, which is enough where only its amount or
  // id matters.
  for (const auto& [account, minor] : moves) {
    made.accountIDs.insert(account);
    made.accountMovement.emplace(account, euros(minor));
  }
  return made;
}

TransactionFilter onAccounts(std::set<Uuid> ids) {
  TransactionFilter filter;
  filter.accountIDs = std::move(ids);
  return filter;
}

class ScreenValues : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override { publishLanguage(AppLanguage::system); }

  // Put together from the members at each call, so a change a test makes to them shows in the next
  // book.
  LedgerBook book() const { return LedgerBook{accounts, archived, balances, people}; }

  Account card = namedAccount("Card");
  Account savings = namedAccount("Savings");
  Account old = namedAccount("Old wallet");
  Account friendly = namedAccount("Alex");
  std::vector<Account> accounts{card, savings};
  std::vector<Account> archived{old};
  // Savings is left without a balance on purpose of the lookup below, which must then find none.
  std::vector<AccountBalance> balances{{card, euros(12000), euros(0)}};
  // This account is in neither `accounts` nor `archived`, so its balance can only be found through
  // `people`.
  std::vector<AccountBalance> people{{friendly, euros(-500), euros(0)}};
};

TEST_F(ScreenValues, TitleAndChosenAccountFollowTheAccountClauses) {
  TransactionFilter excluding;
  excluding.excludedAccountIDs = {card.id};
  struct Case {
    const char* what;
    TransactionFilter filter;
    std::optional<std::string> chosen;
    std::string title;
  };
  // An id that matches no account falls back to the title for every account, while an exclusion
  // alone already counts as several accounts.
  const Case cases[] = {
      {"every account", TransactionFilter{}, std::nullopt, "Transactions"},
      {"one account", onAccounts({card.id}), "Card", "Card"},
      {"an archived account", onAccounts({old.id}), "Old wallet", "Old wallet"},
      {"an account deleted meanwhile", onAccounts({Uuid::random()}), std::nullopt, "Transactions"},
      {"two accounts", onAccounts({card.id, savings.id}), std::nullopt, "Several accounts"},
      {"only an exclusion", excluding, std::nullopt, "Several accounts"},
  };
  for (const Case& c : cases) {
    const std::optional<Account> chosen = ledger_screen::chosenAccount(c.filter, book());
    EXPECT_EQ(chosen ? std::optional<std::string>(chosen->name) : std::nullopt, c.chosen) << c.what;
    // The title is given the account found just above, so the two functions are checked as a pair,
    // the way one feeds the other.
    EXPECT_EQ(ledger_screen::title(c.filter, chosen), c.title) << c.what;
  }
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(ledger_screen::title(TransactionFilter{}, std::nullopt), "Movimientos");
}

TEST_F(ScreenValues, HeaderMenuGainsAnArchivedChosenAccountOnly) {
  auto names = [](const std::vector<Account>& offered) {
    std::vector<std::string> found;
    for (const auto& account : offered) found.push_back(account.name);
    return found;
  };
  // The archived account is added after the open ones. Card, chosen in the next check, is already
  // among them and must not appear twice.
  EXPECT_EQ(names(ledger_screen::headerAccounts(book(), old)),
            (std::vector<std::string>{"Card", "Savings", "Old wallet"}));
  EXPECT_EQ(names(ledger_screen::headerAccounts(book(), card)),
            (std::vector<std::string>{"Card", "Savings"}));
  EXPECT_EQ(ledger_screen::currentBalance(card, book()), euros(12000));
  EXPECT_EQ(ledger_screen::currentBalance(friendly, book()), euros(-500));
  // No known balance gives no value, which a reader can tell from a balance of zero.
  EXPECT_EQ(ledger_screen::currentBalance(savings, book()), std::nullopt);
}

TEST_F(ScreenValues, PageMarkerNeedsExactlyTheLimitWithNoFilterAndNoSearch) {
  auto figuresFor = [](std::size_t count, std::string query, TransactionFilter filter) {
    LedgerScreenState state;
    state.query = std::move(query);
    state.filter = std::move(filter);
    state.rows = std::vector<TransactionRowItem>();
    // Rows of -100 each make the expected total easy to work out: 399 rows give -39900.
    for (std::size_t i = 0; i < count; ++i) state.rows->push_back(row(-100, {}));
    return ledger_screen::listFigures(state, ledger_screen::orderedRows(state), std::nullopt);
  };
  const LedgerListFigures page = figuresFor(400, "", {});
  EXPECT_TRUE(page.isPage);
  // At exactly 400 rows the list may have been cut off, so a sum could be partial and none is
  // given. With 399 rows nothing was left out, and the total returns.
  EXPECT_EQ(page.total, std::nullopt);
  EXPECT_EQ(page.count, 400);
  const LedgerListFigures shorter = figuresFor(399, "", {});
  EXPECT_FALSE(shorter.isPage);
  EXPECT_EQ(shorter.total, euros(-39900));
  // Spaces are a search text to the header, and a filter is a filter.
  EXPECT_FALSE(figuresFor(400, "  ", {}).isPage);
  TransactionFilter window;
  window.dates = DateWindow::thisMonth();
  EXPECT_FALSE(figuresFor(400, "", window).isPage);
}

TEST_F(ScreenValues, TotalsCountMovementsOnTheChosenAccountAndNoTransfersAcrossAccounts) {
  LedgerScreenState state;
  state.rows = std::vector<TransactionRowItem>{
      row(-1250, {{card.id, -1250}}), row(-800, {{savings.id, -800}}),
      row(-20000, {{card.id, -20000}, {savings.id, 20000}}, true)};
  const std::vector<TransactionRowItem> ordered = ledger_screen::orderedRows(state);

  const LedgerListFigures all = ledger_screen::listFigures(state, ordered, std::nullopt);
  EXPECT_EQ(all.count, 3);
  // The transfer is among the 3 rows counted but not in the sum: -1250 - 800 = -2050.
  EXPECT_EQ(all.total, euros(-2050));

  state.filter = onAccounts({savings.id});
  // `ordered` is the list from before the filter changed, so it still holds the card expense,
  // which has no movement on savings.
  const LedgerListFigures one = ledger_screen::listFigures(state, ordered, savings);
  // The transfer counts with what it moved onto savings; a row without a
  // movement there counts with its own amount.
  EXPECT_EQ(one.total, euros(-1250 - 800 + 20000));
  // The three rows share a date, and these indexes rely on such rows keeping the order they were
  // given in: 0 is the card expense, 2 the transfer.
  EXPECT_EQ(ledger_screen::shownRow(ordered[2], savings).amount, euros(20000));
  EXPECT_EQ(ledger_screen::shownRow(ordered[0], savings).amount, euros(-1250));

  state.rows->push_back(row(-300, {{card.id, -300}}));
  // One row in another currency is enough to leave out the total altogether; the euro rows are not
  // summed on their own.
  state.rows->back().amount = Money(-300, CurrencyCode("USD"));
  EXPECT_EQ(
      ledger_screen::listFigures(state, ledger_screen::orderedRows(state), std::nullopt).total,
      std::nullopt);
}

TEST_F(ScreenValues, DayBalancesOnlyForOneAccountInDateOrderWithoutSearch) {
  // The history belongs to card, so the case that filters on savings is refused for the mismatch
  // alone. Its list of days is empty, which does not stop it from being accepted.
  const AccountBalanceHistory history{.accountID = card.id, .opening = euros(0), .days = {}};
  TransactionFilter withCategory = onAccounts({card.id});
  withCategory.categoryIDs = {Uuid::random()};
  TransactionFilter withWindow = onAccounts({card.id});
  withWindow.dates = DateWindow::lastDays(7);
  struct Case {
    const char* what;
    TransactionFilter filter;
    std::string query;
    LedgerSort sort;
    bool shows;
  };
  const Case cases[] = {
      {"one account, newest first", onAccounts({card.id}), "", LedgerSort::dateDescending, true},
      {"one account, oldest first", onAccounts({card.id}), "", LedgerSort::dateAscending, true},
      {"with a date window", withWindow, "", LedgerSort::dateDescending, true},
      {"a search text", onAccounts({card.id}), "coffee", LedgerSort::dateDescending, false},
      {"only spaces", onAccounts({card.id}), " ", LedgerSort::dateDescending, false},
      {"amount order", onAccounts({card.id}), "", LedgerSort::amountDescending, false},
      {"payee order", onAccounts({card.id}), "", LedgerSort::payee, false},
      {"another clause", withCategory, "", LedgerSort::dateDescending, false},
      {"another account's history", onAccounts({savings.id}), "", LedgerSort::dateDescending,
       false},
      {"two accounts", onAccounts({card.id, savings.id}), "", LedgerSort::dateDescending, false},
  };
  for (const Case& c : cases) {
    LedgerScreenState state;
    state.filter = c.filter;
    state.query = c.query;
    state.sort = c.sort;
    state.history = history;
    EXPECT_EQ(ledger_screen::dayBalanceHistory(state).has_value(), c.shows) << c.what;
  }
  // The filter would qualify, but no history has been set, as before a load has finished.
  LedgerScreenState unloaded;
  unloaded.filter = onAccounts({card.id});
  EXPECT_EQ(ledger_screen::dayBalanceHistory(unloaded), std::nullopt);
}

TEST_F(ScreenValues, PruningKeepsOnlyListedIds) {
  const std::vector<TransactionRowItem> listed{row(-1, {}), row(-2, {})};
  const Uuid gone = Uuid::random();
  // The result is what is both selected and listed: `gone` is dropped, and the first listed row is
  // not added, since it was never selected.
  EXPECT_EQ(ledger_screen::prunedSelection({listed[1].id, gone}, listed),
            (std::set<Uuid>{listed[1].id}));
  // An empty list leaves nothing selected.
  EXPECT_EQ(ledger_screen::prunedSelection({gone}, {}), std::set<Uuid>{});
  EXPECT_EQ(ledger_screen::prunedSelection({}, listed), std::set<Uuid>{});
}

}  // namespace
}  // namespace ledger_screen_values_test
}  // namespace coffer
