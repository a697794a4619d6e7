/*
 * Checks the steps between a reading with its question and a query. First a function and a figure
 * are chosen, then the reading is adapted for statistics or for a builder, and last a Context
 * turns periods and amounts into windows and filter bounds. The question is optional in the first
 * steps: without it the reading alone decides, with it the words can overrule the reading. A
 * Context that cannot produce a result throws Declined, which carries the outcome to report.
 */
#include "core/assistant/resolver_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assistant/assistant_outcome.h"
#include "core/assistant/period_reading.h"

namespace coffer {
namespace resolver_context_test {
namespace {

namespace R = AssistantResolver;
using F = AssistantFunction;
using Period = AssistantReadingPeriod;

// The parsed date is dereferenced unchecked, so the text must be a valid ISO date.
CalendarDate day(std::string_view text) { return *CalendarDate::fromISOString(text); }

// Leaves all other fields unset, so a result can come only from the function, the figure and the
// words passed beside them.
AssistantReading withFunction(std::optional<std::string> function,
                              std::optional<std::string> figure = std::nullopt) {
  AssistantReading r;
  r.function = std::move(function);
  r.figure = std::move(figure);
  return r;
}

TEST(ResolverContext, FunctionAndFigure) {
  using FF = R::FunctionAndFigure;
  // Both flags are true when a known function and figure are taken as they stand, and both false
  // when the default is used. The "articulos" case below is the only one where they differ.
  EXPECT_EQ(R::functionAndFigure(withFunction("price", "lowest"), std::nullopt),
            (FF{F::price, "lowest", true, true}));
  // Not one of the function's figures: the default from grouping and measure.
  EXPECT_EQ(R::functionAndFigure(withFunction("price", "weekly"), std::nullopt),
            (FF{F::total, "total", false, false}));
  // An unknown figure discards the function too. Price is gone, the grouping by payee makes it a
  // breakdown, and the measure supplies the figure "count".
  AssistantReading grouped = withFunction("price", "weekly");
  grouped.groupBy = "payee";
  grouped.measure = "count";
  EXPECT_EQ(R::functionAndFigure(grouped, std::nullopt), (FF{F::breakdown, "count", false, false}));
  // The question's words win over the reading.
  EXPECT_EQ(R::functionAndFigure(withFunction("price", "lowest"),
                                 foldQuestion("what do i spend on a typical month")),
            (FF{F::total, "typicalMonth", true, true}));
  // The reading's function with words that bear it out is not settled.
  EXPECT_EQ(
      R::functionAndFigure(withFunction("rankProducts", "quantity"), foldQuestion("articulos")),
      (FF{F::rankProducts, "count", false, true}));
  // The same reading as above but without words: "quantity" stays, where "articulos" had turned it
  // into "count".
  EXPECT_EQ(R::functionAndFigure(withFunction("rankProducts", "quantity"), std::nullopt),
            (FF{F::rankProducts, "quantity", true, true}));
  EXPECT_EQ(R::functionAndFigure(withFunction("nonsense"), std::nullopt),
            (FF{F::total, "total", false, false}));
}

TEST(ResolverContext, DefaultFunctionAndFigure) {
  AssistantReading r;
  r.compareWithPrevious = true;
  EXPECT_EQ(R::defaultFunctionAndFigure(r).function, F::compare);
  // Clears the comparison, which would otherwise carry over into the next cases.
  r = {};
  // The text "none" counts as no grouping; taken as a real one, it would lead to a breakdown
  // instead of shareOf.
  r.groupBy = "none";
  r.measure = "share";
  EXPECT_EQ(R::defaultFunctionAndFigure(r), (R::FunctionAndFigure{F::shareOf, "ofSpending"}));
  r.measure = "median";
  EXPECT_EQ(R::defaultFunctionAndFigure(r), (R::FunctionAndFigure{F::total, "median"}));
}

TEST(ResolverContext, StatisticsReadingGroupings) {
  // Function, figure and flag are fixed, so the grouping depends only on the question and the
  // named categories.
  const auto groupOf = [](const std::string& question, std::vector<std::string> categories = {}) {
    AssistantReading r;
    if (!categories.empty()) r.categories = categories;
    return R::statisticsReading(r, F::breakdown, "total", false, foldQuestion(question)).groupBy;
  };
  EXPECT_EQ(groupOf("where do i spend most"), "payee");
  EXPECT_EQ(groupOf("en que gasto mas"), "category");
  // The words are those of the line above plus a category that is already named, and the split
  // moves from category to payee.
  EXPECT_EQ(groupOf("en que gasto mas de comida", {"comida"}), "payee");
  EXPECT_EQ(groupOf("cuanto gasto"), std::nullopt);
  AssistantReading r;
  // A given month grouping gives way to "dia de la semana" in the words. The same reading is used
  // again below, where no words are passed and the function is total.
  r.groupBy = "month";
  EXPECT_EQ(R::statisticsReading(r, F::breakdown, "total", false,
                                 foldQuestion("gastos por dia de la semana"))
                .groupBy,
            "weekday");
  // A total read without words loses its grouping.
  EXPECT_EQ(R::statisticsReading(r, F::total, "total", false, std::nullopt).groupBy, std::nullopt);
}

TEST(ResolverContext, StatisticsReadingMeasures) {
  AssistantReading r;
  r.measure = "total";
  // The figure "cheapestShop" fixes grouping, measure and subject at once, and replaces the given
  // measure "total".
  const auto price = R::statisticsReading(r, F::price, "cheapestShop", true, std::nullopt);
  EXPECT_EQ(price.groupBy, "payee");
  EXPECT_EQ(price.measure, "median");
  EXPECT_EQ(price.subject, "spending");
  EXPECT_EQ(R::statisticsReading(r, F::price, "typical", true, std::nullopt).measure, "median");
  // Only the flag differs from the line above: when it is false, the figure does not touch the
  // measure and "total" stays.
  EXPECT_EQ(R::statisticsReading(r, F::price, "typical", false, std::nullopt).measure, "total");
  // Starts from an empty reading, so the unit can come only from the words: "litro" gives litre
  // and "kilo" gives kilogram.
  const auto perUnit = [&](const char* question) {
    return R::statisticsReading({}, F::rankProducts, "highestPerUnit", true, foldQuestion(question))
        .unit;
  };
  EXPECT_EQ(perUnit("el precio por litro mas alto"), "litre");
  EXPECT_EQ(perUnit("lo mas caro por kilo"), "kilogram");
  // Without words the unit of the reading is kept.
  AssistantReading unit;
  unit.unit = "unit";
  EXPECT_EQ(R::statisticsReading(unit, F::rankProducts, "highestPerUnit", true, std::nullopt).unit,
            "unit");
  // The measure rule: a given figure becomes the measure of a total.
  EXPECT_EQ(R::statisticsReading({}, F::total, "count", true, std::nullopt).measure, "count");
  EXPECT_EQ(R::statisticsReading({}, F::compare, "median", false, std::nullopt).measure,
            std::nullopt);
  // Same time last year, unless a comparison was read.
  EXPECT_EQ(R::statisticsReading({}, F::compare, "total", false,
                                 foldQuestion("gastos same month last year"))
                .against,
            "sameLastYear");
  AssistantReading against;
  against.against = "period";
  EXPECT_EQ(R::statisticsReading(against, F::compare, "total", false,
                                 foldQuestion("same month last year"))
                .against,
            "period");
}

// A top of 5 is dropped for "mis pagos" and kept for "los 5 mayores", since the question has to
// write the number. A period of the kind nextDays survives with its 10 days although the words
// name no period. Without words the whole reading comes back unchanged.
TEST(ResolverContext, BuilderReading) {
  AssistantReading r;
  r.top = 5;
  r.period = Period{"nextDays"};
  r.period->days = 10;
  const auto settled = R::builderReading(r, foldQuestion("mis pagos"), day("2025-03-10"));
  EXPECT_EQ(settled.top, std::nullopt);
  EXPECT_EQ(settled.period, r.period);
  EXPECT_EQ(R::builderReading(r, foldQuestion("los 5 mayores"), day("2025-03-10")).top, 5);
  EXPECT_EQ(R::builderReading(r, std::nullopt, day("2025-03-10")), r);
  // Any other period is read again from the words.
  AssistantReading month;
  month.period = Period{"lastMonth"};
  // The expected period comes from readPeriodWords with the same arguments, so this checks that
  // the words are read again, not which dates January stands for.
  const AssistantCues::Words words = foldQuestion("gastos de enero");
  EXPECT_EQ(R::builderReading(month, words, day("2025-03-10")).period,
            readPeriodWords(month.period, std::nullopt, std::nullopt, words, day("2025-03-10")));
}

TEST(ResolverContext, Windows) {
  R::Context context{.currency = CurrencyCode::eur()};
  context.today = day("2025-03-10");
  context.reading.period = Period{"thisMonth"};
  Period threeMonths{"lastMonths"};
  threeMonths.months = 3;
  // No period is mentioned, so the default of three months is used and not the thisMonth of the
  // reading.
  context.words = foldQuestion("cuanto gasto en cafe");
  EXPECT_EQ(context.windows(threeMonths).window, DateWindow::lastMonths(3));
  // Now the words do mention a period, so the period of the reading wins over the default.
  context.words = foldQuestion("cuanto gasto este mes");
  EXPECT_EQ(context.windows(threeMonths).window, DateWindow::thisMonth());
  // "month" in "monthly flow" is left out.
  const std::vector<std::string_view> monthWords = {"month"};
  // The plain "month" counts as a period until it is listed as a word to leave out. Then nothing
  // is left that mentions one, and the default applies again.
  context.words = foldQuestion("monthly month flow");
  EXPECT_TRUE(context.mentionsPeriod());
  EXPECT_FALSE(context.mentionsPeriodBesides(monthWords));
  EXPECT_EQ(context.windows(threeMonths, monthWords).window, DateWindow::lastMonths(3));
  // The period has only its kind filled in and there is no default to fall back on, so no window
  // can be formed.
  context.reading.period = Period{"since"};
  context.words = foldQuestion("desde marzo");
  EXPECT_THROW(context.windows(std::nullopt), R::Declined);
}

TEST(ResolverContext, AmountBounds) {
  R::Context context{.currency = CurrencyCode::eur()};
  context.currency = CurrencyCode::eur();
  // The filter starts with a minimum of its own. The case without bounds can therefore show that
  // applyAmountBounds clears an old value and does not just skip it.
  const auto bounds = [&](std::optional<std::string> minimum, std::optional<std::string> maximum) {
    context.reading.minimumAmount = std::move(minimum);
    context.reading.maximumAmount = std::move(maximum);
    TransactionFilter filter;
    filter.minimumAmount = Money(1, CurrencyCode::eur());
    context.applyAmountBounds(filter);
    return std::pair(filter.minimumAmount, filter.maximumAmount);
  };
  // Money is built from cents, so "12.5" becomes 1250. A maximum of blanks counts as none.
  EXPECT_EQ(bounds("12.5", "  "),
            std::pair(std::optional(Money(1250, CurrencyCode::eur())), std::optional<Money>()));
  EXPECT_EQ(bounds(std::nullopt, std::nullopt),
            std::pair(std::optional<Money>(), std::optional<Money>()));
  // Three ways to decline: a minimum of 100 above a maximum of 50, a number written as a word, and
  // a negative amount.
  for (const auto& [minimum, maximum] :
       std::vector<std::pair<std::string, std::string>>{{"100", "50"}, {"cien", ""}, {"-5", ""}}) {
    try {
      bounds(minimum, maximum);
      // Reached only if bounds did not throw, so a missing exception fails the test.
      ADD_FAILURE() << minimum;
    } catch (const R::Declined& declined) {
      EXPECT_TRUE(declined.outcome().is<AssistantOutcome::NotUnderstood>());
    }
  }
}

TEST(ResolverContext, QuestionMentions) {
  // Both sides are given unfolded: case, accents and punctuation must not matter, and a singular
  // in the question finds a plural name.
  EXPECT_TRUE(R::questionMentions("¿Cuánto en Cafés?", "cafes"));
  EXPECT_TRUE(R::questionMentions("gastos en restaurante", "Restaurantes"));
  // A name without letters or digits must match nothing; treated as an empty text, it would be
  // found in any question.
  EXPECT_FALSE(R::questionMentions("gastos", "!!"));
  EXPECT_FALSE(R::questionMentions("gastos", "cine"));
}

}  // namespace
}  // namespace resolver_context_test
}  // namespace coffer
