/*
 * Checks how the chosen interface language and the system locale combine into a locale, a website
 * address, a decimal separator and translated texts, and that the Spanish catalogue matches its
 * keys. Where a function takes the system locale as an argument, the tests pass one in, so the
 * result doesn't depend on the machine. Two pieces of process-wide state are still touched: ICU's
 * default locale, saved and put back by hand, and the published language, held by a scope object.
 * The last two tests walk translatedKeys(), so a new key is covered without a change here.
 */
#include "core/support/app_language.h"

#include <gtest/gtest.h>
#include <unicode/msgfmt.h>
#include <unicode/strenum.h>

#include <memory>
#include <set>
#include <string>

#include "core/support/interface_texts.h"

namespace coffer {
namespace app_language_test {
namespace {

// Puts the published language back after a test that changes it.
struct PublishedLanguage {
  explicit PublishedLanguage(AppLanguage language) { publishLanguage(language); }
  // The reset is to system, not to the language found at construction, so two of these must not be
  // nested.
  ~PublishedLanguage() { publishLanguage(AppLanguage::system); }
};

TEST(AppLanguageTest, InterfaceLocaleTakesOnlyTheRegionOfTheBaseLocale) {
  struct Case {
    AppLanguage language;
    const char* base;
    const char* expected;
  };
  // A chosen language keeps the region of the base and drops its keywords: Spanish on
  // de_AT@calendar=buddhist gives es_AT. With system the base comes back whole, keywords included.
  for (const Case& c :
       {Case{AppLanguage::spanish, "en_US", "es_US"}, Case{AppLanguage::spanish, "en", "es"},
        Case{AppLanguage::spanish, "de_AT@calendar=buddhist", "es_AT"},
        Case{AppLanguage::english, "es_ES", "en_ES"},
        Case{AppLanguage::system, "es_MX@numbers=latn", "es_MX@numbers=latn"},
        // ICU's reading of "C": its "US" is nobody's region.
        Case{AppLanguage::spanish, "en_US_POSIX", "es"},
        Case{AppLanguage::english, "en_US_POSIX", "en"}}) {
    SCOPED_TRACE(c.base);
    EXPECT_STREQ(appLanguageLocale(c.language, icu::Locale(c.base)).getName(), c.expected);
  }
}

TEST(AppLanguageTest, ASystemOfNoRegionReadsAsPlainEnglish) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale saved = icu::Locale::getDefault();
  icu::Locale::setDefault(icu::Locale("en_US_POSIX"), status);
  // EXPECT rather than ASSERT, so that a mismatch doesn't leave the test before the default locale
  // is put back.
  EXPECT_STREQ(systemLocale().getName(), "en");
  icu::Locale::setDefault(icu::Locale("es_MX"), status);
  EXPECT_STREQ(systemLocale().getName(), "es_MX");
  icu::Locale::setDefault(saved, status);

  EXPECT_EQ(timeZoneRegion("Europe/Madrid"), "ES");
  EXPECT_EQ(timeZoneRegion("America/Mexico_City"), "MX");
  // A zone that belongs to no country and a name that is no zone both give an empty text.
  EXPECT_EQ(timeZoneRegion("Etc/UTC"), "");
  EXPECT_EQ(timeZoneRegion("Nowhere/Special"), "");
}

TEST(AppLanguageTest, SystemFollowsTheSystemLocaleForTheLanguageCodeAndTheWebsite) {
  const std::string base(websiteBase());
  struct Case {
    AppLanguage language;
    const char* system;
    const char* code;
    std::string privacy;
  };
  // Spanish puts "es/" before the path, while English has no step of its own. The empty locale has
  // no language, so its code is empty and it gets the plain address too.
  for (const Case& c : {Case{AppLanguage::system, "es_ES", "es", base + "/es/privacy/"},
                        Case{AppLanguage::spanish, "en_US", "es", base + "/es/privacy/"},
                        Case{AppLanguage::english, "es_ES", "en", base + "/privacy/"},
                        Case{AppLanguage::system, "en_GB", "en", base + "/privacy/"},
                        Case{AppLanguage::system, "", "", base + "/privacy/"}}) {
    SCOPED_TRACE(std::string(toText(c.language)) + " on " + c.system);
    // Made anew in each round and destroyed at its end, so the language is back to system before
    // the next case publishes its own.
    PublishedLanguage published(c.language);
    EXPECT_EQ(interfaceLanguageCode(icu::Locale(c.system)), c.code);
    EXPECT_EQ(websiteURL("privacy/", icu::Locale(c.system)), c.privacy);
  }
  EXPECT_EQ(websiteURL("mac/updates/", icu::Locale("en_US")), base + "/mac/updates/");
  // A path with spaces gives no address at all, not an escaped one.
  EXPECT_EQ(websiteURL("not a path/", icu::Locale("en_US")), std::nullopt);
}

TEST(AppLanguageTest, TheDecimalSeparatorIsAPointOrAComma) {
  struct Case {
    const char* locale;
    char separator;
  };
  // The answer is a single char, so the Arabic decimal sign U+066B, two bytes in UTF-8, can't be
  // given as it is. The Egyptian case expects a comma for it.
  for (const Case& c : {Case{"en_US", '.'}, Case{"es_ES", ','}, Case{"de_CH", '.'},
                        Case{"fr_FR", ','}, Case{"ar_EG", ','}}) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(decimalSeparatorOf(icu::Locale(c.locale)), c.separator);
  }
}

TEST(AppLanguageTest, RawValuesAreTheCaseNamesReadExactly) {
  EXPECT_EQ(appAppearanceFromText("dark"), AppAppearance::dark);
  EXPECT_EQ(appAppearanceFromText("Dark"), std::nullopt);
  EXPECT_EQ(darkToneFromText("night"), DarkTone::night);
  EXPECT_EQ(appLanguageFromText("spanish"), AppLanguage::spanish);
  // "es" is the language code, not the name of the case, so it isn't read.
  EXPECT_EQ(appLanguageFromText("es"), std::nullopt);
  // The round trip goes through the whole list of cases, so a listed case whose text isn't read
  // back fails here.
  for (AppLanguage language : appLanguageAllCases) {
    EXPECT_EQ(appLanguageFromText(toText(language)), language);
  }
}

TEST(InterfaceTextsTest, TranslatesInTheChosenLanguageAndFallsBackToTheKey) {
  const icu::Locale spanishSystem("es_ES");
  EXPECT_EQ(localizedIn(AppLanguage::spanish, "Recovered space", {}, icu::Locale("en_US")),
            "Espacio recuperado");
  EXPECT_EQ(localizedIn(AppLanguage::system, "Recovered space", {}, spanishSystem),
            "Espacio recuperado");
  EXPECT_EQ(localizedIn(AppLanguage::english, "Recovered space", {}, spanishSystem),
            "Recovered space");
  // The key doubles as the English text, so a missing translation still shows a readable sentence.
  EXPECT_EQ(localizedIn(AppLanguage::spanish, "No translation yet", {}, spanishSystem),
            "No translation yet");
  {
    // The inner block ends this publication before the last expectation, which asks for the same
    // key on the same locale and must get English again.
    PublishedLanguage published(AppLanguage::spanish);
    EXPECT_EQ(localizedInAppLanguage("A space needs a name.", {}, icu::Locale("en_US")),
              "Un espacio necesita un nombre.");
  }
  EXPECT_EQ(localizedInAppLanguage("A space needs a name.", {}, icu::Locale("en_US")),
            "A space needs a name.");
}

TEST(InterfaceTextsTest, FormatsNamedArgumentsAndPluralsAndKeepsAnUnreadablePattern) {
  // The # prints the count in the form of the locale: 1 takes the "one" branch, and 1200 takes
  // "other" and prints as 1,200.
  const char* pattern = "{count, plural, one {# space for {name}} other {# spaces for {name}}}";
  const icu::Locale us("en_US");
  EXPECT_EQ(
      localizedIn(AppLanguage::english, pattern, {{"count", 1}, {"name", std::string("Ana")}}, us),
      "1 space for Ana");
  // An argument's value is inserted as plain text and not read as a pattern, so braces in a name
  // survive.
  EXPECT_EQ(localizedIn(AppLanguage::english, pattern,
                        {{"count", 1200}, {"name", std::string("{braces}")}}, us),
            "1,200 spaces for {braces}");
  EXPECT_EQ(localizedIn(AppLanguage::english, "{oops", {}, us), "{oops");
}

TEST(InterfaceTextsTest, EachKeyIsTranslatedOnce) {
  std::set<std::string_view> seen;
  for (std::string_view key : translatedKeys()) {
    EXPECT_TRUE(seen.insert(key).second) << "translated twice: " << key;
  }
}

TEST(InterfaceTextsTest, EveryTranslationReadsAndTakesTheArgumentsOfItsKey) {
  // Reads a pattern as an ICU message and gives the names of its arguments as a set, so their
  // order and repetition don't count. "{a} of {b}" and "{b}: {a}" both give a and b.
  auto argumentNames = [](std::string_view pattern, const char* locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::MessageFormat format(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                  pattern.data(), static_cast<int32_t>(pattern.size()))),
                              icu::Locale(locale), status);
    EXPECT_TRUE(U_SUCCESS(status)) << pattern;
    std::set<std::string> names;
    // The expectation above has already failed the test. ASSERT can't be used in a lambda that
    // returns a value, so an empty set is returned instead.
    if (U_FAILURE(status)) return names;
    // The caller owns the enumeration, and it may be null on failure, which the loop condition
    // allows for.
    std::unique_ptr<icu::StringEnumeration> all(format.getFormatNames(status));
    while (const char* name = all ? all->next(nullptr, status) : nullptr) names.insert(name);
    return names;
  };
  for (std::string_view key : translatedKeys()) {
    SCOPED_TRACE(std::string(key));
    EXPECT_EQ(argumentNames(catalogueText(TextCatalogue::spanish, key), "es"),
              argumentNames(key, "en"));
  }
}

}  // namespace
}  // namespace app_language_test
}  // namespace coffer
