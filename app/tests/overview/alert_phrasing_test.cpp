/*
 * Checks the title, detail, symbol and colour that each kind of ledger alert is given, in English
 * and in Spanish. Sample alerts hold only ids, so the fixture puts payee and category names in a
 * test store and AlertPhrasing::of looks them up there. The wording also depends on two settings
 * outside the alert, the published language and ICU's default locale, which a test sets together
 * through speak() before it asks for words. The fixture puts the locale back and returns to
 * English after each test.
 */
#include "app/overview/alert_phrasing.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "app/kit/symbol_catalog.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"

namespace coffer {
namespace alert_phrasing_test {
namespace {

// These ids are defined ahead of the sample alerts because constants in one source file are
// initialized in order, and the samples copy them.
const Uuid kBakery = Uuid::random();
const Uuid kGym = Uuid::random();
const Uuid kFood = Uuid::random();

Money euros(std::int64_t cents) { return Money(cents, CurrencyCode::eur()); }

// The figures are the same for every state, so the state alone picks the wording. Exceeded quotes
// the 320.50 spent and willExceed the 410.00 projected, both against the 300.00 limit.
LimitPace limit(LimitPace::State state, const Uuid& category) {
  return {.categoryID = category,
          .month = {2026, 3},
          .state = state,
          .limit = euros(30000),
          .spent = euros(32050),
          .projected = euros(41000)};
}

class AlertPhrasingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Any id outside these two lists has no name in the store, which is how the fallback test gets
    // its missing names.
    space.store.categoriesArea().setPayeeNames({{kBakery, "Bakery"}, {kGym, "Gym"}});
    space.store.categoriesArea().setCategoryNames({{kFood, "Food"}});
  }
  void TearDown() override {
    // speak() also changes ICU's default locale, so the saved one has to be restored after it; the
    // other way round, en_US would stay behind.
    speak(AppLanguage::english);
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved, status);
  }

  // The language and a system of the same tongue, as a user of it has.
  void speak(AppLanguage language) {
    // ICU calls do nothing when handed a status that already holds an error, so it has to start at
    // zero.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(language == AppLanguage::spanish ? "es_ES" : "en_US"),
                            status);
    publishLanguage(language);
  }

  AlertPhrasing words(const LedgerAlert::Kind& kind, bool hides = false) {
    return AlertPhrasing::of(kind, space.store, hides);
  }

  // Member initializers run before SetUp and before any speak(), so this holds the locale that was
  // in force before the test.
  icu::Locale saved = icu::Locale::getDefault();
  // The store's day lies in 2026, the year of the March dates, which are worded without a year.
  // The December 2025 date is worded with one.
  testing::StoreSpace space{CalendarDate{2026, 3, 15}};
};

// Both charges fall on the same day, which selects the "twice on" wording. The next sample differs
// in its second date and so names both days.
const DuplicateCharge kSameDay{kBakery,      Uuid::random(), euros(1250), Uuid::random(),
                               {2026, 3, 2}, Uuid::random(), {2026, 3, 2}};
const DuplicateCharge kTwoDays{kBakery,      Uuid::random(), euros(1250), Uuid::random(),
                               {2026, 3, 2}, Uuid::random(), {2026, 3, 4}};
// The 14 is the number of earlier payments behind the typical amount, and it appears in the
// sentence.
const UnusualCharge kUnusual{
    Uuid::random(), kBakery, {2026, 3, 9}, euros(8900), Measured<Money>{euros(1200), 14}};
const PriceRise kRise{kGym, euros(2999), euros(3499), {2025, 12, 1}};

TEST_F(AlertPhrasingTest, EveryKindIsWordedInBothLanguages) {
  struct Case {
    LedgerAlert::Kind kind;
    AppLanguage language;
    const char* title;
    const char* detail;
    const char* symbol;
    kit::ColorToken tint;
  };
  const Case cases[] = {
      {kSameDay, AppLanguage::english, "Charged twice at Bakery?",
       "€12.50 twice on Mar 02, from the same account.", "doc.on.doc", kit::ColorToken::caution},
      {kTwoDays, AppLanguage::english, "Charged twice at Bakery?",
       "€12.50 on Mar 02 and again on Mar 04, from the same account.", "doc.on.doc",
       kit::ColorToken::caution},
      {kUnusual, AppLanguage::english, "Unusual charge at Bakery",
       "€89.00 on Mar 09. It is typically €12.00, based on 14 earlier payments.",
       "exclamationmark.triangle", kit::ColorToken::caution},
      // A date of another year carries its year.
      {kRise, AppLanguage::english, "Gym now costs more",
       "Was €29.99, now €34.99, charged on Dec 01, 2025.", "arrow.up.right",
       kit::ColorToken::caution},
      {limit(LimitPace::State::willExceed, kFood), AppLanguage::english,
       "Food is on track to go over budget",
       "At this pace you will have spent €410.00 of €300.00 by month end.", "chart.pie",
       kit::ColorToken::caution},
      {limit(LimitPace::State::exceeded, kFood), AppLanguage::english, "Food is over budget",
       "You have spent €320.50 of €300.00 this month.", "exclamationmark.triangle.fill",
       kit::ColorToken::negative},
      {kSameDay, AppLanguage::spanish, "¿Cobrado dos veces en Bakery?",
       "12,50\u00a0€ dos veces el 02 mar, desde la misma cuenta.", "doc.on.doc",
       kit::ColorToken::caution},
      {kTwoDays, AppLanguage::spanish, "¿Cobrado dos veces en Bakery?",
       "12,50\u00a0€ el 02 mar y de nuevo el 04 mar, desde la misma cuenta.", "doc.on.doc",
       kit::ColorToken::caution},
      {kUnusual, AppLanguage::spanish, "Cobro inusual en Bakery",
       "89,00\u00a0€ el 09 mar. Lo habitual es 12,00\u00a0€, según 14 pagos anteriores.",
       "exclamationmark.triangle", kit::ColorToken::caution},
      {kRise, AppLanguage::spanish, "Gym ahora cuesta más",
       "Antes 29,99\u00a0€, ahora 34,99\u00a0€, cobrado el 01 dic 2025.", "arrow.up.right",
       kit::ColorToken::caution},
      {limit(LimitPace::State::willExceed, kFood), AppLanguage::spanish,
       "Food va camino de pasarse del presupuesto",
       "A este ritmo habrás gastado 410,00\u00a0€ de 300,00\u00a0€ a final de mes.", "chart.pie",
       kit::ColorToken::caution},
      {limit(LimitPace::State::exceeded, kFood), AppLanguage::spanish,
       "Food se ha pasado del presupuesto", "Has gastado 320,50\u00a0€ de 300,00\u00a0€ este mes.",
       "exclamationmark.triangle.fill", kit::ColorToken::negative},
  };
  for (const Case& c : cases) {
    // The language has to be set before words() is called, since the phrasing comes back as
    // finished text.
    speak(c.language);
    const AlertPhrasing phrasing = words(c.kind);
    EXPECT_EQ(phrasing.title, c.title);
    EXPECT_EQ(phrasing.detail, c.detail);
    EXPECT_EQ(phrasing.symbolName, c.symbol);
    // Comparing names would not notice a name misspelled in both the table and the code, so the
    // symbol must also be found in the catalog.
    EXPECT_TRUE(kit::SymbolCatalog::resolves(phrasing.symbolName)) << phrasing.symbolName;
    EXPECT_EQ(phrasing.tint, c.tint) << c.title;
  }
}

// Each sample is copied and given an unknown id. Missing payees and missing categories have
// separate fallback words, and both are translated.
TEST_F(AlertPhrasingTest, MissingNamesTakeTheFallbacks) {
  const Uuid gone = Uuid::random();
  DuplicateCharge duplicate = kSameDay;
  duplicate.payeeID = gone;
  UnusualCharge unusual = kUnusual;
  unusual.payeeID = gone;
  PriceRise rise = kRise;
  rise.payeeID = gone;
  speak(AppLanguage::english);
  EXPECT_EQ(words(duplicate).title, "Charged twice at No payee?");
  EXPECT_EQ(words(unusual).title, "Unusual charge at No payee");
  EXPECT_EQ(words(rise).title, "No payee now costs more");
  EXPECT_EQ(words(limit(LimitPace::State::exceeded, gone)).title, "Uncategorized is over budget");
  speak(AppLanguage::spanish);
  EXPECT_EQ(words(rise).title, "Sin beneficiario ahora cuesta más");
  EXPECT_EQ(words(limit(LimitPace::State::willExceed, gone)).title,
            "Sin categoría va camino de pasarse del presupuesto");
}

// The currency sign stays and the digits become four dots whatever the amount, so €89.00 and
// €12.00 look alike. Dates and the count of earlier payments remain readable.
TEST_F(AlertPhrasingTest, HiddenAmountsMaskOnlyTheAmounts) {
  speak(AppLanguage::english);
  EXPECT_EQ(words(kUnusual, true).detail,
            "€•••• on Mar 09. It is typically €••••, based on 14 earlier payments.");
  EXPECT_EQ(words(kTwoDays, true).detail,
            "€•••• on Mar 02 and again on Mar 04, from the same account.");
  EXPECT_EQ(words(limit(LimitPace::State::exceeded, kFood), true).detail,
            "You have spent €•••• of €•••• this month.");
  // Names and titles are never masked.
  EXPECT_EQ(words(kRise, true).title, "Gym now costs more");
}

}  // namespace
}  // namespace alert_phrasing_test
}  // namespace coffer
