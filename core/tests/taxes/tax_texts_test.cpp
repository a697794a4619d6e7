/*
 * Checks the wording shown for tax periods, amounts and VAT lines. InterfaceScope objects set the
 * locale and language a check runs under, and the inner blocks end the English scope before the
 * Spanish one begins.
 */
#include "core/taxes/tax_texts.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace tax_texts_test {
namespace {

using testing::InterfaceScope;

TEST(TaxTexts, MonthTitlesAreCapitalisedInTheInterfaceLanguageAndCarryIntoTheYear) {
  {
    InterfaceScope english("en_US", AppLanguage::english);
    EXPECT_EQ(monthTitle(4, 2025), "April");
    // Months outside 1 to 12 wrap into the neighbouring year: 13 is the next January and 0 the
    // previous December.
    EXPECT_EQ(monthTitle(13, 2024), "January");
    EXPECT_EQ(monthTitle(0, 2025), "December");
    // A period of a single month shows one name instead of a range.
    EXPECT_EQ(periodMonthsLabel(4, 4, 2025), "April");
    EXPECT_EQ(periodMonthsLabel(1, 12, 2025), "January \u2013 December");
  }
  // The locale stays en_US while the language is Spanish, so month names must follow the language.
  InterfaceScope spanish("en_US", AppLanguage::spanish);
  EXPECT_EQ(monthTitle(4, 2025), "Abril");
  EXPECT_EQ(periodMonthsLabel(4, 6, 2025), "Abril \u2013 Junio");
}

// The rate takes the locale's percent form, as every percentage shown does.
TEST(TaxTexts, MoneyAndVatLinesFollowTheInterfaceLocaleOrHideTheAmount) {
  const Money base(100000, CurrencyCode::eur());
  {
    InterfaceScope english("en_US", AppLanguage::english);
    EXPECT_EQ(moneyText(base, false), "€1,000.00");
    // The sign is the typographic minus U+2212, not a hyphen.
    EXPECT_EQ(moneyText(Money(-1250, CurrencyCode::eur()), false), "\u2212€12.50");
    EXPECT_EQ(moneyText(base, true), hiddenAmountText(CurrencyCode::eur(), "en_US"));
    EXPECT_EQ(vatLineText({2100, base, Money(21000, CurrencyCode::eur())}, false),
              "21% of €1,000.00");
    EXPECT_EQ(vatLineText({750, base, Money(7500, CurrencyCode::eur())}, false),
              "7.5% of €1,000.00");
    // Hiding covers the base amount only; the rate stays readable.
    const std::string hidden = vatLineText({2100, base, base}, true);
    EXPECT_EQ(hidden, "21% of " + hiddenAmountText(CurrencyCode::eur(), "en_US"));
  }
  InterfaceScope spanish("es_ES", AppLanguage::spanish);
  EXPECT_EQ(vatLineText({750, base, Money(7500, CurrencyCode::eur())}, false),
            "7,5\u00A0% de " + formatted(base, "es_ES"));
}

}  // namespace
}  // namespace tax_texts_test
}  // namespace coffer
