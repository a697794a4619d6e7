/*
 * Checks how a given reading is corrected by the words of its question. The steps for subject,
 * amounts, comparison and grouping are tested alone first, then settleReading is run on whole
 * readings, where one settled value feeds the next: the period, for one, is read with the
 * comparison already decided. Throughout, a given value may be kept, replaced or dropped, and
 * std::nullopt as the expected result means that the words do not support one.
 */
#include "core/assistant/reading_settling.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/wording/period_reading.h"

namespace coffer::AssistantCues {
namespace reading_settling_test {
namespace {

using Text = std::optional<std::string>;

// A fixed day keeps the period results independent of the clock. The last check hands the same day
// to settleReading and to readPeriodWords, which must agree.
const CalendarDate kToday{2025, 6, 15};

TEST(ReadingSettling, Subject) {
  struct Case {
    Text given;
    const char* question;
    Text expected;
  };
  // Who pays whom decides the side: "cobré" is income, while "me cobraron" settles nothing, and
  // "pague" turns a given income into spending, while "me pagaron" leaves it. A given balance
  // stays only with words such as "me queda". A subject outside the three known here, like
  // "other", passes through untouched even when the words say income.
  const std::vector<Case> cases = {
      {std::nullopt, "cuanto cobré en marzo", "income"},
      {std::nullopt, "cuanto me cobraron", std::nullopt},
      {std::nullopt, "me he pasado este mes", "balance"},
      {std::nullopt, "cuanto gaste", std::nullopt},
      {"spending", "cuanto gane en mayo", "income"},
      {"spending", "cuanto gaste", "spending"},
      {"income", "cuanto pague de luz", "spending"},
      {"income", "cuanto me pagaron", "income"},
      {"income", "cuanto entro", "income"},
      {"balance", "cuanto me queda", "balance"},
      {"balance", "cuanto gane", "income"},
      {"balance", "cuanto fue", "spending"},
      {"other", "cuanto gane", "other"},
  };
  for (const Case& c : cases) {
    const Words w = foldQuestion(c.question);
    EXPECT_EQ(settleSubject(c.given, w.text, w.words), c.expected) << c.question;
  }
}

TEST(ReadingSettling, AmountsWrittenInTheQuestion) {
  struct Case {
    Text amount;
    const char* question;
    Text confirmed;
  };
  // A given amount survives only if the question writes the same number, so 50 is dropped when the
  // question says 40. What comes back is normalised: "12,5" becomes "12.5" and "50 €" becomes
  // "50". The twenty-digit number matches its question exactly and is still dropped.
  const std::vector<Case> confirmed = {
      {"50", "gastos de mas de 50 euros", "50"},
      {"50", "gastos de mas de 40 euros", std::nullopt},
      {"12,5", "mas de 12,5", "12.5"},
      {"€", "mas de 12", std::nullopt},
      {"50 €", "mas de 50", "50"},
      {std::nullopt, "mas de 12", std::nullopt},
      {"99999999999999999999", "99999999999999999999", std::nullopt},  // beyond int64
  };
  for (const Case& c : confirmed)
    EXPECT_EQ(confirmedAmount(c.amount, foldQuestion(c.question).words), c.confirmed) << c.question;

  struct BoundCase {
    const char* question;
    // Three answers: true for a lower bound, false for an upper one, and no value when no phrase
    // puts the amount on either side.
    std::optional<bool> lower;
  };
  // The amount looked up is 50 in each row. "mas de 500" must give no value, so a number has to
  // match whole and not as the start of a longer one.
  const std::vector<BoundCase> bounds = {{"compras de mas de 50 euros", true},
                                         {"menos de 50", false},
                                         {"50 euros", std::nullopt},
                                         {"mas de 500", std::nullopt}};
  for (const BoundCase& c : bounds)
    EXPECT_EQ(isLowerBound("50", foldQuestion(c.question).text), c.lower) << c.question;
  // The cents need not be in the question: "50.75" finds its side from "over 50".
  EXPECT_EQ(isLowerBound("50.75", foldQuestion("over 50").text), true);
  EXPECT_EQ(isLowerBound("abc", foldQuestion("over 50").text), std::nullopt);
}

TEST(ReadingSettling, AmountBounds) {
  struct Case {
    Text minimum;
    Text maximum;
    const char* question;
    Text wantMinimum;
    Text wantMaximum;
  };
  // Numbers that count something else, as in "3 veces" or "10 dias", are not amounts. With two
  // lower bounds 30 wins, which is both the later and the larger, so that row does not tell the
  // two rules apart. When both bounds are given, as 10 and 40 in the last row, the phrases do not
  // swap them.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt, "entre más de 20 y menos de 100 euros", "20", "100"},
      {std::nullopt, std::nullopt, "mas de 3 veces", std::nullopt, std::nullopt},
      {std::nullopt, std::nullopt, "menos de 10 dias", std::nullopt, std::nullopt},
      {std::nullopt, std::nullopt, "over 10 and over 30", "30", std::nullopt},
      // A lone bound moves to the side its phrase puts it on.
      {"40", std::nullopt, "menos de 40", std::nullopt, "40"},
      {std::nullopt, "40", "at least 40", "40", std::nullopt},
      {"40", std::nullopt, "40 euros", "40", std::nullopt},
      {"10", "40", "menos de 10 y mas de 40", "10", "40"},
  };
  for (const Case& c : cases) {
    AssistantReading reading;
    reading.minimumAmount = c.minimum;
    reading.maximumAmount = c.maximum;
    const Words w = foldQuestion(c.question);
    // The reading is changed in place, which is why each row builds its own.
    readAmountBounds(reading, w.text, w.words);
    EXPECT_EQ(reading.minimumAmount, c.wantMinimum) << c.question;
    EXPECT_EQ(reading.maximumAmount, c.wantMaximum) << c.question;
  }
}

TEST(ReadingSettling, Comparison) {
  struct Case {
    const char* question;
    bool expected;
  };
  // "mas" alone is no comparison; it needs a second term, as in "mas que el mes pasado" or "en
  // marzo que en abril". "mas cara que" compares prices, and "mas de 50 euros" is an amount bound
  // even with a past month beside it.
  const std::vector<Case> cases = {
      {"gaste mas que el mes pasado", true},
      {"comparado con 2023 y 2024", true},
      {"gaste mas este mes", false},
      {"que tienda es mas cara que el ano pasado", false},
      {"gastos de mas de 50 euros el mes pasado", false},
      {"gaste mas en marzo que en abril", true},  // two months
      {"more than last year", true},
      {"", false},
  };
  for (const Case& c : cases) {
    const Words w = foldQuestion(c.question);
    EXPECT_EQ(asksToCompare(w.text, w.words), c.expected) << c.question;
  }
}

TEST(ReadingSettling, Grouping) {
  struct Case {
    Text current;
    // When true, "mas" no longer counts as a ranking cue: "gaste mas" keeps a given account
    // grouping with false and loses it with true.
    bool ignoringMoreLess;
    const char* question;
    Text expected;
  };
  // A given grouping is kept if the question names it, even beside another: "tienda y categoria"
  // stays with payee. The month rows cover several wordings, among them "por mes", "al mes" and
  // "every month".
  const std::vector<Case> cases = {
      {std::nullopt, false, "gastos fijos", "recurrence"},
      {std::nullopt, false, "en que categoría gasté más", "category"},
      {std::nullopt, false, "cuanto gaste por mes", "month"},
      {std::nullopt, false, "cuanto gaste", std::nullopt},
      {"payee", false, "cuanto gaste", std::nullopt},  // no ranking cue drops it
      {"payee", false, "en que tienda y categoria", "payee"},
      {"account", false, "gaste mas", "account"},
      {"account", true, "gaste mas", std::nullopt},  // "mas" ignored
      {std::nullopt, false, "que gastos tengo al mes", "month"},
      {std::nullopt, false, "gastos por meses", "month"},
      {std::nullopt, false, "what do I spend every month", "month"},
  };
  for (const Case& c : cases) {
    const Words w = foldQuestion(c.question);
    EXPECT_EQ(readGrouping(c.current, c.ignoringMoreLess, w.text, w.words), c.expected)
        << c.question;
  }
}

TEST(ReadingSettling, SettleReading) {
  const AssistantReading empty;
  {
    const AssistantReading r =
        settleReading(empty, foldQuestion("cada cuanto voy al super"), kToday);
    EXPECT_EQ(r.measure, "cadence");
    EXPECT_EQ(r.groupBy, "payee");
    // The question names no period, yet the settled reading must carry one. The check on "cadence"
    // above shows that "cada cuanto" asks for a rhythm and not a sum.
    ASSERT_TRUE(r.period);
  }
  {
    // "gasto medio" settles on the median, not on a mean.
    const AssistantReading r =
        settleReading(empty, foldQuestion("¿Cuál es mi gasto medio en restaurantes?"), kToday);
    EXPECT_EQ(r.measure, "median");
  }
  {
    // A given top holds only if the question writes that number, so 5 is dropped for "mis mayores
    // gastos" and kept for "mis 5 mayores gastos".
    AssistantReading given;
    given.top = 5;
    EXPECT_EQ(settleReading(given, foldQuestion("mis mayores gastos"), kToday).top, std::nullopt);
    EXPECT_EQ(settleReading(given, foldQuestion("mis 5 mayores gastos"), kToday).top, 5);
  }
  {
    // Cheapest shop for a named product: grouped by payee, median price.
    AssistantReading given;
    given.products = std::vector<std::string>{"Leche"};
    const AssistantReading r =
        settleReading(given, foldQuestion("donde es mas barata la leche"), kToday);
    EXPECT_EQ(r.groupBy, "payee");
    EXPECT_EQ(r.measure, "median");
  }
  {
    const AssistantReading r = settleReading(empty, foldQuestion("en que gasto"), kToday);
    EXPECT_EQ(r.groupBy, "category");
    // With a payee already named, the same words no longer ask for a split by category.
    AssistantReading named;
    named.payees = std::vector<std::string>{"Mercadona"};
    EXPECT_EQ(settleReading(named, foldQuestion("en que gasto"), kToday).groupBy, std::nullopt);
  }
  {
    const AssistantReading r =
        settleReading(empty, foldQuestion("cuantas veces fui al cine"), kToday);
    EXPECT_EQ(r.measure, "count");
    // Words beat the given measure: "cuantas veces" turns cadence into count. A given maximum or
    // share is dropped when the question has no words for it.
    AssistantReading given;
    given.measure = "cadence";
    EXPECT_EQ(settleReading(given, foldQuestion("cuantas veces fui al cine"), kToday).measure,
              "count");
    given.measure = "maximum";
    EXPECT_EQ(settleReading(given, foldQuestion("cuanto gaste"), kToday).measure, std::nullopt);
    given.measure = "share";
    EXPECT_EQ(settleReading(given, foldQuestion("cuanto gaste"), kToday).measure, std::nullopt);
  }
  {
    // "lo que mas compro" ranks products, so the grouping is set from the words and the given
    // median goes.
    AssistantReading given;
    given.measure = "median";
    const AssistantReading r = settleReading(given, foldQuestion("lo que mas compro"), kToday);
    EXPECT_EQ(r.groupBy, "product");
    EXPECT_EQ(r.measure, std::nullopt);
  }
  {
    // A false comparison stays; a given true one is dropped when the words
    // do not bear it out.
    AssistantReading given;
    given.compareWithPrevious = false;
    EXPECT_EQ(
        settleReading(given, foldQuestion("mas que el mes pasado"), kToday).compareWithPrevious,
        false);
    given.compareWithPrevious = true;
    EXPECT_EQ(settleReading(given, foldQuestion("cuanto gaste"), kToday).compareWithPrevious,
              std::nullopt);
    // Nothing is given here, so the comparison comes from the words alone. The expected period is
    // computed with true and the settled grouping, the values that settleReading has to pass on.
    const AssistantReading r =
        settleReading(empty, foldQuestion("gaste mas que el mes pasado"), kToday);
    EXPECT_EQ(r.compareWithPrevious, true);
    // The period reader saw the settled comparison.
    EXPECT_EQ(r.period, readPeriodWords(std::nullopt, true, r.groupBy,
                                        foldQuestion("gaste mas que el mes pasado"), kToday));
  }
}

}  // namespace
}  // namespace reading_settling_test
}  // namespace coffer::AssistantCues
