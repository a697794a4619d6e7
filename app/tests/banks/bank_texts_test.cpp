/*
 * Checks the wording and the small rules behind the bank screens: labels, count lines, the state
 * of an authorization, the list of countries and the search for a bank. The functions take plain
 * values, so no store or server is needed. Their output depends on the language and on ICU's
 * default locale, both shared by the whole process, so the fixture sets them before each test and
 * puts them back after it.
 */
#include "app/banks/bank_texts.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <chrono>
#include <set>

#include "core/support/app_language.h"

namespace coffer {
namespace bank_texts_test {
namespace {

using namespace std::chrono_literals;

// Tests may change the language or the locale freely, because TearDown() resets both even when an
// assertion fails.
class BankTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the change below; afterwards the old default could no longer be read.
    base = icu::Locale::getDefault();
    // ICU reads the status on entry and does nothing if it already holds an error, so it must
    // start at zero.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_GB"), status);
    publishLanguage(AppLanguage::english);
  }
  void TearDown() override {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(base, status);
    publishLanguage(AppLanguage::system);
  }
  icu::Locale base;
};

// Builds a read with the given counts. Selected candidates come first and duplicates after them:
// with 3 and 1, indexes 0 to 2 are selected and index 3 is the duplicate. No candidate is both.
BankReader::AccountRead readWith(int selected, int duplicates, std::int64_t alreadyIn,
                                 std::int64_t pending, int failures, std::optional<Money> balance) {
  BankReader::AccountRead read{
      BankAccountLink{"ID", std::nullopt, CurrencyCode::eur(), std::nullopt, std::nullopt},
      Uuid::random(),
      {},
      std::nullopt};
  for (int i = 0; i < selected + duplicates; ++i) {
    ImportCandidate candidate;
    candidate.id = Uuid::random();
    candidate.isDuplicate = i >= selected;
    candidate.isSelected = i < selected;
    read.bankPlan.plan.candidates.push_back(candidate);
  }
  // Just the number of failures matters to the counts line, so they all carry the same unreadable
  // date.
  for (int i = 0; i < failures; ++i)
    read.bankPlan.plan.failures.push_back(
        ImportFailure{Uuid::random(), 0, ImportFailure::UnreadableDate{"x"}});
  read.bankPlan.alreadyIn = alreadyIn;
  read.bankPlan.pending = pending;
  read.balance = balance;
  return read;
}

// A missing name becomes "Account" and a missing ending drops its dots, but the currency stays in
// each case.
TEST_F(BankTexts, AnAccountIsNamedByNameNumberEndingAndCurrency) {
  struct Case {
    std::optional<std::string> name;
    std::optional<std::string> ending;
    const char* currency;
    QString label;
  } cases[] = {
      {"Everyday", "4821", "EUR", QStringLiteral("Everyday \u00B7\u00B74821 (EUR)")},
      {std::nullopt, std::nullopt, "GBP", QStringLiteral("Account (GBP)")},
      {"Savings", std::nullopt, "EUR", QStringLiteral("Savings (EUR)")},
  };
  for (const Case& c : cases) {
    BankAccountLink link{"ID", c.name, CurrencyCode(c.currency), c.ending, std::nullopt};
    EXPECT_EQ(bankAccountLabel(link), c.label);
  }
}

TEST_F(BankTexts, TheCountsLineLeavesOutWhatIsZeroButNeverTheNewOnes) {
  // Money counts in minor units here: 123456 is shown as 1,234.56.
  const Money balance(123456, CurrencyCode::eur());
  EXPECT_EQ(bankCountsLine(readWith(0, 0, 0, 0, 0, std::nullopt), false), "New: 0");
  EXPECT_EQ(bankCountsLine(readWith(3, 0, 0, 2, 0, std::nullopt), false),
            QStringLiteral("New: 3 \u00B7 Not booked yet: 2"));
  // Five different sources feed the line: 3 selected, 2 already in, 1 duplicate, 4 pending and 1
  // failure. The check stops before the amount, whose digits are looked for separately.
  const QString full = bankCountsLine(readWith(3, 1, 2, 4, 1, balance), false);
  EXPECT_TRUE(full.startsWith(QStringLiteral(
      "New: 3 \u00B7 Already here: 2 \u00B7 Typed by hand, left out: 1 \u00B7 Not booked yet: 4 "
      "\u00B7 Unreadable: 1 \u00B7 the bank says ")))
      << full.toStdString();
  EXPECT_TRUE(full.contains(QStringLiteral("1,234.56"))) << full.toStdString();
  // With the last argument true the amount is hidden, but the words before it stay.
  const QString hidden = bankCountsLine(readWith(1, 0, 0, 0, 0, balance), true);
  EXPECT_FALSE(hidden.contains(QStringLiteral("1,234"))) << hidden.toStdString();
  EXPECT_TRUE(hidden.startsWith(QStringLiteral("New: 1 \u00B7 the bank says ")));
}

TEST_F(BankTexts, TheSummarySaysWhatWasAddedOrThatNothingWas) {
  BankReader::Summary summary;
  EXPECT_EQ(bankSummarySentence(summary), "Nothing new to add.");
  summary.imported = 7;
  // Transactions that were already in do not appear in the sentence; it speaks of the 7 added.
  summary.alreadyIn = 3;
  EXPECT_EQ(bankSummarySentence(summary),
            "Transactions added: 7. You can undo it from Import while it is the last one.");
}

TEST_F(BankTexts, TheStateLineAndItsCautionFollowTheDaysLeft) {
  const Timestamp now = timestampNow();
  BankConnection connection;
  // The end itself is outside the authorization: valid until now already means ended.
  connection.validUntil = now;
  EXPECT_EQ(bankStateLine(connection, now), "The authorization has ended");
  EXPECT_TRUE(bankStateCautions(connection, now));

  // The caution stops somewhere between 14 days and 5 hours, which still has it, and 15 days,
  // which does not.
  connection.validUntil = now + 14 * 24h + 5h;
  const QString unread = bankStateLine(connection, now);
  EXPECT_TRUE(unread.startsWith("Authorized until ")) << unread.toStdString();
  // The dot introduces the time of the last read, so it must be missing while there is none.
  EXPECT_FALSE(unread.contains(QStringLiteral("\u00B7")));
  EXPECT_TRUE(bankStateCautions(connection, now));
  connection.validUntil = now + 15 * 24h;
  EXPECT_FALSE(bankStateCautions(connection, now));

  connection.lastReadAt = now - 2h;
  EXPECT_TRUE(bankStateLine(connection, now).endsWith(QStringLiteral(" \u00B7 read 2 hours ago")))
      << bankStateLine(connection, now).toStdString();
  connection.lastReadAt = now - 26h;
  EXPECT_TRUE(bankStateLine(connection, now).endsWith(QStringLiteral("read yesterday")))
      << bankStateLine(connection, now).toStdString();
}

TEST_F(BankTexts, TwentyNineCountriesSortedByName) {
  const std::vector<std::string>& codes = bankCountries();
  ASSERT_EQ(codes.size(), 29u);
  EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), 29u);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "CZ"), 0);
  EXPECT_EQ(codes.front(), "AT");  // Austria
  EXPECT_EQ(codes.back(), "SE");   // Sweden
  EXPECT_EQ(bankCountryName("DE"), "Germany");
  // The order of the first run holds after the language changes.
  publishLanguage(AppLanguage::spanish);
  // Comparing addresses shows that the same list is handed out again and not a new one sorted by
  // the Spanish names. The names themselves do follow the language.
  EXPECT_EQ(&bankCountries(), &codes);
  EXPECT_EQ(bankCountries().back(), "SE");
  EXPECT_EQ(bankCountryName("DE"), QStringLiteral("Alemania"));
}

// Spain stands in when the locale's country is not offered (US, CZ) or when the locale has none,
// as with "fr".
TEST_F(BankTexts, TheDefaultCountryIsTheLocalesWhenOffered) {
  struct Case {
    const char* locale;
    const char* country;
  } cases[] = {{"de_DE", "DE"}, {"en_US", "ES"}, {"cs_CZ", "ES"}, {"fr", "ES"}, {"pt_PT", "PT"}};
  for (const Case& c : cases) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(c.locale), status);
    EXPECT_EQ(defaultBankCountry(), c.country) << c.locale;
  }
}

TEST_F(BankTexts, SearchingIgnoresCaseDiacriticsAndSpacesAround) {
  const BankSearch search({{"Caixa Geral", "PT"}, {"Crédit Agricole", "FR"}, {"BNP", "FR"}});
  auto names = [&](std::string_view query) {
    std::vector<std::string> found;
    for (const auto& bank : search.matching(query)) found.push_back(bank.name);
    return found;
  };
  // A query of spaces counts as no query and finds all three banks.
  EXPECT_EQ(names("   ").size(), 3u);
  EXPECT_EQ(names(" credit "), std::vector<std::string>{"Crédit Agricole"});
  // A match may lie anywhere in the name, and the banks keep the order they were given in. "BNP"
  // has no "a" and drops out.
  EXPECT_EQ(names("A"), (std::vector<std::string>{"Caixa Geral", "Crédit Agricole"}));
  EXPECT_TRUE(names("Santander").empty());
  // Spaces are trimmed but a line break is not, so it stays in the query and nothing matches.
  EXPECT_TRUE(names("bnp\n").empty());
}

}  // namespace
}  // namespace bank_texts_test
}  // namespace coffer
