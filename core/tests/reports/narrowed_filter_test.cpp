/*
 * Checks how the key of a result group, applied to the question that produced it, turns the
 * question's filter into one for just that group. question() and key() build the two inputs, and
 * narrowedFilter() combines them depending on the dimension and on the form of the identifier. The
 * tests go from identifier sets through special texts and months to derived universes, where an
 * outer and an inner group narrow one after the other. Mostly whole filters are compared, so an
 * unintended change to another field fails as well.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <string>

#include "core/reports/grouped_query.h"

namespace coffer {
namespace narrowed_filter_test {
namespace {

using U = StatisticsUniverse;
using D = GroupDimension;
using S = GroupStatistic;

// The statistic and currency are the same throughout; the fixed day, 15 March 2024, matters for
// relative windows.
GroupedQuery question(U universe, D dimension, TransactionFilter filter = {}) {
  return GroupedQuery{universe, std::move(filter),   dimension,
                      S::total, CurrencyCode("EUR"), {2024, 3, 15}};
}

// withinID carries the inner group of a derived universe and stays empty for a plain key.
GroupKey key(std::string id, std::optional<std::string> within = std::nullopt) {
  GroupKey k;
  k.id = std::move(id);
  k.withinID = std::move(within);
  return k;
}

TEST(NarrowedFilter, IdentifiersReplaceTheSetOfTheirDimension) {
  const Uuid id = Uuid::random(), other = Uuid::random();
  TransactionFilter start;
  // All six sets start with a foreign identifier. This shows that narrowing replaces the set of
  // its dimension instead of adding to it, and that the other five sets are left alone.
  start.categoryIDs = start.payeeIDs = start.accountIDs = start.tagIDs = start.productIDs =
      start.scheduleIDs = {other};
  start.statuses = {TransactionStatus::cleared};
  struct Case {
    U universe;
    D dimension;
    // A pointer to the set that the dimension must change, so one loop body can serve all six
    // cases.
    std::set<Uuid> TransactionFilter::*field;
  };
  const Case cases[] = {
      {U::movements, D::category, &TransactionFilter::categoryIDs},
      {U::movements, D::payee, &TransactionFilter::payeeIDs},
      {U::movements, D::account, &TransactionFilter::accountIDs},
      {U::movements, D::tag, &TransactionFilter::tagIDs},
      {U::lines, D::product, &TransactionFilter::productIDs},
      {U::movements, D::commitment, &TransactionFilter::scheduleIDs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(toText(c.dimension)));
    // Lower-case text reads as the same identifier.
    std::string lower = id.uuidString();
    // The cast to unsigned char is required because std::tolower is undefined for negative values,
    // which a plain char may hold.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const std::string& text : {id.uuidString(), lower}) {
      TransactionFilter expected = start;
      expected.*c.field = {id};
      EXPECT_EQ(key(text).narrowedFilter(question(c.universe, c.dimension, start)), expected);
    }
  }
  // Dimensions without a set of identifiers keep the filter.
  for (D dimension : {D::none, D::month, D::weekday})
    EXPECT_EQ(key(id.uuidString()).narrowedFilter(question(U::movements, dimension, start)), start);
}

TEST(NarrowedFilter, TextIdentifiers) {
  // The starting filter already restricts categories, missing dimensions and recurrence, so it is
  // visible whether a key replaces a value, adds to it or leaves it alone.
  TransactionFilter start;
  start.categoryIDs = {Uuid::random()};
  start.missing = {MissingDimension::payee};
  start.recurrence = RecurrenceKind::recurrent;

  // "-" adds the dimension to what is missing; the identifiers stay.
  TransactionFilter expected = start;
  // The set of missing dimensions grows from payee to payee and category, while categoryIDs keeps
  // its entry.
  expected.missing.insert(MissingDimension::category);
  EXPECT_EQ(key("-").narrowedFilter(question(U::movements, D::category, start)), expected);
  expected = start;
  expected.missing.insert(MissingDimension::product);
  EXPECT_EQ(key("-").narrowedFilter(question(U::lines, D::product, start)), expected);
  // Any other text is no identifier: nothing changes.
  EXPECT_EQ(key("x").narrowedFilter(question(U::movements, D::payee, start)), start);
  // For accounts "-" has no special meaning, unlike for categories and products above.
  EXPECT_EQ(key("-").narrowedFilter(question(U::movements, D::account, start)), start);

  expected = start;
  expected.recurrence = RecurrenceKind::oneOff;
  EXPECT_EQ(key("oneOff").narrowedFilter(question(U::movements, D::recurrence, start)), expected);
  // An unknown class clears the query's own.
  expected.recurrence.reset();
  EXPECT_EQ(key("sometimes").narrowedFilter(question(U::movements, D::recurrence, start)),
            expected);

  expected = start;
  // A weekday is identified by its number. The whole text must be numeric: a name such as "Sunday"
  // or a number with a tail such as "1x" leaves the filter as it was.
  expected.weekdays = {0};
  EXPECT_EQ(key("0").narrowedFilter(question(U::movements, D::weekday, start)), expected);
  EXPECT_EQ(key("Sunday").narrowedFilter(question(U::movements, D::weekday, start)), start);
  EXPECT_EQ(key("1x").narrowedFilter(question(U::movements, D::weekday, start)), start);
}

// A month key gives the overlap of that month with the query's window. For a window from 10
// January to 20 February, the key "2024-02" leaves 1 to 20 February. Open ends impose no limit,
// and text that is not a month, such as "2024-13", leaves even a relative window unresolved.
TEST(NarrowedFilter, AMonthNeverWidensTheWindow) {
  struct Case {
    const char* name;
    DateWindow window;
    const char* month;
    DateWindow expected;
  };
  const Case cases[] = {
      {"cut to the window",
       DateWindow::between(CalendarDate{2024, 1, 10}, CalendarDate{2024, 2, 20}), "2024-02",
       DateWindow::between(CalendarDate{2024, 2, 1}, CalendarDate{2024, 2, 20})},
      {"open window: the whole month", DateWindow::allTime(), "2024-02",
       DateWindow::between(CalendarDate{2024, 2, 1}, CalendarDate{2024, 2, 29})},
      // Resolved against the query's today, 15 March 2024.
      {"relative window", DateWindow::thisMonth(), "2024-03",
       DateWindow::between(CalendarDate{2024, 3, 1}, CalendarDate{2024, 3, 31})},
      {"open start", DateWindow::between(std::nullopt, CalendarDate{2024, 2, 10}), "2024-02",
       DateWindow::between(CalendarDate{2024, 2, 1}, CalendarDate{2024, 2, 10})},
      {"not a month", DateWindow::thisMonth(), "2024-13", DateWindow::thisMonth()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransactionFilter start;
    start.dates = c.window;
    EXPECT_EQ(key(c.month).narrowedFilter(question(U::movements, D::month, start)).dates,
              c.expected);
  }
}

// The outer part of the id is applied through the dimension the universe is built from, then
// withinID through the dimension of the question. Both end up in the same filter.
TEST(NarrowedFilter, DerivedUniversesNarrowByTheirOwnGroupThenTheInner) {
  const Uuid payee = Uuid::random(), category = Uuid::random();
  const std::string both = payee.uuidString() + "|" + category.uuidString();

  TransactionFilter expected;
  expected.payeeIDs = {payee};
  expected.categoryIDs = {category};
  // The inner category is taken from withinID; the second part of the combined id is not enough by
  // itself, as the key without withinID shows further down.
  EXPECT_EQ(key(both, category.uuidString()).narrowedFilter(question(U::payees, D::category)),
            expected);

  expected = {};
  expected.payeeIDs = {payee};
  EXPECT_EQ(key(payee.uuidString()).narrowedFilter(question(U::payees, D::none)), expected);
  // Without a withinID only the outer group narrows.
  EXPECT_EQ(key(both).narrowedFilter(question(U::payees, D::category)), expected);

  const Uuid commitment = Uuid::random();
  expected = {};
  expected.scheduleIDs = {commitment};
  // The starting filter has no window of its own, so the inner month applies in full, from 1 to 31
  // January.
  expected.dates = DateWindow::between(CalendarDate{2024, 1, 1}, CalendarDate{2024, 1, 31});
  EXPECT_EQ(key(commitment.uuidString() + "|2024-01", "2024-01")
                .narrowedFilter(question(U::commitments, D::month)),
            expected);

  const Uuid product = Uuid::random();
  expected = {};
  expected.productIDs = {product};
  // An inner "-" works as it does in a plain grouping: payee is added to the missing dimensions
  // and no payee identifier is set.
  expected.missing = {MissingDimension::payee};
  EXPECT_EQ(key(product.uuidString() + "|-", "-").narrowedFilter(question(U::products, D::payee)),
            expected);
}

}  // namespace
}  // namespace narrowed_filter_test
}  // namespace coffer
