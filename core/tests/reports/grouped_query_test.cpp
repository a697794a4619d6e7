/*
 * Pins down how grouped statistics questions are described, checked and compared. The first tests
 * fix the texts of the three vocabularies and the catalogue that says which statistics a universe
 * offers under a dimension. The GroupedQuery tests then build questions through query(), which
 * supplies a fixed day and currency, and check validation against that catalogue, the shift to the
 * previous period, and equality with hashing. The last tests cover the identifier of a result
 * group. Expected values are written out by hand, so a change to a text, an order or a table entry
 * has to be made here too.
 */
#include "core/reports/grouped_query.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace coffer {
namespace grouped_query_test {
namespace {

using U = StatisticsUniverse;
using D = GroupDimension;
using S = GroupStatistic;

// The lists below are literals rather than values derived from the enums, so renaming a text or
// reordering the cases fails even when the round trip still works.
TEST(GroupingVocabulary, TextsRoundTripExactlyAndInOrder) {
  std::vector<std::string> universes, dimensions, statistics;
  for (U u : statisticsUniverseAllCases) {
    universes.emplace_back(toText(u));
    EXPECT_EQ(statisticsUniverseFromText(toText(u)), u);
  }
  for (D d : groupDimensionAllCases) {
    dimensions.emplace_back(toText(d));
    EXPECT_EQ(groupDimensionFromText(toText(d)), d);
  }
  for (S s : groupStatisticAllCases) {
    statistics.emplace_back(toText(s));
    EXPECT_EQ(groupStatisticFromText(toText(s)), s);
  }
  EXPECT_EQ(universes, (std::vector<std::string>{"movements", "lines", "payees", "products",
                                                 "categories", "tags", "commitments"}));
  EXPECT_EQ(dimensions,
            (std::vector<std::string>{"none", "category", "payee", "account", "tag", "month",
                                      "product", "recurrence", "commitment", "weekday"}));
  EXPECT_EQ(statistics,
            (std::vector<std::string>{"total", "count", "median", "share", "minimum", "maximum",
                                      "cadence", "change", "firstSeen", "lastSeen", "annualized"}));

  // Reading a text is case-sensitive in both directions: a capital too many ("Movements",
  // "weekDay") or one too few ("firstseen") gives nullopt, and so does the empty text.
  EXPECT_EQ(statisticsUniverseFromText("Movements"), std::nullopt);
  EXPECT_EQ(groupDimensionFromText("weekDay"), std::nullopt);
  EXPECT_EQ(groupStatisticFromText("firstseen"), std::nullopt);
  EXPECT_EQ(groupStatisticFromText(""), std::nullopt);
}

// A derived universe names the universe it is computed from and the dimension that forms its
// entries; products, for instance, are lines grouped by product. Movements and lines are the
// sources themselves and have no basis.
TEST(GroupingVocabulary, Basis) {
  using B = std::optional<std::pair<U, D>>;
  EXPECT_EQ(basis(U::movements), B());
  EXPECT_EQ(basis(U::lines), B());
  EXPECT_EQ(basis(U::payees), B({U::movements, D::payee}));
  EXPECT_EQ(basis(U::products), B({U::lines, D::product}));
  EXPECT_EQ(basis(U::categories), B({U::movements, D::category}));
  EXPECT_EQ(basis(U::tags), B({U::movements, D::tag}));
  EXPECT_EQ(basis(U::commitments), B({U::movements, D::commitment}));
}

// Vectors are compared, so the order of the dimensions is part of the contract and not just their
// presence. A derived universe does not offer the dimension it is built from: payees can be split
// by month or category, but not by payee.
TEST(GroupingCatalogue, DimensionsPerUniverse) {
  EXPECT_EQ(GroupingCatalogue::dimensions(U::movements),
            (std::vector<D>{D::none, D::category, D::payee, D::account, D::tag, D::month,
                            D::recurrence, D::weekday, D::commitment}));
  EXPECT_EQ(GroupingCatalogue::dimensions(U::lines),
            (std::vector<D>{D::none, D::product, D::payee, D::category, D::month, D::weekday}));
  EXPECT_EQ(GroupingCatalogue::dimensions(U::payees),
            (std::vector<D>{D::none, D::month, D::category}));
  EXPECT_EQ(GroupingCatalogue::dimensions(U::products),
            (std::vector<D>{D::none, D::payee, D::category}));
  EXPECT_EQ(GroupingCatalogue::dimensions(U::categories),
            (std::vector<D>{D::none, D::month, D::payee}));
  EXPECT_EQ(GroupingCatalogue::dimensions(U::tags),
            (std::vector<D>{D::none, D::month, D::category}));
  EXPECT_EQ(GroupingCatalogue::dimensions(U::commitments), (std::vector<D>{D::none, D::month}));
}

// Every universe × dimension pair against the full table; pairs not listed
// offer nothing.
TEST(GroupingCatalogue, StatisticsForEveryPair) {
  // One row covers several dimensions that share a list of statistics. The order of the dimensions
  // in a row is free, as they are only searched, while the order of the statistics must match the
  // catalogue exactly.
  struct Row {
    U universe;
    std::vector<D> dimensions;
    std::vector<S> statistics;
  };
  // The entries differ in small ways that are easy to lose in an edit. Movements and lines offer a
  // share only once they are grouped, payees, categories and tags offer it even under "none", and
  // products and commitments do not offer it at all.
  const std::vector<Row> table = {
      {U::movements, {D::none}, {S::total, S::count, S::median, S::change}},
      {U::movements,
       {D::account, D::month, D::recurrence, D::weekday},
       {S::total, S::count, S::median, S::change, S::share}},
      {U::movements,
       {D::category, D::tag},
       {S::total, S::count, S::median, S::change, S::share, S::firstSeen, S::lastSeen}},
      {U::movements,
       {D::payee},
       {S::total, S::count, S::median, S::change, S::share, S::firstSeen, S::lastSeen, S::cadence}},
      {U::movements,
       {D::commitment},
       {S::total, S::count, S::median, S::change, S::share, S::firstSeen, S::lastSeen, S::cadence,
        S::annualized}},
      {U::lines, {D::none}, {S::total, S::count, S::median, S::change, S::minimum, S::maximum}},
      {U::lines,
       {D::month, D::weekday},
       {S::total, S::count, S::median, S::change, S::share, S::minimum, S::maximum}},
      {U::lines,
       {D::payee, D::category},
       {S::total, S::count, S::median, S::change, S::share, S::firstSeen, S::lastSeen, S::minimum,
        S::maximum}},
      {U::lines,
       {D::product},
       {S::total, S::count, S::median, S::change, S::share, S::firstSeen, S::lastSeen, S::minimum,
        S::maximum, S::cadence}},
      {U::payees,
       {D::none, D::month, D::category},
       {S::total, S::count, S::median, S::change, S::firstSeen, S::lastSeen, S::share, S::cadence}},
      {U::products,
       {D::none, D::payee, D::category},
       {S::total, S::count, S::median, S::change, S::firstSeen, S::lastSeen, S::minimum, S::maximum,
        S::cadence}},
      {U::categories,
       {D::none, D::month, D::payee},
       {S::total, S::count, S::median, S::change, S::firstSeen, S::lastSeen, S::share}},
      {U::tags,
       {D::none, D::month, D::category},
       {S::total, S::count, S::median, S::change, S::firstSeen, S::lastSeen, S::share}},
      {U::commitments,
       {D::none, D::month},
       {S::total, S::count, S::median, S::change, S::firstSeen, S::lastSeen, S::cadence,
        S::annualized}},
  };
  for (U u : statisticsUniverseAllCases) {
    for (D d : groupDimensionAllCases) {
      // Stays empty when no row matches, which is how an unlisted pair such as commitments by
      // payee is required to offer nothing. A later matching row would overwrite an earlier one,
      // so a pair belongs in a single row.
      std::vector<S> expected;
      for (const Row& row : table)
        if (row.universe == u &&
            std::find(row.dimensions.begin(), row.dimensions.end(), d) != row.dimensions.end())
          expected = row.statistics;
      // Names the pair in every failure message; without it a mismatch inside the nested loops
      // would not tell which combination broke.
      SCOPED_TRACE(std::string(toText(u)) + " × " + std::string(toText(d)));
      EXPECT_EQ(GroupingCatalogue::statistics(u, d), expected);
      // offers() has to agree with statistics() in both directions, so statistics missing from the
      // list are asked for as well.
      for (S s : groupStatisticAllCases)
        EXPECT_EQ(GroupingCatalogue::offers(u, d, s),
                  std::find(expected.begin(), expected.end(), s) != expected.end());
    }
  }
}

// Builds a question in euros with an otherwise default filter. Today is fixed at 15 March 2024, so
// relative windows such as last month resolve to the same dates on every run.
GroupedQuery query(U universe, D dimension, S statistic, DateWindow window = DateWindow::allTime(),
                   CalendarDate today = CalendarDate{2024, 3, 15}) {
  TransactionFilter filter;
  filter.dates = window;
  return GroupedQuery{universe, filter, dimension, statistic, CurrencyCode::eur(), today};
}

TEST(GroupedQuery, Validation) {
  using E = GroupingError;
  struct Case {
    U universe;
    D dimension;
    S statistic;
    // Empty for a combination that must be accepted.
    std::optional<E> error;
  };
  // Share is refused for ungrouped movements but accepted for ungrouped payees, whose entries are
  // groups already. Annualized is likewise tied to commitments and refused for movements by payee.
  const Case cases[] = {
      {U::movements, D::product, S::total, E(E::DimensionUnavailable{U::movements, D::product})},
      // The dimension is judged before the statistic.
      {U::commitments, D::payee, S::share, E(E::DimensionUnavailable{U::commitments, D::payee})},
      {U::movements, D::none, S::share,
       E(E::StatisticUnavailable{U::movements, D::none, S::share})},
      {U::movements, D::payee, S::annualized,
       E(E::StatisticUnavailable{U::movements, D::payee, S::annualized})},
      {U::lines, D::none, S::minimum, std::nullopt},
      {U::payees, D::none, S::share, std::nullopt},
      {U::commitments, D::month, S::annualized, std::nullopt},
  };
  for (const Case& c : cases) {
    GroupedQuery q = query(c.universe, c.dimension, c.statistic);
    SCOPED_TRACE(std::string(toText(c.universe)) + " × " + std::string(toText(c.dimension)) +
                 " × " + std::string(toText(c.statistic)));
    EXPECT_EQ(q.validationError(), c.error);
    EXPECT_EQ(q.isValid(), !c.error);
    // validated() must throw the very error that validationError() returns. If it returns
    // normally, ADD_FAILURE records that; an exception of another type is not caught here and
    // fails the test through the framework.
    if (c.error) {
      try {
        q.validated();
        ADD_FAILURE() << "validated() did not throw";
      } catch (const GroupingError& e) {
        EXPECT_EQ(e, *c.error);
      }
    } else {
      EXPECT_NO_THROW(q.validated());
    }
  }
}

// The previous period has as many days as the window, both ends counted, and ends on the day
// before the window starts. The last 30 days up to 15 March 2024 run from 15 February (15 + 15
// days), so the stretch before is 16 January to 14 February (16 + 14 days).
TEST(GroupedQuery, PreviousPeriodIsTheEquallyLongStretchBefore) {
  struct Case {
    const char* name;
    DateWindow window;
    CalendarDate today;
    CalendarDate first, last;
  };
  // "This month" counts as the whole of March even though today is the 15th: 31 days back from 29
  // February reach 30 January. A fixed month does not depend on today, which is why the first case
  // can use a day in 2030.
  const Case cases[] = {
      // 29 days of February 2024 reach back to 3 January, not to January as a whole.
      {"leap February", DateWindow::month({2024, 2}), {2030, 7, 1}, {2024, 1, 3}, {2024, 1, 31}},
      {"one day",
       DateWindow::between(CalendarDate{2024, 3, 10}, CalendarDate{2024, 3, 10}),
       {2024, 3, 15},
       {2024, 3, 9},
       {2024, 3, 9}},
      {"this month of 31 days",
       DateWindow::thisMonth(),
       {2024, 3, 15},
       {2024, 1, 30},
       {2024, 2, 29}},
      {"last 30 days", DateWindow::lastDays(30), {2024, 3, 15}, {2024, 1, 16}, {2024, 2, 14}},
      {"across a year", DateWindow::yearToDate(), {2024, 1, 2}, {2023, 12, 30}, {2023, 12, 31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto previous = query(U::movements, D::none, S::change, c.window, c.today).previousPeriod();
    // Stops this test before the empty optional would be dereferenced on the next line.
    ASSERT_TRUE(previous.has_value());
    EXPECT_EQ(previous->filter.dates, DateWindow::between(c.first, c.last));
  }
}

TEST(GroupedQuery, PreviousPeriodKeepsEverythingButTheWindow) {
  // Last month seen from 15 March 2024 is February with 29 days. The fields set below differ from
  // what the helper gives, so a field that got lost on the way to the previous period would show
  // up in the comparison.
  GroupedQuery q = query(U::payees, D::month, S::change, DateWindow::lastMonth());
  q.filter.payeeIDs = {Uuid::random()};
  q.filter.statuses = {TransactionStatus::cleared};
  q.filter.limit = 5;
  q.currency = CurrencyCode::jpy();

  auto previous = q.previousPeriod();
  ASSERT_TRUE(previous.has_value());
  // Starts from a full copy and replaces just the dates, so the comparison covers all remaining
  // fields, including those of the filter.
  GroupedQuery expected = q;
  expected.filter.dates = DateWindow::between(CalendarDate{2024, 1, 3}, CalendarDate{2024, 1, 31});
  EXPECT_EQ(*previous, expected);
}

TEST(GroupedQuery, OpenWindowsHaveNoPreviousPeriod) {
  // A window lacking either end has no length to step back by. With both ends given, the days
  // before it must exist: 5 to 10 January of year 1 is six days long, but only four days precede
  // it.
  const DateWindow windows[] = {
      DateWindow::allTime(),
      DateWindow::between({}, {}),
      DateWindow::between(CalendarDate{2024, 1, 1}, {}),
      DateWindow::between({}, CalendarDate{2024, 1, 1}),
      // The stretch before would start before the first supported day.
      DateWindow::between(CalendarDate{1, 1, 1}, CalendarDate{1, 1, 10}),
      DateWindow::between(CalendarDate{1, 1, 5}, CalendarDate{1, 1, 10}),
  };
  for (const DateWindow& window : windows)
    EXPECT_EQ(query(U::movements, D::none, S::change, window).previousPeriod(), std::nullopt);

  // The stretch before that just fits.
  auto fits = query(U::movements, D::none, S::change,
                    DateWindow::between(CalendarDate{1, 1, 6}, CalendarDate{1, 1, 10}))
                  .previousPeriod();
  // 6 to 10 January is five days long and exactly the five days from 1 to 5 January precede it, so
  // this is the earliest window of that length with a result.
  ASSERT_TRUE(fits.has_value());
  EXPECT_EQ(fits->filter.dates, DateWindow::between(CalendarDate{1, 1, 1}, CalendarDate{1, 1, 5}));
}

// Each variant differs from the base in one field, so a field left out of equality or of the hash
// is caught by its own variant. A field added to GroupedQuery needs another variant and a larger
// count here.
TEST(GroupedQuery, EqualityAndHashCoverEveryField) {
  const GroupedQuery base = query(U::movements, D::payee, S::total);
  std::vector<GroupedQuery> variants(6, base);
  variants[0].universe = U::lines;
  variants[1].filter.limit = 3;
  variants[2].dimension = D::month;
  variants[3].statistic = S::count;
  variants[4].currency = CurrencyCode::usd();
  variants[5].today = CalendarDate{2024, 3, 16};
  const std::hash<GroupedQuery> hash;
  // Compares with a query built separately, so equal content must hash alike and not just copies
  // of one object.
  EXPECT_EQ(hash(base), hash(query(U::movements, D::payee, S::total)));
  for (const auto& v : variants) {
    EXPECT_NE(v, base);
    EXPECT_NE(hash(v), hash(base));
  }
}

// The outer identifier is the first non-empty part between the bars: "||B|C" skips two empty parts
// and gives "B". When there is no such part, as for "|" or the empty text, the whole identifier
// comes back unchanged.
TEST(GroupKey, OuterID) {
  const std::pair<const char*, const char*> cases[] = {
      {"A|B|C", "A"}, {"A", "A"},  {"|B", "B"},    {"", ""},
      {"-", "-"},     {"A|", "A"}, {"||B|C", "B"}, {"|", "|"},
  };
  for (const auto& [id, outer] : cases) {
    GroupKey key;
    key.id = id;
    EXPECT_EQ(key.outerID(), outer) << '"' << id << '"';
  }
}

// The key for everything has the identifier "-" and the token "all", with no label and no colour.
TEST(GroupKey, All) {
  GroupKey expected;
  expected.id = "-";
  expected.token = "all";
  EXPECT_EQ(GroupKey::all(), expected);
  EXPECT_EQ(GroupKey::all().label, std::nullopt);
  EXPECT_EQ(GroupKey::all().colorIndex, std::nullopt);

  // The label counts in equality and in the hash, so two keys with the same identifier but
  // different labels are different keys.
  GroupKey named = GroupKey::all();
  named.label = "Groceries";
  EXPECT_NE(named, GroupKey::all());
  EXPECT_NE(std::hash<GroupKey>{}(named), std::hash<GroupKey>{}(GroupKey::all()));
}

}  // namespace
}  // namespace grouped_query_test
}  // namespace coffer
