/*
 * Checks the ledger's sort orders, the grouping of sorted rows into days, and the texts and titles
 * of the sort values. Rows are built in memory and recognised after sorting by their memo, so no
 * store is involved. Collation and titles depend on process-wide language settings, which the
 * fixture sets before each test. Grouping joins neighbouring rows only, which is why it belongs to
 * the date orders.
 */
#include "app/ledger/ledger_sort.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <climits>

#include "core/support/app_language.h"

namespace coffer {
namespace ledger_sort_test {
namespace {

// A row known by its payee text (the tests' names are unique unless a case
// says otherwise) and, where payees repeat, by its memo.
TransactionRowItem row(std::string name, CalendarDate date, std::int64_t minor = 100,
                       const char* currency = "EUR") {
  TransactionRowItem made;
  made.id = Uuid::random();
  made.payee = name;
  // The name is moved into the memo last; `payee` has to take its copy first, or it would get an
  // emptied string.
  made.memo = std::move(name);
  made.date = date;
  made.amount = Money(minor, CurrencyCode(currency));
  return made;
}

// Reads rows back in order by memo, since ids are random. Each row must have a memo, because the
// optional is dereferenced unchecked.
std::vector<std::string> memos(const std::vector<TransactionRowItem>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(*r.memo);
  return out;
}

class LedgerSortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UErrorCode status = U_ZERO_ERROR;
    // Fixes the locale that ICU falls back on, so the expected payee order does not depend on the
    // machine running the test.
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    publishLanguage(AppLanguage::english);
  }
  void TearDown() override { publishLanguage(AppLanguage::system); }
};

struct OrderCase {
  const char* name;
  LedgerSort sort;
  std::vector<TransactionRowItem> rows;
  std::vector<std::string> expected;
};

TEST_F(LedgerSortTest, OrdersEachCaseWithItsTies) {
  const CalendarDate may1{2026, 5, 1}, may2{2026, 5, 2}, may3{2026, 5, 3}, may4{2026, 5, 4},
      may5{2026, 5, 5};
  auto payees = [&](std::vector<const char*> names) {
    std::vector<TransactionRowItem> rows;
    for (std::size_t i = 0; i < names.size(); ++i) {
      rows.push_back(row(names[i], may1));
      // The memo gets the input position, so equal-looking payees can be told apart after sorting:
      // "bob" at 0 becomes "bob#0", "Bob" at 1 becomes "Bob#1", and the empty payee at 2 becomes
      // "#2".
      rows.back().memo = std::string(names[i]) + "#" + std::to_string(i);
    }
    return rows;
  };
  // Ties are the point of most cases. Oldest first is the exact reverse of newest first, so X at
  // position 0 and Z at position 2, both on 1 May, come out as Z, X. Amount orders compare sizes
  // without sign and keep ties as they came, so +60 stays ahead of -60. The smallest int64 has a
  // magnitude one greater than the largest, which a plain negation could not represent. In payees,
  // case makes a tie but an accent sorts just after its plain letter.
  const std::vector<OrderCase> cases = {
      // A recorded second, B first, both on 5 May, C on 4 May (newest first).
      {"newest first keeps same-day order",
       LedgerSort::dateDescending,
       {row("A", may5), row("B", may5), row("C", may4)},
       {"A", "B", "C"}},
      {"oldest first reverses a newest-first list",
       LedgerSort::dateAscending,
       {row("A", may5), row("B", may5), row("C", may4)},
       {"C", "B", "A"}},
      {"newest first over unsorted rows",
       LedgerSort::dateDescending,
       {row("X", may1), row("Y", may3), row("Z", may1), row("W", may2)},
       {"Y", "W", "X", "Z"}},
      {"oldest first takes later positions first within a day",
       LedgerSort::dateAscending,
       {row("X", may1), row("Y", may3), row("Z", may1), row("W", may2)},
       {"Z", "X", "W", "Y"}},
      {"dates compare by year, then month, then day",
       LedgerSort::dateDescending,
       {row("Jan 2027", {2027, 1, 1}), row("Dec 2026", {2026, 12, 31}),
        row("Feb 2026", {2026, 2, 28})},
       {"Jan 2027", "Dec 2026", "Feb 2026"}},
      {"highest magnitude first, ties in incoming order",
       LedgerSort::amountDescending,
       {row("+60", may1, 6000), row("-80", may1, -8000), row("-60", may1, -6000)},
       {"-80", "+60", "-60"}},
      {"lowest magnitude first, ties in incoming order",
       LedgerSort::amountAscending,
       {row("+60", may1, 6000), row("-80", may1, -8000), row("-60", may1, -6000)},
       {"+60", "-60", "-80"}},
      {"raw minor units across currencies",
       LedgerSort::amountDescending,
       {row("999 EUR", may1, 999), row("1000 JPY", may1, 1000, "JPY")},
       {"1000 JPY", "999 EUR"}},
      {"the int64 limits have the largest magnitudes",
       LedgerSort::amountDescending,
       {row("max", may1, INT64_MAX), row("zero", may1, 0), row("min", may1, INT64_MIN)},
       {"min", "max", "zero"}},
      {"payees differing in case keep their order; the empty text first",
       LedgerSort::payee,
       payees({"bob", "Bob", "", "BOB", "alice"}),
       {"#2", "alice#4", "bob#0", "Bob#1", "BOB#3"}},
      {"payees collate accents with their letter, not after z",
       LedgerSort::payee,
       payees({"zeta", "Ávila", "Avila", "Bar", "Éclair", "eclair"}),
       {"Avila#2", "Ávila#1", "Bar#3", "eclair#5", "Éclair#4", "zeta#0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The memos are compared as a whole list, so a lost, doubled or misplaced row fails the case
    // named in the trace.
    EXPECT_EQ(memos(ordered(c.sort, c.rows)), c.expected);
  }
}

TEST_F(LedgerSortTest, NeitherDropsNorAddsRows) {
  for (LedgerSort sort : ledgerSortAllCases) {
    SCOPED_TRACE(std::string(toText(sort)));
    EXPECT_TRUE(ordered(sort, {}).empty());
    std::vector<TransactionRowItem> rows;
    for (int i = 0; i < 40; ++i) {
      // The remainders make plenty of ties: 7 payees, 15 possible dates and amounts from -400 to
      // 400. Months stay within 1 to 3 and days within 1 to 5, so all the dates are valid.
      rows.push_back(
          row("P" + std::to_string(i % 7), {2026, 1 + i % 3, 1 + i % 5}, (i % 9 - 4) * 100));
    }
    std::vector<TransactionRowItem> out = ordered(sort, rows);
    // Sorting the ids removes the order from the comparison. Equal lists then mean the same rows,
    // each as often as before.
    auto ids = [](const std::vector<TransactionRowItem>& list) {
      std::vector<std::string> found;
      for (const auto& r : list) found.push_back(r.id.uuidString());
      std::sort(found.begin(), found.end());
      return found;
    };
    EXPECT_EQ(ids(out), ids(rows));
  }
}

TEST_F(LedgerSortTest, GroupsNeighbouringRowsOfOneDate) {
  EXPECT_TRUE(LedgerDay::group({}).empty());
  const CalendarDate may1{2026, 5, 1}, may2{2026, 5, 2};
  const auto days = LedgerDay::group({row("a", may1), row("b", may1), row("c", may2)});
  ASSERT_EQ(days.size(), 2U);
  EXPECT_EQ(days[0].date, may1);
  EXPECT_EQ(memos(days[0].rows), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(days[1].date, may2);
  EXPECT_EQ(memos(days[1].rows), (std::vector<std::string>{"c"}));

  // Not a date order: the date that comes back makes a day of its own.
  const auto split = LedgerDay::group({row("a", may1), row("b", may2), row("c", may1)});
  // Three days for two dates: grouping compares a row with its neighbour and does not gather equal
  // dates from further away.
  ASSERT_EQ(split.size(), 3U);
  EXPECT_EQ(split[0].date, split[2].date);
}

TEST_F(LedgerSortTest, RawValuesTitlesAndGrouping) {
  EXPECT_EQ(ledgerSortFromText("payee"), LedgerSort::payee);
  EXPECT_EQ(ledgerSortFromText("date"), std::nullopt);
  // The stored text is matched exactly, so a capital letter or a shortened name gives no value
  // instead of a near match.
  EXPECT_EQ(ledgerSortFromText("Payee"), std::nullopt);
  EXPECT_EQ(ledgerSortFromText(""), std::nullopt);
  for (LedgerSort sort : ledgerSortAllCases) {
    // Round trip for each sort value, so a new value whose text cannot be read back would fail
    // here.
    EXPECT_EQ(ledgerSortFromText(toText(sort)), sort);
  }
  const std::vector<std::pair<LedgerSort, std::string>> titles = {
      {LedgerSort::dateDescending, "Newest first"},
      {LedgerSort::dateAscending, "Oldest first"},
      {LedgerSort::amountDescending, "Highest amount first"},
      {LedgerSort::amountAscending, "Lowest amount first"},
      {LedgerSort::payee, "Payee"}};
  for (const auto& [sort, text] : titles) EXPECT_EQ(title(sort), text);
  // The title is looked up in the language published at the time of the call, so the same value
  // now gives Spanish text. `TearDown` puts the language back for later tests.
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(title(LedgerSort::dateDescending), "Más recientes primero");
  EXPECT_EQ(title(LedgerSort::payee), "Beneficiario");

  EXPECT_TRUE(groupsByDay(LedgerSort::dateDescending));
  EXPECT_TRUE(groupsByDay(LedgerSort::dateAscending));
  EXPECT_FALSE(groupsByDay(LedgerSort::amountDescending));
  EXPECT_FALSE(groupsByDay(LedgerSort::amountAscending));
  EXPECT_FALSE(groupsByDay(LedgerSort::payee));
}

}  // namespace
}  // namespace ledger_sort_test
}  // namespace coffer
