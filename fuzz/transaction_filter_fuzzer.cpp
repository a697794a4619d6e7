// A filter read from the database selects exactly the transactions the
// in-memory matcher selects, whatever the filter holds: identifiers known and
// unknown, bounds in any order, and search text made of the pieces a
// full-text query language gives meaning to. No filter may make invalid SQL.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "core/ledger/ledger_flow.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/repositories/transaction_filter_sql.h"
#include "db/tests/support/filter_ledger.h"

namespace {

using namespace coffer;
using testing::SeededLedger;

// Longer inputs are skipped whole rather than cut.
constexpr std::size_t kMaxInput = 4096;

// Words the full-text syntax reads as operators, quoting or column filters,
// SQL punctuation, and letters that fold.
const char* const kHostile[] = {"\"",   "*",  "NEAR(", "NEAR", "AND", "OR",    "NOT", ":",   "^",
                                "'",    "--", ";",     "(",    ")",   "{",     "}",   "+",   "-",
                                "memo", "?",  "%",     "_",    "\\",  "/*",    " ",   "é",   "Café",
                                "ß",    "İ",  "ﬁ",     "日本", "😀",   "x",     "tea", "caf", "drop",
                                "a",    "1",  "12.50", "\t",   "\n",  "\u00a0"};

// Memos and line texts of the extra transactions: every hostile piece in
// some word position.
const char* const kMemos[] = {
    "Tea AND cake",
    "tea OR coffee",
    "NOT paid",
    "NEAR(tea cake)",
    "memo:tea",
    "\"quoted\" tea",
    "star* tea",
    "^caret start",
    "it's o'clock",
    "a--b;c",
    "Café crème",
    "STRASSE straße",
    "İstanbul ıi",
    "ﬁne ﬂour",
    "日本 tea",
    "😀 party",
    "x\"y z",
    "(paren) {brace}",
    "plus+minus-",
    "12.50 EUR",
    "tab\there",
    "nbsp\u00a0word",
    "DROP TABLE entry",
    "-- comment",
    "? ; %_ \\",
    "/* block */",
    "AND OR NOT",
    "near NEAR near",
    "x:y:z",
    "tea*cake",
    "ÉCOLE école",
    "",
    "Tea",
    "teacup",
    "steam tea",
    "CAF caf",
    "mixed Café-tea",
    "a b c d",
    "'); DROP TABLE entry;--",
    "end\"",
};

// The fixed data every filter runs against: the seeded ledger plus one extra transaction per memo,
// and the pools of identifiers that filters draw from. The ledger is declared before the
// repository because the repository is built from its database.
struct World {
  SeededLedger ledger;
  SqlTransactionRepository repository{ledger.database};
  std::vector<Uuid> accounts, categories, payees, tags, schedules, products;

  World() {
    // One random identifier ends every pool, so a filter can also name something the ledger does
    // not hold.
    const Uuid unknown = Uuid::random();
    accounts = {ledger.a.id, ledger.b.id, ledger.c.id, ledger.d.id, unknown};
    categories = {ledger.food.id, ledger.leisure.id, ledger.salary.id, ledger.valuation.id,
                  unknown};
    payees = {ledger.p1, ledger.p2, unknown};
    tags = {ledger.tag1, ledger.tag2, unknown};
    schedules = {ledger.schedule, unknown};
    products = {ledger.pr1, ledger.pr2, unknown};
    const std::size_t memoCount = sizeof kMemos / sizeof kMemos[0];
    for (std::size_t i = 0; i < memoCount; ++i) {
      const int n = static_cast<int>(i);
      // Months run from 1 to 6 and days take the values 1, 8, 15 and 22, so each date is valid.
      // For n = 5 the month is 6 and the day 1 + 35 % 28 = 8.
      const CalendarDate date{2025, 1 + n % 6, 1 + (n * 7) % 28};
      // The step of 37 gives every extra transaction a different amount, from 100 to 1543, so
      // amount bounds can separate them.
      const std::int64_t minor = 100 + 37 * n;
      const Uuid& payee = n % 2 ? ledger.p1 : ledger.p2;
      // Every fifth transaction is an income, the others are expenses, and the remainders vary
      // account, category, sign and currency independently. Account and currency share n % 3 so
      // that they stay paired. For n = 3 this is an expense of -211 USD on account c in the food
      // category; n = 24 meets the negative-amount condition too, but is an income and stays
      // positive.
      LedgerTransaction t =
          n % 5 == 4
              ? SeededLedger::income(ledger.a.id, ledger.salary.id, minor, date, payee, kMemos[i])
              : SeededLedger::expense(
                    n % 3 ? ledger.a.id : ledger.c.id, n % 4 ? ledger.food.id : ledger.leisure.id,
                    n % 7 == 3 ? -minor : minor, date, payee, kMemos[i], n % 3 ? "EUR" : "USD");
      // Removing some payees gives filters on a missing payee something to find.
      if (n % 6 == 5) t.payeeID = std::nullopt;
      SeededLedger::Extras extras;
      extras.status = transactionStatusAllCases[static_cast<std::size_t>(n % 3)];
      // The two tag rules overlap at n = 17, which carries both tags, while n = 0 carries neither,
      // so wanted and excluded tags can meet on one transaction.
      if (n % 4 == 1) extras.tags = {ledger.tag1};
      if (n % 5 == 2) extras.tags.insert(ledger.tag2);
      if (n % 8 == 6) extras.schedule = ledger.schedule;
      // Transactions 12, 25 and 38 are marked deleted, so both ways of selecting must treat
      // deleted ones alike.
      extras.deleted = n % 13 == 12;
      // Every third transaction has no receipt line, which gives both answers to line coverage.
      // The others take their line text from the opposite end of the memo list: number 0 gets the
      // last memo. With 40 memos a line never repeats its own transaction's memo, so searching
      // lines or not can change the result.
      if (n % 3 != 2) {
        extras.lines.push_back({n % 2 ? std::optional(ledger.pr1) : std::nullopt,
                                kMemos[memoCount - 1 - i], 500 + 250 * (n % 5),
                                n % 4 == 0 ? std::nullopt : std::optional<std::string>("kilogram"),
                                minor});
      }
      // The names X0, X1 and so on are what the result sets hold and what a failure prints.
      ledger.add("X" + std::to_string(n), std::move(t), extras);
    }
  }
};

// Built on the first input and shared by all later ones, which spares seeding a database each
// time. That relies on the checks only reading from it. It is never destroyed, so no destructor
// runs at exit.
World& world() {
  static World* w = new World();
  return *w;
}

// Bit i of one byte chooses pool[i], which covers pools of up to eight entries; the largest here
// has five. For the accounts, 17 (binary 10001) picks the first and the unknown one, and 0 picks
// none.
std::set<Uuid> pick(FuzzedDataProvider& in, const std::vector<Uuid>& pool) {
  std::set<Uuid> chosen;
  const auto bits = in.ConsumeIntegral<std::uint8_t>();
  for (std::size_t i = 0; i < pool.size(); ++i)
    if (bits & (1u << i)) chosen.insert(pool[i]);
  return chosen;
}

template <class T, std::size_t N>
std::set<T> pickCases(FuzzedDataProvider& in, const std::array<T, N>& all) {
  std::set<T> chosen;
  const auto bits = in.ConsumeIntegral<std::uint8_t>();
  for (std::size_t i = 0; i < N; ++i)
    if (bits & (1u << i)) chosen.insert(all[i]);
  return chosen;
}

// The range reaches far beyond the extra transactions' amounts on both sides of zero, so bounds
// may match everything, something or nothing.
Money money(FuzzedDataProvider& in) {
  static const char* const currencies[] = {"EUR", "USD", "GBP"};
  const std::int64_t minor = in.ConsumeIntegralInRange<std::int64_t>(-400000, 400000);
  return Money(minor, CurrencyCode(in.PickValueInArray(currencies)));
}

// Stopping at day 28 keeps every combination a real date, February included. The braces fix the
// order in which year, month and day are consumed, so an input replays the same way.
CalendarDate date(FuzzedDataProvider& in) {
  return {in.ConsumeIntegralInRange<std::int64_t>(2024, 2026),
          in.ConsumeIntegralInRange<std::int64_t>(1, 12),
          in.ConsumeIntegralInRange<std::int64_t>(1, 28)};
}

DateWindow window(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 4)) {
    case 0:
      return DateWindow::month({2025, in.ConsumeIntegralInRange<std::int64_t>(1, 12)});
    case 1:
      return DateWindow::lastDays(in.ConsumeIntegralInRange<std::int64_t>(0, 400));
    // Either end may be open, and the two dates are drawn independently, so the start can lie
    // after the end.
    case 2: {
      std::optional<CalendarDate> from, through;
      if (in.ConsumeBool()) from = date(in);
      if (in.ConsumeBool()) through = date(in);
      return DateWindow::between(from, through);
    }
    case 3:
      return DateWindow::yearToDate();
    default:
      return DateWindow::allTime();
  }
}

// Pieces are joined without a separator, so "NEAR(", "tea" and ")" become "NEAR(tea)", an operator
// in the full-text syntax. The random pieces can be empty or hold bytes that are not valid UTF-8.
std::string term(FuzzedDataProvider& in) {
  std::string text;
  const int pieces = in.ConsumeIntegralInRange(1, 4);
  for (int i = 0; i < pieces; ++i) {
    if (in.ConsumeBool())
      text += in.PickValueInArray(kHostile);
    else
      text += in.ConsumeRandomLengthString(8);
  }
  return text;
}

TransactionTextMatch text(FuzzedDataProvider& in, const World& w) {
  TransactionTextMatch match;
  if (in.ConsumeBool()) match.window = window(in);
  // Zero is allowed here and for the terms and amounts below, so a match may have no alternatives,
  // and an alternative may have neither words nor amounts.
  const int alternatives = in.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i < alternatives; ++i) {
    TransactionTextMatch::Alternative alternative;
    if (in.ConsumeBool()) {
      TransactionTextMatch::Words words;
      const int terms = in.ConsumeIntegralInRange(0, 3);
      for (int t = 0; t < terms; ++t) words.terms.push_back(term(in));
      // The five identifier sets are filled together or not at all, so words are tried both as
      // plain text and with matching names attached.
      if (in.ConsumeBool()) {
        words.payeeIDs = pick(in, w.payees);
        words.categoryIDs = pick(in, w.categories);
        words.tagIDs = pick(in, w.tags);
        words.accountIDs = pick(in, w.accounts);
        words.productIDs = pick(in, w.products);
      }
      words.searchesLines = in.ConsumeBool();
      alternative.words = std::move(words);
    }
    const int amounts = in.ConsumeIntegralInRange(0, 2);
    for (int a = 0; a < amounts; ++a) alternative.amounts.push_back(money(in));
    match.alternatives.push_back(std::move(alternative));
  }
  return match;
}

TransactionFilter filterFrom(FuzzedDataProvider& in, const World& w) {
  TransactionFilter f;
  // One bit per clause, so that mutations switch clauses on and off.
  const auto clauses = in.ConsumeIntegral<std::uint32_t>();
  // Bits 0 to 26 each switch one clause and the rest are ignored: 0x4000001 sets only the dates
  // and the text. An input that has run out yields 0, hence a filter with no clause set. A new
  // clause needs a bit of its own.
  auto on = [&](int bit) { return (clauses >> bit) & 1u; };
  if (on(0)) f.dates = window(in);
  if (on(1)) f.accountIDs = pick(in, w.accounts);
  if (on(2)) f.excludedAccountIDs = pick(in, w.accounts);
  if (on(3)) f.categoryIDs = pick(in, w.categories);
  if (on(4)) f.excludedCategoryIDs = pick(in, w.categories);
  if (on(5)) f.statuses = pickCases(in, transactionStatusAllCases);
  if (on(6)) f.payeeIDs = pick(in, w.payees);
  if (on(7)) f.excludedPayeeIDs = pick(in, w.payees);
  if (on(8)) f.tagIDs = pick(in, w.tags);
  if (on(9)) f.excludedTagIDs = pick(in, w.tags);
  if (on(10)) f.missing = pickCases(in, missingDimensionAllCases);
  if (on(11)) f.flows = pickCases(in, ledgerFlowAllCases);
  if (on(12)) f.scheduleIDs = pick(in, w.schedules);
  if (on(13)) f.productIDs = pick(in, w.products);
  if (on(14)) f.excludedProductIDs = pick(in, w.products);
  // Lower and upper bounds are drawn separately, so the minimum may exceed the maximum or be in
  // another currency.
  if (on(15)) f.minimumAmount = money(in);
  if (on(16)) f.maximumAmount = money(in);
  if (on(17)) f.minimumQuantityMilli = in.ConsumeIntegralInRange<std::int64_t>(-1000, 5000);
  if (on(18)) f.maximumQuantityMilli = in.ConsumeIntegralInRange<std::int64_t>(-1000, 5000);
  if (on(19)) f.minimumUnitPrice = money(in);
  if (on(20)) f.maximumUnitPrice = money(in);
  if (on(21)) f.quantityUnits = pickCases(in, packageUnitAllCases);
  if (on(22)) {
    // Ten candidate days need more than one byte. Bit 0 stands for day -1 and bit 9 for day 8, so
    // 0x201 gives {-1, 8}; values outside a seven-day week must be treated alike by SQL and
    // matcher.
    const auto bits = in.ConsumeIntegral<std::uint16_t>();
    for (std::int64_t day = -1; day <= 8; ++day)
      if (bits & (1u << (day + 1))) f.weekdays.insert(day);
  }
  if (on(23)) f.lineCoverage = in.PickValueInArray(lineCoverageAllCases);
  if (on(24)) f.recurrence = in.PickValueInArray(recurrenceKindAllCases);
  if (on(25)) f.recurrentPayeeIDs = pick(in, w.payees);
  if (on(26)) f.text = text(in, w);
  return f;
}

// Called only on the way to an abort, to show the query built from the terms; alternatives without
// words, or whose terms give no query, print nothing.
void printQueries(const TransactionFilter& filter) {
  if (!filter.text) return;
  for (const auto& alternative : filter.text->alternatives)
    if (alternative.words)
      if (auto query = fullTextQuery(alternative.words->terms))
        std::fprintf(stderr, "  full-text query: %s\n", query->c_str());
}

// Prints both sets by name and aborts, which makes the fuzzer keep the input. It does not return,
// so callers need no path after it.
[[noreturn]] void disagree(const char* what, const TransactionFilter& filter,
                           const std::set<std::string>& bySql,
                           const std::set<std::string>& inMemory) {
  printQueries(filter);
  std::fprintf(stderr, "%s\n  sql:", what);
  for (const std::string& name : bySql) std::fprintf(stderr, " %s", name.c_str());
  std::fprintf(stderr, "\n  memory:");
  for (const std::string& name : inMemory) std::fprintf(stderr, " %s", name.c_str());
  std::fprintf(stderr, "\n");
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  World& w = world();
  FuzzedDataProvider in(data, size);
  const TransactionFilter filter = filterFrom(in, w);
  try {
    // The matcher's answer is the reference for the comparisons that follow.
    const std::set<std::string> inMemory = w.ledger.selectedInMemory(filter);
    std::set<std::string> bySql;
    // The day is passed in rather than taken from the clock, so windows such as the last days or
    // the year to date give the same result on every run.
    for (const LedgerTransaction& t :
         w.repository.filteredTransactionsAsOf(filter, SeededLedger::today))
      bySql.insert(w.ledger.nameOf(t.id));
    // Sets of names compare only which transactions were selected, not their order.
    if (bySql != inMemory)
      disagree("the repository and the matcher disagree", filter, bySql, inMemory);
    // Looking text up row by row is a second route through the SQL and must select the same
    // transactions.
    const std::set<std::string> byRow =
        w.ledger.selectedBySql(filter, std::nullopt, TextLookup::byRow);
    if (byRow != inMemory) disagree("text looked up by row disagrees", filter, byRow, inMemory);
    // Over receipt lines: the transactions with lines among those selected.
    TransactionFilter lined = filter;
    // A query over lines can only reach transactions that have lines, so the matcher is asked for
    // that coverage as well.
    lined.lineCoverage = LineCoverage::hasLines;
    const std::set<std::string> overLines = w.ledger.selectedBySql(filter, "l");
    // A filter wanting transactions without lines contradicts a query over lines, so nothing is
    // expected. Using the changed copy here would replace that wish and wrongly expect matches.
    const std::set<std::string> expected = filter.lineCoverage == LineCoverage::hasNoLines
                                               ? std::set<std::string>{}
                                               : w.ledger.selectedInMemory(lined);
    if (overLines != expected)
      disagree("the query over lines disagrees", filter, overLines, expected);
  } catch (const std::exception& error) {
    // Any exception counts as a failure, since no filter, however odd, may make a query that
    // cannot run.
    std::fprintf(stderr, "filter read failed: %s\n", error.what());
    printQueries(filter);
    std::abort();
  }
  return 0;
}
