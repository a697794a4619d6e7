/*
 * Turns transaction filters into SQL conditions with bound arguments and checks them in two ways.
 * The first tests compare the clause text, the order of the clauses and the order of the
 * arguments, and run the clauses against the migrated schema. The later ones apply filters to a
 * seeded ledger, where the SQL, the same SQL with its text looked up by row, and the in-memory
 * matcher have to select the same transactions. Those selections are also compared with fixed
 * lists of names, so an error shared by all roads still shows.
 */
#include "db/repositories/transaction_filter_sql.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/categories/tag.h"
#include "core/ledger/ledger_flow.h"
#include "core/support/unicode_text.h"
#include "db/access/app_database.h"
#include "db/records/ledger_records.h"
#include "db/tests/support/filter_ledger.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace transaction_filter_sql_test {
namespace {

using testing::makeAccount;
using testing::makeCategory;
using testing::makeEntry;
using testing::SeededLedger;
using Args = std::vector<SqlArgument>;

// Given as today to each build call, so clauses relative to the current day do not depend on the
// clock.
const CalendarDate kToday{2025, 6, 15};

// The number fills the last group of the UUID, padded with zeros to twelve digits, so ids sort in
// the order of their numbers, also as text: id(9) comes before id(10). The buffer holds the 36
// characters and the terminator.
Uuid id(int n) {
  char text[37];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return *Uuid::parse(text);
}

std::string idText(int n) { return id(n).uuidString(); }

// Without a line alias the clauses about receipt lines are wrapped in a subquery on the
// transaction t; with one they refer directly to the caller's line row.
SqlConditions build(const TransactionFilter& filter,
                    std::optional<std::string_view> lineAlias = std::nullopt) {
  return sqlConditions(filter, kToday, lineAlias, "t");
}

TEST(TransactionFilterSql, AFilterWithoutClausesOnlyLeavesOutDeletedRows) {
  SqlConditions built = build({});
  EXPECT_EQ(built.conditions, std::vector<std::string>{"t.deletedAt IS NULL"});
  EXPECT_TRUE(built.arguments.empty());
  EXPECT_EQ(built.alias, "t");
  EXPECT_EQ(built.joined(), "t.deletedAt IS NULL");
  // Conditions that were never filled join to a true constant, so the text can still stand after
  // WHERE.
  EXPECT_EQ(SqlConditions{}.joined(), "1");
}

TEST(TransactionFilterSql, ClausesComeInTheirOrderWithArgumentsInPlaceholderOrder) {
  TransactionFilter filter;
  filter.statuses = {TransactionStatus::cleared};
  filter.accountIDs = {id(1)};
  // Given as 6, 0 and expected as 0, 6: the values are bound in ascending order, whatever order
  // the filter was written in. In strftime's %w Sunday is 0 and Saturday 6.
  filter.weekdays = {6, 0};
  SqlConditions built = build(filter);
  EXPECT_EQ(built.conditions,
            (std::vector<std::string>{
                "t.deletedAt IS NULL", "t.status IN (?)",
                "t.id IN (SELECT transactionId FROM entry WHERE categoryId IS NULL AND accountId "
                "IN (?))",
                "CAST(strftime('%w', t.date) AS INTEGER) IN (?, ?)"}));
  EXPECT_EQ(built.arguments, (Args{"cleared", idText(1), std::int64_t{0}, std::int64_t{6}}));
}

struct Case {
  const char* name;
  TransactionFilter filter;
  std::vector<std::string> conditions;  // shapes after "t.deletedAt IS NULL"
  Args arguments;
};

// Lets a table row set a few fields of a filter inside one expression. The lambda runs at once, so
// capturing locals by reference is fine here.
TransactionFilter with(auto&& set) {
  TransactionFilter filter;
  set(filter);
  return filter;
}

// Clauses are compared by shape: white space (line breaks too) does not count,
// and "..." in an expected clause stands for any text.
std::string squeezed(std::string_view sql) {
  // Runs of white space become one space, and none is kept after an opening or before a closing
  // parenthesis, nor at either end. "IN ( ?,\n ? )" thus becomes "IN (?, ?)".
  std::string out;
  for (char c : sql) {
    // The cast matters: std::isspace is undefined for a negative char, which a byte above 127 can
    // be.
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ' && out.back() != '(') out += ' ';
      continue;
    }
    if (c == ')' && !out.empty() && out.back() == ' ') out.pop_back();
    out += c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

::testing::AssertionResult hasShape(const std::string& clause, const std::string& expected) {
  const std::string text = squeezed(clause);
  std::vector<std::string> pieces;
  for (std::size_t from = 0;;) {
    const std::size_t dots = expected.find("...", from);
    // For the last piece dots is npos, and npos - from is still larger than what remains, so
    // substr takes everything to the end. Each piece is squeezed on its own, which drops the
    // spaces next to the dots.
    pieces.push_back(squeezed(expected.substr(from, dots - from)));
    if (dots == std::string::npos) break;
    from = dots + 3;
  }
  auto mismatch = [&] {
    return ::testing::AssertionFailure() << "clause  " << text << "\nexpected " << expected;
  };
  // The first piece is tied to the start and the last to the end of the clause. Those between are
  // searched from left to right, and taking the earliest hit leaves the most room for the ones
  // after it.
  if (!text.starts_with(pieces.front())) return mismatch();
  // Without dots there is a single piece, and a matching start is not enough: the whole text has
  // to be equal.
  if (pieces.size() == 1) {
    return text == pieces.front() ? ::testing::AssertionSuccess() : mismatch();
  }
  if (!text.ends_with(pieces.back())) return mismatch();
  std::size_t at = pieces.front().size();
  for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
    at = text.find(pieces[i], at);
    if (at == std::string::npos) return mismatch();
    at += pieces[i].size();
  }
  // Keeps the last piece from overlapping what has already been matched. "ab...bc" against "abc"
  // passes both end tests, but at is 2 and the last piece starts at 1, so it is a mismatch. The
  // subtraction cannot wrap, since ends_with has already held.
  if (at > text.size() - pieces.back().size()) return mismatch();
  return ::testing::AssertionSuccess();
}

// Counts question marks in the plain text, so it is right as long as a clause has one mark for
// each argument and none inside a literal.
std::size_t placeholders(const std::string& sql) {
  return static_cast<std::size_t>(std::count(sql.begin(), sql.end(), '?'));
}

// The size of a transaction's movement in one currency, compared with a bound
// after it; what the size is made of is left to the agreement with the
// in-memory matcher below.
const char* const kSize =
    "EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NULL "
    "AND e.currency = ? GROUP BY e.currency HAVING MAX(...)";
// The transactions that can have a movement of an exact size, read from the
// account-amount index before the size itself is checked.
const char* const kSizeCandidates =
    "t.id IN (SELECT e.transactionId FROM entry e INDEXED BY idx_entry_accountAmount "
    "WHERE e.categoryId IS NULL ... HAVING COUNT(*) > 1) AND ";
// Left open before its closing parenthesis so that a flow can add a test of the sign: refund adds
// amountMinor < 0, expense adds >= 0, while income and valuation close it at once.
const char* const kKind =
    "EXISTS (SELECT 1 FROM entry e JOIN category c ON c.id = e.categoryId "
    "WHERE e.transactionId = t.id AND c.kind = ?";

std::vector<Case> textCases() {
  const CurrencyCode eur("EUR");
  return {
      {"month window",
       TransactionFilter::ofMonth({2025, 2}),
       {"t.date >= ?", "t.date <= ?"},
       {"2025-02-01", "2025-02-28"}},
      {"open-ended window",
       with([](auto& f) { f.dates = DateWindow::between({}, kToday); }),
       {"t.date <= ?"},
       {"2025-06-15"}},
      {"statuses in case order",
       with([](auto& f) {
         f.statuses = {TransactionStatus::reconciled, TransactionStatus::pending};
       }),
       {"t.status IN (?, ?)"},
       {"pending", "reconciled"}},
      {"excluded accounts and sorted ids",
       with([](auto& f) {
         // The ids are given as 9, 2 and bound as 2, 9, which keeps the arguments the same for
         // equal sets.
         f.excludedAccountIDs = {id(9), id(2)};
       }),
       {"NOT t.id IN (SELECT transactionId FROM entry WHERE categoryId IS NULL AND accountId IN "
        "(?, ?))"},
       {idText(2), idText(9)}},
      {"categories",
       with([](auto& f) {
         f.categoryIDs = {id(1)};
         f.excludedCategoryIDs = {id(2)};
       }),
       {"t.id IN (SELECT transactionId FROM entry WHERE categoryId IN (?))",
        "NOT t.id IN (SELECT transactionId FROM entry WHERE categoryId IN (?))"},
       {idText(1), idText(2)}},
      {"payees",
       with([](auto& f) {
         // The excluded side needs its own IS NULL branch: in SQL, NULL NOT IN (...) is not true,
         // so transactions without a payee would otherwise vanish from the result.
         f.payeeIDs = {id(1)};
         f.excludedPayeeIDs = {id(2)};
       }),
       {"t.payeeId IN (?)", "(t.payeeId IS NULL OR t.payeeId NOT IN (?))"},
       {idText(1), idText(2)}},
      {"schedules then tags",
       with([](auto& f) {
         // The schedules are set last here, yet their clause and argument come before those of the
         // tags: the order belongs to the builder, not to the filter.
         f.tagIDs = {id(3)};
         f.excludedTagIDs = {id(4)};
         f.scheduleIDs = {id(5)};
       }),
       {"t.scheduleId IN (?)",
        "t.id IN (SELECT transactionId FROM transactionTag WHERE tagId IN (?))",
        "NOT t.id IN (SELECT transactionId FROM transactionTag WHERE tagId IN (?))"},
       {idText(5), idText(3), idText(4)}},
      {"missing dimensions by name",
       with([](auto& f) {
         // Set as product, payee, category and expected as category, payee, product. Each
         // dimension is a clause of its own, so a transaction has to lack all of them.
         f.missing = {MissingDimension::product, MissingDimension::payee,
                      MissingDimension::category};
       }),
       {"NOT EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NOT "
        "NULL)",
        "t.payeeId IS NULL",
        "NOT EXISTS (SELECT 1 FROM receiptLineItem l WHERE l.transactionId = t.id AND "
        "l.productId IS NOT NULL)"},
       {}},
      {"all five flows restrict nothing",
       with([](auto& f) {
         // Naming all the flows must give no clause at all instead of a long OR that excludes
         // nothing.
         f.flows = {ledgerFlowAllCases.begin(), ledgerFlowAllCases.end()};
       }),
       {},
       {}},
      {"refund alone",
       with([](auto& f) { f.flows = {LedgerFlow::refund}; }),
       {std::string("(") + kKind + " AND e.amountMinor < 0))"},
       {"expense"}},
      {"flows in case order",
       with([](auto& f) {
         // Four flows but three arguments: a transfer is recognised by having no entry with a
         // category, so its branch binds no kind.
         f.flows = {LedgerFlow::valuation, LedgerFlow::transfer, LedgerFlow::income,
                    LedgerFlow::expense};
       }),
       {std::string("(") + kKind + ") OR " + kKind + " AND e.amountMinor >= 0) OR " +
        "NOT EXISTS (SELECT 1 FROM entry e WHERE e.transactionId = t.id AND e.categoryId IS NOT "
        "NULL) OR " +
        kKind + "))"},
       {"income", "expense", "valuation"}},
      {"amount bounds ignore the sign",
       with([&](auto& f) {
         // The bound of -5000 is bound as 5000, because sizes are compared without their sign. The
         // two bounds use different currencies to show that each carries its own.
         f.minimumAmount = Money(-5000, eur);
         f.maximumAmount = Money(7000, CurrencyCode("USD"));
       }),
       {std::string(kSize) + ") >= ?)", std::string(kSize) + ") <= ?)"},
       {"EUR", std::int64_t{5000}, "USD", std::int64_t{7000}}},
      {"line clauses in one subquery",
       with([&](auto& f) {
         // Both tests sit in one EXISTS, so a single line has to meet them together. The minimum
         // price of 250 becomes the pair 1000 and 499: the price is total * 1000 / quantityMilli,
         // and it rounds to 250 from 249.5 on, which doubled is 499.
         f.minimumQuantityMilli = 500;
         f.minimumUnitPrice = Money(250, eur);
       }),
       {"EXISTS (SELECT 1 FROM receiptLineItem l WHERE l.transactionId = t.id AND "
        "l.quantityMilli >= ? AND 2 * l.lineTotalMinor * ? >= ? * l.quantityMilli)"},
       {std::int64_t{500}, std::int64_t{1000}, std::int64_t{499}}},
      {"line clauses with products found by product",
       with([&](auto& f) {
         // With wanted products the subquery is no longer tied to t by a correlated EXISTS; it
         // starts from the product ids and yields transaction ids.
         f.productIDs = {id(7)};
         f.minimumQuantityMilli = 500;
       }),
       {"t.id IN (SELECT l.transactionId FROM receiptLineItem l WHERE l.productId IN (?) AND "
        "l.quantityMilli >= ?)"},
       {idText(7), std::int64_t{500}}},
      {"line coverage",
       with([](auto& f) { f.lineCoverage = LineCoverage::hasNoLines; }),
       {"NOT EXISTS (SELECT 1 FROM receiptLineItem l WHERE l.transactionId = t.id)"},
       {}},
      {"recurrent",
       with([](auto& f) { f.recurrence = RecurrenceKind::recurrent; }),
       {"t.scheduleId IS NOT NULL"},
       {}},
      {"recurrent with payees",
       with([](auto& f) {
         f.recurrence = RecurrenceKind::recurrent;
         f.recurrentPayeeIDs = {id(2), id(1)};
       }),
       {"(t.scheduleId IS NOT NULL OR t.payeeId IN (?, ?))"},
       {idText(1), idText(2)}},
      {"one-off with payees",
       with([](auto& f) {
         // The exact opposite of the clause for recurrent with payees: both parts are negated and
         // joined with AND, and the IS NULL test keeps transactions without a payee on this side.
         f.recurrence = RecurrenceKind::oneOff;
         f.recurrentPayeeIDs = {id(1)};
       }),
       {"(t.scheduleId IS NULL AND (t.payeeId IS NULL OR t.payeeId NOT IN (?)))"},
       {idText(1)}},
      {"recurrent payees alone restrict nothing",
       with([](auto& f) { f.recurrentPayeeIDs = {id(1)}; }),
       {},
       {}},
      {"weekdays out of range",
       with([](auto& f) {
         // Days outside 0 to 6 are dropped. As nothing is left then, the filter restricts nothing,
         // rather than matching no day.
         f.weekdays = {7, -1};
       }),
       {},
       {}},
      {"all seven weekdays", with([](auto& f) { f.weekdays = {0, 1, 2, 3, 4, 5, 6}; }), {}, {}},
  };
}

TEST(TransactionFilterSql, ClauseShapesAndTheirArguments) {
  // The clauses are also prepared against the migrated schema, so a column or index name that does
  // not exist fails here even where the expected text repeats it.
  Connection db = testing::migratedMemory();
  for (const Case& c : textCases()) {
    SCOPED_TRACE(c.name);
    SqlConditions built = build(c.filter);
    // One more than listed, for the deletedAt clause that comes first. It is an ASSERT because the
    // loop below indexes by the expected count.
    ASSERT_EQ(built.conditions.size(), c.conditions.size() + 1);
    EXPECT_EQ(built.conditions[0], "t.deletedAt IS NULL");
    for (std::size_t i = 0; i < c.conditions.size(); ++i)
      EXPECT_TRUE(hasShape(built.conditions[i + 1], c.conditions[i]));
    EXPECT_EQ(built.arguments, c.arguments);
    // One argument per placeholder, and the clauses run against the schema.
    EXPECT_EQ(placeholders(built.joined()), built.arguments.size());
    Statement select =
        db.prepare("SELECT COUNT(*) FROM ledgerTransaction t WHERE " + built.joined());
    bindArguments(select, built.arguments);
    // COUNT(*) gives a row even when nothing matches, so a step without a row would mean that the
    // query itself went wrong.
    EXPECT_TRUE(select.step());
  }
}

TEST(TransactionFilterSql, UnitPriceBoundsRoundHalvesToEven) {
  // A price halfway between two amounts goes to the even one, so the parity of the bound decides
  // whether the half counts. Doubled to avoid fractions: from 250 includes 249.5 (>= 499), from
  // 251 excludes 250.5 (> 501), up to 250 includes 250.5 (<= 501), up to 251 excludes 251.5 (<
  // 503).
  struct PriceCase {
    std::optional<std::int64_t> minimum, maximum;
    std::string text;
    Args arguments;
  } cases[] = {
      {250,
       {},
       "2 * x.lineTotalMinor * ? >= ? * x.quantityMilli",
       {std::int64_t{1000}, std::int64_t{499}}},
      {251,
       {},
       "2 * x.lineTotalMinor * ? > ? * x.quantityMilli",
       {std::int64_t{1000}, std::int64_t{501}}},
      {{},
       250,
       "2 * x.lineTotalMinor * ? <= ? * x.quantityMilli",
       {std::int64_t{1000}, std::int64_t{501}}},
      {{},
       251,
       "2 * x.lineTotalMinor * ? < ? * x.quantityMilli",
       {std::int64_t{1000}, std::int64_t{503}}},
  };
  for (const PriceCase& c : cases) {
    TransactionFilter filter;
    if (c.minimum) filter.minimumUnitPrice = Money(*c.minimum, CurrencyCode("EUR"));
    if (c.maximum) filter.maximumUnitPrice = Money(*c.maximum, CurrencyCode("EUR"));
    // Built with an alias of its own, x, to show that the caller's alias is used throughout the
    // clause.
    EXPECT_EQ(receiptLineConditions(filter, "x"),
              std::vector<SqlCondition>{(SqlCondition{c.text, c.arguments})});
  }
}

TEST(TransactionFilterSql, QuantityUnitsAreSortedAndKilogramsTakeFractionalUnitlessLines) {
  TransactionFilter pieces;
  // Asking for pieces takes just the lines that say so; a line without a unit is not assumed to be
  // counted in pieces.
  pieces.quantityUnits = {PackageUnit::unit};
  EXPECT_EQ(receiptLineConditions(pieces, "l"),
            std::vector<SqlCondition>{(SqlCondition{"(l.quantityUnit IN (?))", {"unit"}})});
  TransactionFilter weighed;
  // Kilograms bring an extra branch for lines without a unit whose quantity is not whole: 1500
  // thousandths leave 500 and count as weighed, 2000 leave 0 and do not. The units are bound by
  // name, so kilogram comes before litre.
  weighed.quantityUnits = {PackageUnit::litre, PackageUnit::kilogram};
  EXPECT_EQ(receiptLineConditions(weighed, "l"),
            std::vector<SqlCondition>{(SqlCondition{
                "(l.quantityUnit IN (?, ?) OR (l.quantityUnit IS NULL AND l.quantityMilli % 1000 "
                "!= 0))",
                {"kilogram", "litre"}})});
}

TEST(TransactionFilterSql, WithALineAliasLineClausesStandAloneAndCoverageKeepsItsSubquery) {
  TransactionFilter filter;
  filter.productIDs = {id(1)};
  filter.excludedProductIDs = {id(2)};
  filter.maximumQuantityMilli = 3000;
  filter.lineCoverage = LineCoverage::hasLines;
  // The query around these clauses already has a receipt line as r, so the product and quantity
  // tests apply to that row. Coverage is about the transaction as a whole and keeps a subquery
  // with its own alias l.
  SqlConditions built = build(filter, "r");
  EXPECT_EQ(built.conditions,
            (std::vector<std::string>{
                "t.deletedAt IS NULL", "r.productId IN (?)",
                "(r.productId IS NULL OR r.productId NOT IN (?))", "r.quantityMilli <= ?",
                "EXISTS (SELECT 1 FROM receiptLineItem l WHERE l.transactionId = t.id)"}));
  EXPECT_EQ(built.arguments, (Args{idText(1), idText(2), std::int64_t{3000}}));
}

TEST(TransactionFilterSql, FullTextQueriesQuoteEveryPieceAsAPrefix) {
  // A double quote inside a term splits it, since a piece is itself put in double quotes. The star
  // after the closing quote makes the piece a prefix.
  EXPECT_EQ(fullTextQuery({"ca\"fe", "bar"}), "\"ca\"* \"fe\"* \"bar\"*");
  // White space splits terms too, while NEAR, the column prefix memo: and the typed star stay
  // inside quotes, where the full-text syntax gives them no meaning.
  EXPECT_EQ(fullTextQuery({"  NEAR(a  b) ", "x*", "memo:y"}),
            "\"NEAR(a\"* \"b)\"* \"x*\"* \"memo:y\"*");
  // With no piece left there is no query at all, which callers have to tell apart from a query
  // that finds nothing.
  EXPECT_EQ(fullTextQuery({"\"", "  ", ""}), std::nullopt);
  EXPECT_EQ(fullTextQuery({}), std::nullopt);
}

TEST(TransactionFilterSql, TextAlternativesWordsAndAmounts) {
  TransactionTextMatch::Words words;
  words.terms = {"tea"};
  words.searchesLines = true;
  words.payeeIDs = {id(1)};
  words.productIDs = {id(2)};
  TransactionTextMatch text;
  text.window = DateWindow::month({2025, 3});
  // The first alternative has words and an amount, which must both hold; the second is empty and
  // leaves no trace in the clause; the third names a tag. Alternatives are joined with OR.
  text.alternatives = {{words, {Money(-1250, CurrencyCode("EUR"))}},
                       {std::nullopt, {}},
                       {TransactionTextMatch::Words{.tagIDs = {id(3)}}, {}}};
  TransactionFilter filter;
  filter.text = text;
  SqlConditions built = build(filter);
  const std::string expectedText =
      "(((t.id IN (SELECT transactionId FROM transactionSearch WHERE transactionSearch MATCH ?)"
      " OR t.id IN (SELECT transactionId FROM receiptLineSearch WHERE receiptLineSearch MATCH ?)"
      " OR t.payeeId IN (?)"
      " OR t.id IN (SELECT transactionId FROM receiptLineItem WHERE productId IN (?)))"
      " AND ((" +
      std::string(kSizeCandidates) + kSize +
      ") = ?)))) OR ((t.id IN (SELECT transactionId FROM transactionTag WHERE tagId IN (?)))))";
  // Deleted rows, the two ends of the window and one clause for all the alternatives. The count is
  // asserted because the next lines index into the list.
  ASSERT_EQ(built.conditions.size(), 4u);
  EXPECT_EQ(std::vector(built.conditions.begin(), built.conditions.begin() + 3),
            (std::vector<std::string>{"t.deletedAt IS NULL", "t.date >= ?", "t.date <= ?"}));
  EXPECT_TRUE(hasShape(built.conditions[3], expectedText));
  // The word is bound twice, once for the transaction search and once for the line search. The
  // amount takes eight arguments: three for entries of that size in either sign, three for the
  // smaller entries that may add up to it, and the currency and size for the final check.
  EXPECT_EQ(built.arguments,
            (Args{"2025-03-01", "2025-03-31", "\"tea\"*", "\"tea\"*", idText(1), idText(2),
                  std::int64_t{1250}, std::int64_t{-1250}, "EUR", std::int64_t{-1250},
                  std::int64_t{1250}, "EUR", "EUR", std::int64_t{1250}, idText(3)}));
}

TEST(TransactionFilterSql, EmptyTextMatchesNothingWithoutAWindowAndOnlyTheWindowWithOne) {
  TransactionFilter filter;
  // Text whose alternatives are all empty is not the same as a filter without text: it becomes the
  // constant 0 and selects nothing.
  filter.text = TransactionTextMatch{{{std::nullopt, {}}, {TransactionTextMatch::Words{}, {}}}, {}};
  EXPECT_EQ(build(filter).conditions, (std::vector<std::string>{"t.deletedAt IS NULL", "0"}));
  // Once there is a window the constant goes, and the two dates alone decide.
  filter.text->window = DateWindow::month({2025, 3});
  EXPECT_EQ(build(filter).conditions,
            (std::vector<std::string>{"t.deletedAt IS NULL", "t.date >= ?", "t.date <= ?"}));
}

TEST(TransactionFilterSql, WordsWithoutAPieceOrANameAreLeftOut) {
  TransactionFilter filter;
  // Neither the lone quote nor the blank yields a piece, so the words side is dropped and the
  // amount decides alone. Were it kept as a condition that never holds, the AND would hide the
  // matches of the amount.
  filter.text = TransactionTextMatch{
      {{TransactionTextMatch::Words{.terms = {"\"", " "}}, {Money(100, CurrencyCode("EUR"))}}}, {}};
  SqlConditions built = build(filter);
  ASSERT_EQ(built.conditions.size(), 2u);
  EXPECT_TRUE(
      hasShape(built.conditions[1], "((((" + std::string(kSizeCandidates) + kSize + ") = ?)))))"));
  // A dropped part must not leave empty parentheses behind, which would be a syntax error in SQL.
  EXPECT_EQ(built.conditions[1].find("()"), std::string::npos);
  EXPECT_EQ(built.arguments, (Args{std::int64_t{100}, std::int64_t{-100}, "EUR", std::int64_t{-100},
                                   std::int64_t{100}, "EUR", "EUR", std::int64_t{100}}));
}

// The transactions that can have a movement of an amount come from the
// account-amount index alone, for the amount itself and for the smaller
// entries that may add up to it, as does an account's account-side sum.
TEST(TransactionFilterSql, AmountCandidatesAndAccountSumsReadTheAccountAmountIndexAlone) {
  TransactionTextMatch text;
  text.alternatives = {{std::nullopt, {Money(-1250, CurrencyCode("EUR"))}}};
  TransactionFilter filter;
  filter.text = text;
  const SqlConditions built = build(filter);
  AppDatabase database = AppDatabase::inMemory();
  // Returns the steps of the query plan that mention the account-amount index. Column 3 of EXPLAIN
  // QUERY PLAN holds the description of a step; steps on other tables are ignored.
  const auto planOf = [&](const std::string& sql, const std::vector<SqlArgument>& arguments) {
    return database.writer().read([&](Connection& db) {
      Statement rows = db.prepare("EXPLAIN QUERY PLAN " + sql);
      bindArguments(rows, arguments);
      std::vector<std::string> reads;
      while (rows.step()) {
        if (rows.text(3).find("idx_entry_accountAmount") != std::string::npos)
          reads.push_back(rows.text(3));
      }
      return reads;
    });
  };
  const auto candidates =
      planOf("SELECT t.id FROM ledgerTransaction t WHERE " + built.joined(), built.arguments);
  // INDEXED BY makes the statement fail to prepare if the index cannot serve it, so the check does
  // not hang on the planner's choice.
  const auto sums = planOf(
      "SELECT SUM(amountMinor) FROM entry INDEXED BY idx_entry_accountAmount "
      "WHERE accountId = ?1 AND categoryId IS NULL",
      {idText(1)});
  // Two reads: one for entries of the amount itself, one for the smaller entries that are added
  // up.
  EXPECT_EQ(candidates.size(), 2u);
  EXPECT_EQ(sums.size(), 1u);
  for (const auto& reads : {candidates, sums}) {
    // SQLite writes COVERING INDEX when it takes all the columns it needs from the index and never
    // opens the table row. A column added to these queries but not to the index would show up
    // here.
    for (const auto& read : reads)
      EXPECT_NE(read.find("COVERING INDEX"), std::string::npos) << read;
  }
}

TEST(TransactionFilterSql, LargeIdentifierSetsAreSplitIntoListsOfAtMostFiveHundred) {
  // A list that fits in one piece has no parentheses around it; they appear once several lists
  // have to hold together as one condition.
  EXPECT_EQ(sqlInList("c", 2), "c IN (?, ?)");
  EXPECT_EQ(sqlNotInList("c", 1), "c NOT IN (?)");
  const std::string five = "?, ?, ?, ?, ?";
  auto list = [](std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += i == 0 ? "?" : ", ?";
    return text;
  };
  // 1001 values make lists of 500, 500 and 1, joined with OR, because one list holding the value
  // is enough.
  EXPECT_EQ(sqlInList("c", 1001),
            "(c IN (" + list(500) + ") OR c IN (" + list(500) + ") OR c IN (?))");
  // The negated form joins its lists with AND. With OR, a value in the first list would still pass
  // by being absent from the second.
  EXPECT_EQ(sqlNotInList("c", 501), "(c NOT IN (" + list(500) + ") AND c NOT IN (?))");
  EXPECT_EQ(sqlInList("c", 500), "c IN (" + list(500) + ")");

  TransactionFilter filter;
  // 1201 ids make lists of 500, 500 and 201. The IS NULL test stands once, outside the split
  // lists.
  for (int n = 1; n <= 1201; ++n) filter.excludedPayeeIDs.insert(id(n));
  SqlConditions built = build(filter);
  EXPECT_EQ(built.conditions[1], "(t.payeeId IS NULL OR (t.payeeId NOT IN (" + list(500) +
                                     ") AND t.payeeId NOT IN (" + list(500) +
                                     ") AND t.payeeId NOT IN (" + list(201) + ")))");
  ASSERT_EQ(built.arguments.size(), 1201u);
  // The arguments run on in ascending order across the lists, so the first and last ids show that
  // none was moved or lost at a seam.
  EXPECT_EQ(built.arguments.front(), SqlArgument(idText(1)));
  EXPECT_EQ(built.arguments.back(), SqlArgument(idText(1201)));
}

TEST(TransactionFilterSql, UuidTextsAreUpperCaseInSetOrder) {
  EXPECT_TRUE(uuidTexts({}).empty());
  // Parsed from lower case but expected in upper case: SQLite compares text by its bytes by
  // default, so a bound id has to be spelled just like the stored one.
  Uuid lower = *Uuid::parse("0000000a-0000-4000-8000-00000000000b");
  EXPECT_EQ(uuidTexts({id(3), lower}),
            (std::vector<std::string>{idText(3), "0000000A-0000-4000-8000-00000000000B"}));
}

// The setter is given the ledger because many filters need ids of the seeded rows. The expected
// names are those under which the transactions were added.
struct Agreement {
  const char* name;
  std::function<void(TransactionFilter&, const SeededLedger&)> set;
  std::set<std::string> expected;
};

// An alternative made of words alone; its list of amounts stays empty and so asks for nothing.
TransactionTextMatch::Alternative wordsOf(std::vector<std::string> terms, bool lines = false) {
  return {TransactionTextMatch::Words{.terms = std::move(terms), .searchesLines = lines}, {}};
}

std::vector<Agreement> agreements() {
  // The lambdas that use this capture it by copy, as they run after this function has returned; a
  // reference would dangle.
  const CurrencyCode eur("EUR");
  using F = TransactionFilter;
  using L = const SeededLedger;
  // T7 is in none of the expected sets, not even in that of the empty filter, which leaves out
  // nothing but deleted rows.
  return {
      {"nothing", [](F&, L&) {}, {"T1", "T2", "T3", "T4", "T5", "T6", "T8", "T9"}},
      {"month",
       [](F& f, L&) {
         f.dates = DateWindow::month({2025, 3});
       },
       {"T3", "T4"}},
      {"last 30 days", [](F& f, L&) { f.dates = DateWindow::lastDays(30); }, {"T6", "T8"}},
      {"statuses",
       [](F& f, L&) {
         f.statuses = {TransactionStatus::cleared, TransactionStatus::reconciled};
       },
       {"T1", "T2"}},
      {"account side only", [](F& f, L& l) { f.accountIDs = {l.b.id}; }, {"T3", "T6"}},
      {"excluded account", [](F& f, L& l) { f.excludedAccountIDs = {l.a.id}; }, {"T5", "T6", "T9"}},
      {"category", [](F& f, L& l) { f.categoryIDs = {l.food.id}; }, {"T1", "T4", "T5", "T8", "T9"}},
      {"excluded category",
       [](F& f, L& l) { f.excludedCategoryIDs = {l.food.id}; },
       {"T2", "T3", "T6"}},
      {"payee", [](F& f, L& l) { f.payeeIDs = {l.p1}; }, {"T1", "T4", "T9"}},
      {"excluded payee keeps payee-less",
       [](F& f, L& l) { f.excludedPayeeIDs = {l.p1}; },
       {"T2", "T3", "T5", "T6", "T8"}},
      {"schedule", [](F& f, L& l) { f.scheduleIDs = {l.schedule}; }, {"T2", "T9"}},
      {"tags",
       [](F& f, L& l) {
         // Having one of the tags is enough: T4 is found here and also remains when tag1 is
         // excluded below, so it comes in through tag2.
         f.tagIDs = {l.tag1, l.tag2};
       },
       {"T1", "T4"}},
      {"excluded tag",
       [](F& f, L& l) { f.excludedTagIDs = {l.tag1}; },
       {"T2", "T3", "T4", "T5", "T6", "T8", "T9"}},
      {"missing payee and product",
       [](F& f, L&) {
         f.missing = {MissingDimension::payee, MissingDimension::product};
       },
       {"T3"}},
      {"missing category", [](F& f, L&) { f.missing = {MissingDimension::category}; }, {"T3"}},
      {"refunds", [](F& f, L&) { f.flows = {LedgerFlow::refund}; }, {"T4"}},
      {"income or transfer",
       [](F& f, L&) {
         f.flows = {LedgerFlow::income, LedgerFlow::transfer};
       },
       {"T2", "T3"}},
      {"expense", [](F& f, L&) { f.flows = {LedgerFlow::expense}; }, {"T1", "T5", "T8", "T9"}},
      {"valuation", [](F& f, L&) { f.flows = {LedgerFlow::valuation}; }, {"T6"}},
      {"amount range",
       [=](F& f, L&) {
         // The lower bound counts as 1000 despite its sign. T3 moves exactly 5000, which shows
         // that the upper bound is inclusive.
         f.minimumAmount = Money(-1000, eur);
         f.maximumAmount = Money(5000, eur);
       },
       {"T1", "T3", "T8"}},
      {"amount in another currency",
       [](F& f, L&) { f.maximumAmount = Money(4000, CurrencyCode("USD")); },
       {"T5"}},
      {"product", [](F& f, L& l) { f.productIDs = {l.pr1}; }, {"T1", "T2", "T5", "T8"}},
      {"excluded product keeps lines without one",
       [](F& f, L& l) { f.excludedProductIDs = {l.pr1}; },
       {"T1", "T4", "T6", "T8"}},
      {"kilograms", [](F& f, L&) { f.quantityUnits = {PackageUnit::kilogram}; }, {"T1", "T8"}},
      {"pieces", [](F& f, L&) { f.quantityUnits = {PackageUnit::unit}; }, {"T5"}},
      {"one line meets every line clause",
       [](F& f, L& l) {
         // T1 has a line with this product and a line in kilograms, as the cases above show, but
         // not both on the same line, so T8 alone remains.
         f.productIDs = {l.pr1};
         f.quantityUnits = {PackageUnit::kilogram};
       },
       {"T8"}},
      {"quantity range",
       [](F& f, L&) {
         f.minimumQuantityMilli = 1000;
         f.maximumQuantityMilli = 1500;
       },
       {"T1", "T4", "T5"}},
      {"unit price rounds 3.5 up to 4",
       [=](F& f, L&) {
         // Minimum and maximum are equal, so this asks for the lines whose rounded price is 4. A
         // price of 3.5 goes up to the even 4, one of 2.5 goes down to 2 in the next case, and so
         // none lands on 3.
         f.minimumUnitPrice = Money(4, eur);
         f.maximumUnitPrice = Money(4, eur);
       },
       {"T2"}},
      {"unit price rounds 2.5 down to 2",
       [=](F& f, L&) {
         f.minimumUnitPrice = Money(2, eur);
         f.maximumUnitPrice = Money(2, eur);
       },
       {"T6"}},
      {"no unit price of 3",
       [=](F& f, L&) {
         f.minimumUnitPrice = Money(3, eur);
         f.maximumUnitPrice = Money(3, eur);
       },
       {}},
      {"unit price from 201",
       [=](F& f, L&) { f.minimumUnitPrice = Money(201, eur); },
       {"T5", "T8"}},
      {"has lines",
       [](F& f, L&) { f.lineCoverage = LineCoverage::hasLines; },
       {"T1", "T2", "T4", "T5", "T6", "T8"}},
      {"has no lines", [](F& f, L&) { f.lineCoverage = LineCoverage::hasNoLines; }, {"T3", "T9"}},
      {"recurrent", [](F& f, L&) { f.recurrence = RecurrenceKind::recurrent; }, {"T2", "T9"}},
      {"recurrent by payee",
       [](F& f, L& l) {
         // Scheduled transactions (T2, T9) together with those of the payee (T1, T4, T9). The
         // one-off case below gets exactly the other four of the eight.
         f.recurrence = RecurrenceKind::recurrent;
         f.recurrentPayeeIDs = {l.p1};
       },
       {"T1", "T2", "T4", "T9"}},
      {"one-off by payee",
       [](F& f, L& l) {
         f.recurrence = RecurrenceKind::oneOff;
         f.recurrentPayeeIDs = {l.p1};
       },
       {"T3", "T5", "T6", "T8"}},
      {"weekends",
       [](F& f, L&) {
         f.weekdays = {0, 6};
       },
       {"T3", "T4", "T8"}},
      {"word prefix without diacritics",
       [](F& f, L&) {
         f.text = TransactionTextMatch{{wordsOf({"caf"})}, {}};
       },
       {"T1", "T4"}},
      {"all pieces must match",
       [](F& f, L&) {
         f.text = TransactionTextMatch{{wordsOf({"cafe centr"})}, {}};
       },
       {"T1"}},
      {"line text only when asked",
       [](F& f, L&) {
         // The word stands in receipt lines alone, so without searchesLines nothing is found; the
         // next case sets it and finds three.
         f.text = TransactionTextMatch{{wordsOf({"milk"})}, {}};
       },
       {}},
      {"line text",
       [](F& f, L&) {
         f.text = TransactionTextMatch{{wordsOf({"milk"}, true)}, {}};
       },
       {"T1", "T5", "T8"}},
      {"words or a named payee",
       [](F& f, L& l) {
         auto alternative = wordsOf({"tea"});
         // Named things widen the words instead of narrowing them: T2 and T5 come in through the
         // payee, T9 has another payee and comes in through the word.
         alternative.words->payeeIDs = {l.p2};
         f.text = TransactionTextMatch{{alternative}, {}};
       },
       {"T2", "T5", "T9"}},
      {"named things",
       [](F& f, L& l) {
         f.text = TransactionTextMatch{
             {{TransactionTextMatch::Words{
                   .categoryIDs = {l.salary.id}, .accountIDs = {l.b.id}, .productIDs = {l.pr2}},
               {}}},
             {}};
       },
       {"T1", "T2", "T3", "T6", "T8"}},
      {"amounts",
       [=](F& f, L&) {
         f.text = TransactionTextMatch{
             {{std::nullopt, {Money(5000, eur), Money(-4000, CurrencyCode("USD"))}}}, {}};
       },
       {"T3", "T5"}},
      {"alternatives",
       [=](F& f, L& l) {
         auto refund = wordsOf({"caf"});
         // The words alone find T1 and T4, and the amount has to hold as well, which leaves T4. T1
         // is back in the result through the tag of the second alternative.
         refund.amounts = {Money(800, eur)};
         f.text = TransactionTextMatch{
             {refund, {TransactionTextMatch::Words{.tagIDs = {l.tag1}}, {}}}, {}};
       },
       {"T1", "T4"}},
      {"window and words",
       [](F& f, L&) {
         f.text = TransactionTextMatch{{wordsOf({"refund"})}, DateWindow::month({2025, 3})};
       },
       {"T4"}},
      {"empty text with a window",
       [](F& f, L&) {
         f.text = TransactionTextMatch{{{}}, DateWindow::month({2025, 3})};
       },
       {"T3", "T4"}},
      {"empty text without a window",
       [](F& f, L&) {
         f.text = TransactionTextMatch{{{}}, {}};
       },
       {}},
      {"words without a piece beside amounts",
       [=](F& f, L&) {
         // The term has no piece to search for, so it must not block the amount beside it.
         f.text = TransactionTextMatch{
             {{TransactionTextMatch::Words{.terms = {"\""}}, {Money(1250, eur)}}}, {}};
       },
       {"T1"}},
      {"words without a piece within a window",
       [](F& f, L&) {
         f.text = TransactionTextMatch{{wordsOf({" "})}, DateWindow::month({2025, 3})};
       },
       {"T3", "T4"}},
      {"words without a piece alone",
       [](F& f, L&) {
         f.text = TransactionTextMatch{{wordsOf({" "})}, {}};
       },
       {}},
      {"many accounts",
       [](F& f, L& l) {
         // 1200 ids that match nothing plus a real one, 1201 in all, so the condition is split
         // into three lists and the match has to be found whichever of them holds it.
         for (int n = 1; n <= 1200; ++n) f.accountIDs.insert(id(n));
         f.accountIDs.insert(l.b.id);
       },
       {"T3", "T6"}},
      {"many excluded payees",
       [](F& f, L& l) {
         for (int n = 1; n <= 1200; ++n) f.excludedPayeeIDs.insert(id(n));
         f.excludedPayeeIDs.insert(l.p2);
       },
       {"T1", "T3", "T4", "T6", "T8", "T9"}},
      {"many products",
       [](F& f, L& l) {
         // 601 ids make two lists inside the subquery on receipt lines.
         for (int n = 1; n <= 600; ++n) f.productIDs.insert(id(n));
         f.productIDs.insert(l.pr2);
       },
       {"T1", "T6", "T8"}},
  };
}

TEST(TransactionFilterSql, SelectsWhatTheInMemoryMatcherSelects) {
  SeededLedger ledger;
  for (const Agreement& agreement : agreements()) {
    SCOPED_TRACE(agreement.name);
    TransactionFilter filter;
    agreement.set(filter, ledger);
    std::set<std::string> bySql = ledger.selectedBySql(filter);
    EXPECT_EQ(bySql, ledger.selectedInMemory(filter));
    // Words can also be looked up row by row instead of through the default lookup; that choice
    // must not change what is selected.
    EXPECT_EQ(ledger.selectedBySql(filter, std::nullopt, TextLookup::byRow), bySql);
    // A fixed expectation as well, since agreement alone would pass if all roads made the same
    // mistake.
    EXPECT_EQ(bySql, agreement.expected);
    // A query over receipt lines selects, among transactions with lines, the same ones.
    TransactionFilter lined = filter;
    // Copied so that the coverage can be overwritten without changing the filter compared above.
    lined.lineCoverage = LineCoverage::hasLines;
    // A query over lines cannot return a transaction without any. For hasNoLines the answer is
    // therefore the empty set, and lined is no use there because it has lost that very clause.
    EXPECT_EQ(ledger.selectedBySql(filter, "l"), filter.lineCoverage == LineCoverage::hasNoLines
                                                     ? std::set<std::string>{}
                                                     : ledger.selectedBySql(lined));
  }
}

// A payment split over two cards is found by its whole size, not by either
// card's part; other same-signed parts that do not add up are not.
TEST(TransactionFilterSql, AmountSearchFindsPaymentsSplitOverAccounts) {
  SeededLedger ledger;
  const CurrencyCode eur("EUR");
  LedgerTransaction twoCards;
  twoCards.date = {2025, 5, 2};
  // 700 from one account and 550 from the other make a size of 1250; the entry with the category
  // is the other side and is not added.
  twoCards.entries = {makeEntry(ledger.a.id, -700, "EUR"), makeEntry(ledger.b.id, -550, "EUR"),
                      makeEntry(ledger.a.id, 1250, "EUR", ledger.food.id)};
  ledger.add("T10", twoCards, {});
  LedgerTransaction threeParts;
  threeParts.date = {2025, 5, 3};
  // The parts are 300, 200 and 100, of which the last two are on the same account, for a size of
  // 600.
  threeParts.entries = {makeEntry(ledger.a.id, -300, "EUR"), makeEntry(ledger.b.id, -200, "EUR"),
                        makeEntry(ledger.b.id, -100, "EUR"),
                        makeEntry(ledger.a.id, 600, "EUR", ledger.food.id)};
  ledger.add("T11", threeParts, {});
  const struct {
    std::int64_t minor;
    std::set<std::string> expected;
  } cases[] = {{1250, {"T1", "T10"}}, {700, {}}, {550, {}}, {600, {"T11"}}, {500, {}},
               {-600, {"T11"}},       {0, {}}};
  // The size 500 is the sum of 300 and 200, two of the three parts, and must find nothing. -600
  // finds the same as 600, and 0 finds nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minor);
    TransactionFilter filter;
    filter.text = TransactionTextMatch{{{std::nullopt, {Money(c.minor, eur)}}}, {}};
    EXPECT_EQ(ledger.selectedBySql(filter), c.expected);
    EXPECT_EQ(ledger.selectedInMemory(filter), c.expected);
  }
}

TEST(TransactionFilterSql, HostileSearchTextIsBoundAndMatchedLiterally) {
  SeededLedger ledger;
  // Operators and punctuation are typed as search terms. "books OR tea" finds nothing because OR
  // is then a word like the others and all three have to occur, while "OR" alone finds T5, whose
  // text contains it.
  struct Hostile {
    std::string term;
    std::set<std::string> expected;
  } cases[] = {
      {"'); DROP TABLE entry;--", {"T8"}},
      {"drop", {"T8"}},
      {"NEAR", {"T5"}},
      {"OR", {"T5"}},
      {"books OR tea", {}},
      {"NOT tea", {}},
      {"NEAR(books quoted)", {}},
      {"memo:books", {}},
      {"{memo}: books", {}},
      {"^books", {"T5"}},
      {"books*", {"T5"}},
      {"\"quoted\"", {"T5"}},
      {"'quoted'", {"T5"}},
      {"*", {}},
      {"\"\"\"", {}},
      {"AND", {}},
      {"x\" OR \"y", {}},
      {"? ; -- /*", {}},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.term);
    TransactionFilter filter;
    filter.text = TransactionTextMatch{{wordsOf({c.term}, true)}, {}};
    std::set<std::string> selected;
    // A term that reached the full-text syntax unquoted could raise a syntax error, so not
    // throwing is checked apart from the result.
    EXPECT_NO_THROW(selected = ledger.selectedBySql(filter));
    EXPECT_EQ(selected, c.expected);
    EXPECT_EQ(ledger.selectedBySql(filter, std::nullopt, TextLookup::byRow), c.expected);
  }
  // The seeded ledger has 19 entries, and they must all still be there after the terms that
  // contain SQL.
  EXPECT_EQ(ledger.database.writer().read(
                [](Connection& db) { return db.queryInt64("SELECT COUNT(*) FROM entry"); }),
            19);
}

// Every format character (Unicode Cf: zero-width spaces, soft hyphens,
// bidirectional marks, the Arabic number signs) separates words on both
// roads, in stored memos and line texts and in the searched terms alike.
TEST(TransactionFilterSql, FormatCharactersSeparateWordsOnBothRoads) {
  SeededLedger ledger;
  std::vector<char32_t> formats;
  // Walks through all code points, the last one included, and asks ICU for their category, so the
  // list follows the Unicode data in use.
  for (UChar32 c = 0; c <= 0x10FFFF; ++c)
    if (u_charType(c) == U_FORMAT_CHAR) formats.push_back(static_cast<char32_t>(c));
  // Without a lower bound, an empty list would let the loops below pass with next to nothing
  // checked.
  ASSERT_GE(formats.size(), 170u);
  // Words of one length, so none begins another: "xaaz", "xabz", ...
  const auto word = [](char first, std::size_t n) {
    // Counts in base 26 over the two middle letters: n = 27 gives "xbbz". Two letters are enough
    // for 676 different words.
    return std::string{first, static_cast<char>('a' + n / 26), static_cast<char>('a' + n % 26),
                       'z'};
  };
  std::string memo = word('x', 0);
  std::string line = word('y', 0);
  // Each character is put between two words, with no space: word 0, character 0, word 1, character
  // 1, word 2 and so on. There is one word more than there are characters.
  for (std::size_t i = 0; i < formats.size(); ++i) {
    const std::string format = text::utf8(std::u32string(1, formats[i]));
    memo += format + word('x', i + 1);
    line += format + word('y', i + 1);
  }
  ledger.add("F1",
             SeededLedger::expense(ledger.a.id, ledger.food.id, 700, {2025, 6, 1}, ledger.p1, memo),
             {.lines = {{std::nullopt, line, 1000, std::nullopt, 700}}});
  // Holds the three roads against each other on every call and returns the common result for the
  // caller to judge.
  const auto selected = [&](const std::vector<std::string>& terms, bool lines) {
    TransactionFilter filter;
    filter.text = TransactionTextMatch{{wordsOf(terms, lines)}, {}};
    const std::set<std::string> bySql = ledger.selectedBySql(filter);
    EXPECT_EQ(bySql, ledger.selectedInMemory(filter));
    EXPECT_EQ(ledger.selectedBySql(filter, std::nullopt, TextLookup::byRow), bySql);
    return bySql;
  };
  const std::set<std::string> found{"F1"};
  // Goes up to and including the number of characters, for the last word. A character that failed
  // to separate would glue two words together, and the right-hand one would no longer begin a word
  // and not be found.
  for (std::size_t i = 0; i <= formats.size(); ++i) {
    SCOPED_TRACE(word('x', i));
    EXPECT_EQ(selected({word('x', i)}, false), found);
    EXPECT_EQ(selected({word('y', i)}, true), found);
    // The y words are in the line text alone, so a search that leaves lines out must miss them.
    EXPECT_TRUE(selected({word('y', i)}, false).empty());
  }
  for (char32_t c : formats) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c));
    const std::string format = text::utf8(std::u32string(1, c));
    // A term of the character alone looks for nothing; beside a word it
    // splits the term as it splits the text.
    EXPECT_EQ(selected({format, word('x', 3)}, false), found);
    // Words 3 and 4 are neighbours in the memo. The term has no white space, so it is one piece
    // whose two words must follow each other, whichever format character stands between them.
    EXPECT_EQ(selected({word('x', 3) + format + word('x', 4)}, false), found);
    // In reverse order the two words are nowhere next to each other, which shows that the term is
    // matched as a sequence and not as two separate words.
    EXPECT_TRUE(selected({word('x', 4) + format + word('x', 3)}, false).empty());
  }
}

}  // namespace
}  // namespace transaction_filter_sql_test
}  // namespace coffer
