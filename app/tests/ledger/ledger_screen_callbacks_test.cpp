/*
 * Exercises the callbacks that act on a ledger screen through getter and setter pairs, and the
 * rules for when a day's balance can be given. The ScreenCells fixture backs those pairs with
 * plain members and logs each write, so its tests can check the order of steps as well as the
 * final values. The LedgerDayBalance tests need no screen: they call static functions with a
 * query, a sort, a filter and a history.
 */
#include "app/ledger/ledger_screen_callbacks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/ledger/ledger_account_choice.h"
#include "app/tests/support/store_fixture.h"
#include "db/tests/support/cipher_test_support.h"
#include "platform/user_defaults.h"

namespace coffer {
namespace ledger_screen_callbacks_test {
namespace {

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// The screen's cells, with every write recorded in order.
class ScreenCells : public ::testing::Test {
 protected:
  // The lambdas point back at this fixture, so callbacks built from them must not be called after
  // it is gone. Separate calls give separate pairs over the same members.
  LedgerScreenCallbacks::Cells cells() {
    return {.query = {[this] { return query; },
                      [this](std::string text) {
                        // Logs the choice on file at the moment of the write, before the query
                        // changes. An entry "query:all" therefore proves that the choice was
                        // stored first.
                        writes.push_back("query:" + storedChoice());
                        query = std::move(text);
                      }},
            .filter = {[this] { return filter; },
                       [this](TransactionFilter value) {
                         writes.push_back("filter");
                         filter = std::move(value);
                       }},
            .selectionChromeLanded = {[this] { return landed; },
                                      [this](bool value) {
                                        writes.push_back(value ? "landed" : "left");
                                        landed = value;
                                      }}};
  }
  // What the defaults file holds now.
  std::string storedChoice() const {
    // Opens the file anew rather than asking `defaults`, so the answer is what reached the disk
    // and not a value held in memory.
    return UserDefaults(defaults.file()).text(LedgerAccountChoice::kDefaultsKey);
  }

  ::coffer::testing::TempFolder folder;
  // The path comes from `folder`, which must therefore be declared first.
  UserDefaults defaults{std::filesystem::path(folder.file("defaults.json"))};
  std::string query;
  TransactionFilter filter;
  bool landed = false;
  std::vector<std::string> writes;
};

TEST_F(ScreenCells, ShowAllRemembersAllThenEmptiesTheSearchAndTheAccountClauses) {
  const Uuid a = Uuid::random();
  const Uuid b = Uuid::random();
  // Starts with a single account on file, so that finding "all" later can only come from the
  // callback.
  LedgerAccountChoice::account(a).store(defaults);
  const LedgerScreenCallbacks callbacks(cells(), defaults);
  // Made before the state it acts on: it reads the cells when called.
  const auto showAll = callbacks.showAllAction();
  query = "coffee";
  filter.accountIDs = {a};
  filter.excludedAccountIDs = {b};
  filter.dates = DateWindow::thisMonth();
  filter.categoryIDs = {Uuid::random()};
  filter.statuses = {TransactionStatus::cleared};
  filter.minimumAmount = eur(500);
  // Everything but the two account clauses is expected to survive. Comparing with this copy also
  // catches a callback that clears the dates, categories, statuses or amount.
  TransactionFilter rest = filter;
  rest.accountIDs.clear();
  rest.excludedAccountIDs.clear();

  showAll();
  EXPECT_EQ(query, "");
  EXPECT_EQ(filter, rest);
  EXPECT_EQ(storedChoice(), "all");
  // "all" was on file before the search was emptied, the filter last.
  EXPECT_EQ(writes, (std::vector<std::string>{"query:all", "filter"}));
  EXPECT_FALSE(landed);

  // Already "all": written again, and nothing else differs.
  writes.clear();
  callbacks.showAll();
  EXPECT_EQ(storedChoice(), "all");
  EXPECT_EQ(filter, rest);
  EXPECT_EQ(writes, (std::vector<std::string>{"query:all", "filter"}));
}

TEST_F(ScreenCells, ShowAllWidensEvenWhenTheChoiceCannotBeWritten) {
  // The defaults' folder cannot be made: a plain file stands in its place.
  std::ofstream(folder.file("blocked")) << "x";
  UserDefaults unwritable{std::filesystem::path(folder.file("blocked")) / "defaults.json"};
  ::coffer::testing::LogRecorder log;
  query = "rent";
  filter.accountIDs = {Uuid::random()};
  // Storing the choice fails here, but the query and the filter must still be written, so the
  // failure may not end the callback early.
  LedgerScreenCallbacks(cells(), unwritable).showAll();
  EXPECT_EQ(query, "");
  EXPECT_TRUE(filter.accountIDs.empty());
  // The log line is the one sign of the failure that this test looks for.
  EXPECT_EQ(log.messages("ledger"), (std::vector<std::string>{"ledger opening choice not stored"}));
}

TEST_F(ScreenCells, TheSelectionBarsActionsSetOnlyWhetherItLanded) {
  std::function<void()> appear, disappear;
  {
    const LedgerScreenCallbacks callbacks(cells(), defaults);
    callbacks.chromeAppeared();
    EXPECT_TRUE(landed);
    callbacks.chromeDisappeared();
    EXPECT_FALSE(landed);
    appear = callbacks.appearAction();
    disappear = callbacks.disappearAction();
  }
  // The actions outlive the object they came from.
  appear();
  EXPECT_TRUE(landed);
  disappear();
  EXPECT_FALSE(landed);
  EXPECT_EQ(writes, (std::vector<std::string>{"landed", "left", "landed", "left"}));
  EXPECT_EQ(query, "");
  EXPECT_TRUE(filter.isEmpty());
  // Nothing was stored in this test, so no defaults file may exist: the landing callbacks leave
  // the remembered choice alone.
  EXPECT_FALSE(std::filesystem::exists(defaults.file()));
}

TEST(LedgerDayBalance, AnswersFromTheHistoryItWasMadeWith) {
  const Uuid account = Uuid::random();
  // Opening 100.00; 3 March +50.00, 10 March −20.00.
  AccountBalanceHistory history = AccountBalanceHistory::fromMovements(
      account, eur(10000), {{{2026, 3, 3}, 5000}, {{2026, 3, 10}, -2000}});
  // The movements add up to 10000 + 5000 = 15000 on 3 March and 15000 - 2000 = 13000 on 10 March.
  // A date takes the balance of the last listed day on or before it, so 9 March gives 15000 and 2
  // March falls back to the opening 10000.
  const auto balance = LedgerScreenCallbacks::dayBalance(history);
  const auto empty = LedgerScreenCallbacks::dayBalance({account, eur(-700), {}});
  // A later history does not reach a callback made earlier.
  history.days.clear();
  history.opening = eur(0);
  const struct {
    const char* name;
    CalendarDate date;
    Money expected;
  } cases[] = {
      {"before the first day", {2026, 3, 2}, eur(10000)},
      {"a year before", {2025, 3, 10}, eur(10000)},
      {"on the first day", {2026, 3, 3}, eur(15000)},
      {"between two days", {2026, 3, 9}, eur(15000)},
      {"on the last day", {2026, 3, 10}, eur(13000)},
      {"after the last day", {2027, 1, 1}, eur(13000)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(balance(c.date), c.expected) << c.name;
    // Without days, every date gives the opening balance.
    EXPECT_EQ(empty(c.date), eur(-700)) << c.name;
  }
}

TEST(LedgerDayBalance, OnlyAPlainOneAccountListInDateOrderGivesDayBalances) {
  const Uuid account = Uuid::random();
  const AccountBalanceHistory history{account, eur(0), {{{2026, 3, 3}, eur(100)}}};
  TransactionFilter plain;
  plain.accountIDs = {account};
  // Each variant starts from `plain` and changes one clause, so a failing case points at that
  // clause.
  TransactionFilter windowed = plain;
  // A date window is the one extra clause allowed: it limits which days are listed, while the
  // others drop movements within a day, and a balance beside such a list would not match its rows.
  windowed.dates = DateWindow::lastDays(30);
  TransactionFilter categorised = plain;
  categorised.categoryIDs = {Uuid::random()};
  TransactionFilter excluding = plain;
  excluding.excludedAccountIDs = {Uuid::random()};
  TransactionFilter two = plain;
  two.accountIDs.insert(Uuid::random());
  // Its account differs from the one in the filter, as when a history is still that of the account
  // shown before.
  const AccountBalanceHistory foreign{Uuid::random(), eur(0), {}};
  using Sort = LedgerSort;
  // The query is taken as typed: a single space already counts as a search and refuses the
  // balances, although the loader trims such a text to nothing.
  const struct {
    const char* name;
    std::string query;
    LedgerSort sort;
    TransactionFilter filter;
    std::optional<AccountBalanceHistory> history;
    bool gives;
  } cases[] = {
      {"newest first", "", Sort::dateDescending, plain, history, true},
      {"oldest first", "", Sort::dateAscending, plain, history, true},
      {"with a date window", "", Sort::dateDescending, windowed, history, true},
      {"a search of spaces", " ", Sort::dateDescending, plain, history, false},
      {"by amount", "", Sort::amountDescending, plain, history, false},
      {"by payee", "", Sort::payee, plain, history, false},
      {"another clause", "", Sort::dateDescending, categorised, history, false},
      {"an excluded account", "", Sort::dateDescending, excluding, history, false},
      {"two accounts", "", Sort::dateDescending, two, history, false},
      {"every account", "", Sort::dateDescending, TransactionFilter{}, history, false},
      {"another account's history", "", Sort::dateDescending, plain, foreign, false},
      {"no history yet", "", Sort::dateDescending, plain, std::nullopt, false},
  };
  for (const auto& c : cases) {
    const auto found =
        LedgerScreenCallbacks::dayBalanceHistory(c.query, c.sort, c.filter, c.history);
    // An accepted history comes back unchanged, and givesDayBalances() must give the same verdict
    // as a plain bool.
    EXPECT_EQ(found, c.gives ? c.history : std::nullopt) << c.name;
    EXPECT_EQ(LedgerScreenCallbacks::givesDayBalances(c.query, c.sort, c.filter, c.history),
              c.gives)
        << c.name;
  }
}

}  // namespace
}  // namespace ledger_screen_callbacks_test
}  // namespace coffer
