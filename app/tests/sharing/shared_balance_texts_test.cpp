/*
 * Checks the functions that turn shared balances into words and figures: direction texts, the
 * share per person, the amounts of a row, joined names and magnitudes. Most tests run a table of
 * cases through one function, and several repeat it in English and Spanish. The wording depends on
 * the published language, which is global state, so it has to be set before each call and put back
 * afterwards.
 */
#include "app/sharing/shared_balance_texts.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace shared_balance_texts_test {
namespace {

Money money(std::int64_t minor, const char* currency) {
  return Money(minor, CurrencyCode(currency));
}

// Gives both amounts of the balance the same value, so a result does not depend on which of them
// is read.
AccountBalance balance(std::int64_t minor, const char* currency) {
  const Account account = testing::makeAccount("Ana", currency, AccountType::person);
  return {account, money(minor, currency), money(minor, currency)};
}

class SharedBalanceTexts : public ::testing::Test {
 protected:
  // Tests here leave Spanish published; without this the next test would start in whatever
  // language the last one used.
  void TearDown() override { publishLanguage(AppLanguage::english); }
};

TEST_F(SharedBalanceTexts, DirectionWordsFollowTheSignInBothLanguages) {
  constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
  struct Status {
    std::int64_t amount;
    const char* english;
    const char* spanish;
  };
  // Only the sign matters, so the ends of the range are included: the lowest value has no positive
  // counterpart and would trip code that negated it first.
  const Status statuses[] = {{1, "Owes you", "Te debe"},
                             {most, "Owes you", "Te debe"},
                             {-500, "You owe them", "Le debes"},
                             {least, "You owe them", "Le debes"},
                             {0, "Settled up", "En paz"}};
  struct Headline {
    std::int64_t owedToYou;
    std::int64_t youOwe;
    const char* english;
    const char* spanish;
  };
  // The headline follows owedToYou minus youOwe: 3000 against 5000 nets -2000, hence "What you
  // owe", while 700 against 700 reads the same as no debts at all.
  const Headline headlines[] = {{1, 0, "Owed to you, all told", "Te deben, en total"},
                                {3000, 5000, "What you owe, all told", "Lo que debes, en total"},
                                {700, 700, "Everybody is settled up", "Todos están en paz"},
                                {0, 0, "Everybody is settled up", "Todos están en paz"},
                                // The net of the largest sums does not wrap round.
                                {most, -1, "Owed to you, all told", "Te deben, en total"},
                                {0, most, "What you owe, all told", "Lo que debes, en total"}};
  for (const AppLanguage language : {AppLanguage::english, AppLanguage::spanish}) {
    publishLanguage(language);
    const bool spanish = language == AppLanguage::spanish;
    for (const Status& c : statuses)
      EXPECT_EQ(personStatusText(c.amount), spanish ? c.spanish : c.english) << c.amount;
    for (const Headline& c : headlines)
      EXPECT_EQ(totalsHeadline(c.owedToYou, c.youOwe), spanish ? c.spanish : c.english)
          << c.owedToYou << " " << c.youOwe;
  }
}

// An uneven split gives the first people one minor unit more: 1000 by 3 is 334, 333 and 333, so
// the text names the first and the last part. When both are equal, one figure is enough.
TEST_F(SharedBalanceTexts, AnEqualSplitNamesTheFirstAndLastPartsEach) {
  struct Case {
    std::optional<Money> amount;
    std::int64_t count;
    std::optional<std::string> english;
    std::optional<std::string> spanish;
  };
  // Yen have no decimals, so 1000 there is ¥1000 and not 10.00. There is no text when the amount
  // is missing, zero or negative, or when fewer than two people share. The Spanish figures hold a
  // no-break space before the currency.
  const Case cases[] = {
      {money(1000, "EUR"), 3, "€3.34 or €3.33 each", "3,34\u00a0€ o 3,33\u00a0€ cada uno"},
      {money(900, "EUR"), 3, "€3.00 each", "3,00\u00a0€ cada uno"},
      {money(1, "EUR"), 3, "€0.01 or €0.00 each", "0,01\u00a0€ o 0,00\u00a0€ cada uno"},
      {money(1000, "JPY"), 3, "¥334 or ¥333 each", "334\u00a0JPY o 333\u00a0JPY cada uno"},
      {money(1000, "EUR"), 2, "€5.00 each", "5,00\u00a0€ cada uno"},
      // Far more people than units: nothing is listed part by part.
      {money(10, "EUR"), 1000000000000, "€0.01 or €0.00 each",
       "0,01\u00a0€ o 0,00\u00a0€ cada uno"},
      {money(0, "EUR"), 3, std::nullopt, std::nullopt},
      {money(-900, "EUR"), 3, std::nullopt, std::nullopt},
      {money(900, "EUR"), 1, std::nullopt, std::nullopt},
      {money(900, "EUR"), 0, std::nullopt, std::nullopt},
      {std::nullopt, 3, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // The amount may be absent, so the label for failures needs a fallback.
    const std::string label = c.amount ? c.amount->description() : "none";
    publishLanguage(AppLanguage::english);
    // The locale decides how figures are written, the published language which words surround
    // them; the two are set separately.
    EXPECT_EQ(perPersonShareText(c.amount, c.count, icu::Locale("en_US")), c.english) << label;
    publishLanguage(AppLanguage::spanish);
    EXPECT_EQ(perPersonShareText(c.amount, c.count, icu::Locale("es_ES")), c.spanish) << label;
  }
}

// Balances are added up per currency before zeros are dropped: 1000 and -400 euros show as 600. If
// all currencies come to zero, one zero remains, in the currency listed first, so a settled person
// still has a figure; with no balances the list is empty.
TEST_F(SharedBalanceTexts, ARowShowsEachCurrencysNetLeavingOutTheSettledOnes) {
  struct Case {
    const char* name;
    std::vector<AccountBalance> balances;
    std::vector<Money> shown;
  };
  const Case cases[] = {
      {"one owed, one settled", {balance(1250, "EUR"), balance(0, "USD")}, {money(1250, "EUR")}},
      {"owed both ways",
       {balance(-500, "EUR"), balance(700, "USD")},
       {money(-500, "EUR"), money(700, "USD")}},
      {"settled everywhere", {balance(0, "GBP"), balance(0, "EUR")}, {money(0, "GBP")}},
      {"two accounts in one currency",
       {balance(1000, "EUR"), balance(-400, "EUR")},
       {money(600, "EUR")}},
      {"two accounts cancelling",
       {balance(400, "EUR"), balance(-400, "EUR"), balance(0, "USD")},
       {money(0, "EUR")}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(personShownAmounts(c.balances), c.shown) << c.name;
}

// The language picks the word for "and", the base locale the regional habit: en_US puts a comma
// before "and", en_GB does not, and Spanish over en_GB still says "y". Markup in a name passes
// through unchanged.
TEST_F(SharedBalanceTexts, NamesAreJoinedAsAListOfTheInterfaceLanguage) {
  struct Case {
    AppLanguage language;
    const char* base;
    std::vector<std::string> names;
    const char* joined;
  };
  const Case cases[] = {
      {AppLanguage::english, "en_GB", {"Ana", "Ben", "Cruz"}, "Ana, Ben and Cruz"},
      {AppLanguage::english, "en_US", {"Ana", "Ben", "Cruz"}, "Ana, Ben, and Cruz"},
      {AppLanguage::english, "en_GB", {"Ana", "Ben"}, "Ana and Ben"},
      {AppLanguage::spanish, "es_ES", {"Ana", "Ben", "Cruz"}, "Ana, Ben y Cruz"},
      {AppLanguage::spanish, "en_GB", {"Ana", "Ben"}, "Ana y Ben"},
      {AppLanguage::english, "en_GB", {"<i>Ana</i>"}, "<i>Ana</i>"},
      {AppLanguage::english, "en_GB", {}, ""},
  };
  for (const Case& c : cases) {
    publishLanguage(c.language);
    EXPECT_EQ(joinedNames(c.names, icu::Locale(c.base)), c.joined) << c.joined;
  }
}

// The lowest 64-bit value is one further from zero than the highest, so its magnitude cannot be
// represented; it becomes the highest value instead of overflowing.
TEST_F(SharedBalanceTexts, AMagnitudeDropsTheSignAndSaturatesAtTheBottom) {
  EXPECT_EQ(magnitudeOf(money(-2000, "EUR")), money(2000, "EUR"));
  EXPECT_EQ(magnitudeOf(money(2000, "EUR")), money(2000, "EUR"));
  EXPECT_EQ(magnitudeOf(money(std::numeric_limits<std::int64_t>::min(), "EUR")),
            money(std::numeric_limits<std::int64_t>::max(), "EUR"));
}

}  // namespace
}  // namespace shared_balance_texts_test
}  // namespace coffer
