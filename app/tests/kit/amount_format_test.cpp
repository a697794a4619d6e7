/*
 * Checks that amounts and percentages from many parts of the app come out in the same form for a
 * given interface language, whatever the system locale. A table pairs a function producing a text
 * with the English and Spanish it must give, and one test runs the whole table under each pairing
 * of system and language. A second test pins the formatter's own options: hidden amounts, cutting
 * or rounding, the plus sign and the number of decimals.
 */
#include "app/kit/amount_format.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/accounts/account_draft.h"
#include "app/accounts/accounts_page_figures.h"
#include "app/assistant/assistant_phrasing.h"
#include "app/budget/month_cards.h"
#include "app/debts/debt_figures.h"
#include "app/kit/progress_bar.h"
#include "app/lists/payee_card.h"
#include "app/overview/overview_strip.h"
#include "app/overview/piece_chrome.h"
#include "app/overview/split_piece.h"
#include "app/receipts/product_texts.h"
#include "app/receipts/receipt_line_correcting.h"
#include "app/reports/analysis_vocabulary.h"
#include "app/reports/period_stats.h"
#include "app/taxes/tax_texts.h"
#include "core/investments/investment_texts.h"
#include "core/taxes/tax_texts.h"
#include "core/tests/support/interface_scope.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace amount_format_test {
namespace {

// Every road that shows, pre-fills or words an amount or a percentage, in
// each interface language on a British system, a Spanish one and "C" (no
// region), whose regions write both languages as the languages do: each
// road takes the system locale adjusted to the interface language, so one
// card never mixes "€4,095.57" with "€ 4095.57".
constexpr const char* kSystems[] = {"en_GB", "es_ES", "en_US_POSIX"};

const Money kAmount(409557, CurrencyCode::eur());
const Money kNegative(-1250, CurrencyCode::eur());

// One row of the table. The text is a function and not a ready string, because it has to be
// produced while the wanted system and language are in force.
struct Road {
  const char* name;
  std::function<std::string()> text;
  const char* english;
  const char* spanish;
};

std::string q(const QString& text) { return text.toStdString(); }

std::vector<Road> roads() {
  // One item with a total of 3.20 and no price of its own. The correcting fields fill the unit
  // price from the total, which is why both texts read 3.20.
  StagedReceiptLine::Part part{.id = Uuid::random(),
                               .rawText = "BREAD",
                               .quantityMilli = 1000,
                               .unitPrice = std::nullopt,
                               .lineTotal = Money(320, CurrencyCode::eur()),
                               .quantityUnit = std::nullopt};
  // The account and the receipt part are locals, so the functions below capture them by copy and
  // stay valid after this function returns.
  Account account = testing::makeAccount("Everyday", "EUR");
  account.openingBalance = kAmount;
  // The percentages come in on different scales. A whole value of 12 reads +12%, a tax rate of
  // 2100 is in hundredths and reads 21%, and a loan's rate of 52500 is in ten-thousandths and
  // reads 5.25%. Spanish puts a no-break space before the sign and leaves four-digit amounts
  // ungrouped. A negative amount carries the true minus sign, a negative percentage a plain
  // hyphen.
  return {
      {"the formatter", [] { return kit::amountText(kAmount); }, "€4,095.57", "4095,57\u00A0€"},
      {"a negative amount", [] { return kit::amountText(kNegative); }, "\u2212€12.50",
       "\u221212,50\u00A0€"},
      {"with its plus", [] { return kit::amountText(kAmount, true); }, "+€4,095.57",
       "+4095,57\u00A0€"},
      {"a field's text", [] { return kit::editableAmountText(kAmount); }, "4095.57", "4095,57"},
      {"a sentence of the accounts page", [] { return sentenceAmount(kAmount, false, true); },
       "+€4,095.57", "+4095,57\u00A0€"},
      {"an account's opening amount",
       [account] { return AccountDraft(account, false).openingText(); }, "4095.57", "4095,57"},
      {"a receipt item's amount and price",
       [part] {
         const auto fields = ReceiptLineCorrecting::opening(part);
         return fields.unitPriceText + " " + fields.totalText;
       },
       "3.20 3.20", "3,20 3,20"},
      {"the assistant's money", [] { return AssistantPhrasing{}.moneyText(kAmount); }, "€4,095.57",
       "4095,57\u00A0€"},
      {"a tax's money", [] { return moneyText(kAmount, false); }, "€4,095.57", "4095,57\u00A0€"},
      {"the percent form", [] { return kit::percentText(8650, {.fractionDigits = 1}); }, "86.5%",
       "86,5\u00A0%"},
      {"a whole percentage with its sign", [] { return kit::wholePercentText(-5, true); }, "-5%",
       "-5\u00A0%"},
      {"a progress bar", [] { return kit::progressPercentText(7712); }, "77%", "77\u00A0%"},
      {"a share of a split", [] { return q(SplitFigures::percentText(3712)); }, "37%", "37\u00A0%"},
      {"a difference pill", [] { return differencePercentText(12); }, "+12%", "+12\u00A0%"},
      {"the net worth's change",
       [] {
         // 5,000 is 12.5% of 40,000, and the text cuts it to 12 instead of rounding up. The result
         // is optional and is read directly because these figures do have a change.
         return *changePercentText(Money(40000, kAmount.currency), Money(5000, kAmount.currency));
       },
       "+12%", "+12\u00A0%"},
      {"a payee's price change", [] { return q(payee_cards::changeText(250)); }, "+2%",
       "+2\u00A0%"},
      {"what was kept",
       [] {
         // 20,000 came in and 15,000 went out, so 5,000 was kept, a quarter.
         return q(keptShareText(Money(20000, kAmount.currency), Money(15000, kAmount.currency)));
       },
       "You keep 25% of what came in", "Te quedas con el 25\u00A0% de lo que ha entrado"},
      {"the month's spending",
       [] {
         MonthGoingFigures figures;
         figures.toSpend = 100;
         figures.spentPercentage = 69;
         return monthGoingFooter(figures);
       },
       "Spent 69%", "Gastado 69\u00A0%"},
      {"a savings rate", [] { return q(PeriodStats::wholePercentText(86)); }, "86%", "86\u00A0%"},
      {"an analysis share", [] { return percentText(1234); }, "12.3%", "12,3\u00A0%"},
      {"a product's change", [] { return product_texts::changeText(-250); }, "-2.5%",
       "-2,5\u00A0%"},
      {"an investment's gain", [] { return gainPercentText(1250); }, "+12.5%", "+12,5\u00A0%"},
      {"the assistant's percentage", [] { return AssistantPhrasing{}.percentText(8650, false); },
       "86.5%", "86,5\u00A0%"},
      {"a tax rate", [] { return rateText(2100); }, "21%", "21\u00A0%"},
      {"a loan's rate", [] { return debtRateText(52500); }, "5.25%", "5,25\u00A0%"},
  };
}

TEST(AmountFormat, EveryRoadWritesTheInterfaceLanguagesFormWhateverTheSystem) {
  for (const char* system : kSystems) {
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::spanish}) {
      // Must be in place before a road is called, and ends with each turn, so no language leaks
      // into the next one.
      testing::InterfaceScope scope(system, language);
      for (const Road& road : roads()) {
        // The same row runs six times, so a failure names the road, the system and the language.
        SCOPED_TRACE(std::string(road.name) + " on " + system + " in " +
                     std::string(toText(language)));
        EXPECT_EQ(road.text(), language == AppLanguage::english ? road.english : road.spanish);
      }
    }
  }
}

TEST(AmountFormat, HiddenAmountsKeepOnlyTheCurrencyAndPercentagesCutOrRound) {
  testing::InterfaceScope scope("en_US", AppLanguage::english);
  // Four bullets stand for the figure whatever its length, so the text does not give away the size
  // of the amount.
  EXPECT_EQ(kit::shownAmountText(kAmount, true), "€\u2022\u2022\u2022\u2022");
  EXPECT_EQ(kit::shownAmountText(kAmount, false), "€4,095.57");
  // 8659 is 86.59%. By default the digits past those asked for are cut, giving 86.5; rounding has
  // to be asked for and gives 86.6.
  EXPECT_EQ(kit::percentText(8659, {.fractionDigits = 1}), "86.5%");
  EXPECT_EQ(kit::percentText(8659, {.fractionDigits = 1, .rounded = true}), "86.6%");
  // Zero takes no plus even when the sign is asked for.
  EXPECT_EQ(kit::percentText(0, {.explicitPlus = true}), "0%");
  // The second argument says how many decimals the value itself carries: 123456 with four is
  // 12.3456.
  EXPECT_EQ(kit::percentText(123456, 4, {.fractionDigits = 4}), "12.3456%");
  EXPECT_EQ(kit::wholePercentText(123456), "123,456%");
}

}  // namespace
}  // namespace amount_format_test
}  // namespace coffer
