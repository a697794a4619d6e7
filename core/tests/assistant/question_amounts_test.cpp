/*
 * Checks what is read from a question besides catalogue names: an amount of money, the currency of
 * a rate and the text to search for. In each case the reading offers a value first, and the
 * question's words can confirm, replace or supply it.
 */
#include "core/assistant/question_amounts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coffer {
namespace question_amounts_test {
namespace {

namespace R = AssistantResolver;

// The day is fixed at 10 March 2025 so that results don't depend on when the test runs.
R::Context contextFor(std::optional<std::string> question,
                      const CurrencyCode& currency = CurrencyCode::eur()) {
  R::Context context{.currency = CurrencyCode::eur()};
  context.question = question;
  if (question) context.words = foldQuestion(*question);
  context.currency = currency;
  context.today = *CalendarDate::fromISOString("2025-03-10");
  return context;
}

TEST(QuestionAmounts, AmountOfQuestion) {
  // Reduces the money found to minor units, so that a case can state a plain number or nothing.
  const auto amount = [](std::optional<std::string> readingAmount, const char* question) {
    R::Context context = contextFor(question);
    context.reading.amount = std::move(readingAmount);
    const auto found = R::amountOfQuestion(context);
    return found ? std::optional<std::int64_t>(found->minorUnits) : std::nullopt;
  };
  EXPECT_EQ(amount("45", "es normal pagar 45 en la panaderia"), 4500);
  // The reading's amount is not written: the words are read instead.
  EXPECT_EQ(amount("45", "es normal pagar 60 en la panaderia"), 6000);
  struct Case {
    const char* question;
    std::optional<std::int64_t> minorUnits;
  };
  // Two numbers side by side join as units and cents, so "12 50" is 12.50. A count of times and
  // the day in a date are skipped, while "30 dias" still counts as an amount. Zero gives nothing,
  // and neither do eight digits, though seven are accepted.
  const std::vector<Case> cases = {
      {"gaste 12 50 en la farmacia", 1250},
      {"cuesta 3 euros", 300},
      {"pague 10 veces el gimnasio", std::nullopt},
      {"que me queda en 30 dias", 3000},
      {"el 5 de marzo pague 40", 4000},
      {"march 3 of this year i paid 7", 700},
      {"0 euros", std::nullopt},
      {"12345678", std::nullopt},
      {"9999999", 999999900},
  };
  for (const Case& c : cases)
    EXPECT_EQ(amount(std::nullopt, c.question), c.minorUnits) << c.question;
  EXPECT_EQ(amount(std::nullopt, ""), std::nullopt);
}

TEST(QuestionAmounts, RateCurrencyNamed) {
  const auto named = [](std::optional<std::string> readingCurrency,
                        std::optional<std::string> question, const CurrencyCode& base) {
    R::Context context = contextFor(std::move(question), base);
    context.reading.currency = std::move(readingCurrency);
    return R::rateCurrencyNamed(context);
  };
  const CurrencyCode eur = CurrencyCode::eur();
  // A code in lower case is accepted and returned in capitals.
  EXPECT_EQ(named("usd", std::nullopt, eur), "USD");
  // The reading only repeats the base currency, so the pound in the question wins.
  EXPECT_EQ(named("EUR", "cuanto esta la libra", eur), "GBP");
  EXPECT_EQ(named("EURO", std::nullopt, eur), std::nullopt);
  // The two-word name beats the plain dollar inside it. When the Canadian dollar is itself the
  // base, it is passed over and the plain dollar is taken.
  EXPECT_EQ(named(std::nullopt, "cuanto vale un dolar canadiense", eur), "CAD");
  EXPECT_EQ(named(std::nullopt, "cuanto vale un dolar canadiense", CurrencyCode("CAD")), "USD");
  EXPECT_EQ(named(std::nullopt, "cuanto esta el euro", eur), std::nullopt);
}

TEST(QuestionAmounts, SearchText) {
  const auto search = [](std::optional<std::string> readingText,
                         std::optional<std::string> question) {
    R::Context context = contextFor(std::move(question));
    context.reading.text = std::move(readingText);
    return R::searchTextOfQuestion(context);
  };
  // The reading's text is used only if the question contains it. A blank text or a word the
  // question lacks is replaced by what remains after the search words and the month are removed.
  EXPECT_EQ(search("gimnasio", "busca el pago del gimnasio"), "gimnasio");
  EXPECT_EQ(search("  ", "busca el pago del gimnasio en marzo"), "gimnasio");
  EXPECT_EQ(search("piscina", "busca el pago del gimnasio"), "gimnasio");
  // Without a question there is nothing to check the text against, so it is kept but cut to 60
  // characters.
  EXPECT_EQ(search(std::string(70, 'a'), std::nullopt), std::string(60, 'a'));
  // Only search words are left here, so there is no text to look for.
  EXPECT_EQ(search(std::nullopt, "busca el pago"), std::nullopt);
}

}  // namespace
}  // namespace question_amounts_test
}  // namespace coffer
