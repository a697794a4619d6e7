/*
 * Pins the wording of tax rules and category profiles, then checks that the rules card and the
 * prompt put those words on screen. The text functions take plain values and give back a string,
 * or nothing where the rules have nothing to say. The card turns that absence into a missing row.
 * Since the expected texts are compared in full, a changed space, dash or decimal sign fails here,
 * and each test sets its language first.
 */
#include "app/taxes/tax_texts.h"

#include <gtest/gtest.h>

#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/taxes/tax_rules_card.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace tax_texts_test {
namespace {

using testing::InterfaceScope;

Money euros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// Fixes what the sentences below have in common: quarterly periods and a rate of 2000, which reads
// as 20%. The remaining arguments are the parts a case varies.
TaxRules rules(TaxRules::Instalment instalment, std::optional<std::int64_t> deduction,
               std::optional<Money> cap, std::optional<std::int64_t> dueDay,
               std::int64_t monthsAfter) {
  return TaxRules(TaxRules::Period::quarterly, instalment, 2000, deduction, std::move(cap), dueDay,
                  monthsAfter);
}

TEST(TaxTexts, RulesReadAsSentences) {
  InterfaceScope scope("en_US", AppLanguage::english);
  using I = TaxRules::Instalment;
  EXPECT_EQ(periodText(TaxRules::Period::fourMonthly), "Every four months");
  EXPECT_EQ(periodText(TaxRules::Period::yearly), "Once a year");
  // The deduction of 700 has no effect on this text, which depends on the kind of instalment and
  // its rate.
  EXPECT_EQ(instalmentText(rules(I::none, 700, std::nullopt, std::nullopt, 1)), "None");
  EXPECT_EQ(instalmentText(rules(I::netSoFar, std::nullopt, std::nullopt, std::nullopt, 1)),
            "20% of the net income so far");
  EXPECT_EQ(instalmentText(rules(I::periodIncome, std::nullopt, std::nullopt, std::nullopt, 1)),
            "20% of each period\u2019s income");

  // A deduction shows only under netSoFar; a stored rate elsewhere is not shown.
  EXPECT_EQ(deductionText(rules(I::none, 700, std::nullopt, std::nullopt, 1), false), std::nullopt);
  EXPECT_EQ(deductionText(rules(I::periodIncome, 700, std::nullopt, std::nullopt, 1), false),
            std::nullopt);
  // A cap alone gives no sentence: without a deduction rate there is nothing for it to limit.
  EXPECT_EQ(deductionText(rules(I::netSoFar, std::nullopt, euros(5), std::nullopt, 1), false),
            std::nullopt);
  EXPECT_EQ(deductionText(rules(I::netSoFar, 700, std::nullopt, std::nullopt, 1), false),
            "7% of the net income so far");
  // Hundredths of a percent: 750 reads as 7.5%, and 700 above as 7% without a decimal.
  EXPECT_EQ(deductionText(rules(I::netSoFar, 750, euros(200000), std::nullopt, 1), false),
            "7.5% of the net income so far, up to €2,000.00 a year");
  // The cap keeps its own currency, and only the cap is hidden.
  EXPECT_EQ(
      deductionText(rules(I::netSoFar, 700, Money(200000, CurrencyCode("USD")), std::nullopt, 1),
                    false),
      "7% of the net income so far, up to $2,000.00 a year");
  // The last argument hides amounts. The digits of the cap become dots, while the currency sign
  // and the percentage stay readable.
  EXPECT_EQ(deductionText(rules(I::netSoFar, 700, euros(200000), std::nullopt, 1), true),
            "7% of the net income so far, up to €•••• a year");

  struct Due {
    std::int64_t monthsAfter;
    const char* text;
  };
  // Only 0 to 3 months have words of their own. Values outside that range, here 4 and -1, fall
  // back to the sentence for one month.
  for (const Due& c : {Due{0, "Day 20 of the period\u2019s last month"},
                       Due{1, "Day 20 of the month after the period"},
                       Due{2, "Day 20, two months after the period"},
                       Due{3, "Day 20, three months after the period"},
                       Due{4, "Day 20 of the month after the period"},
                       Due{-1, "Day 20 of the month after the period"}}) {
    EXPECT_EQ(dueText(rules(I::none, std::nullopt, std::nullopt, 20, c.monthsAfter)), c.text)
        << c.monthsAfter;
  }
  // Without a due day there is no sentence, even though the number of months is set.
  EXPECT_EQ(dueText(rules(I::none, std::nullopt, std::nullopt, std::nullopt, 0)), std::nullopt);
}

TEST(TaxTexts, ProfilesReadAsOneLine) {
  InterfaceScope scope("en_US", AppLanguage::english);
  const Uuid id = Uuid::random();
  struct Case {
    TaxProfile profile;
    bool income;
    const char* text;
  };
  // The numbers are the share that counts in whole percent, then VAT and withholding in hundredths
  // of a percent. A share of 0 reads "Left out" whatever the other two say. Withholding appears
  // only for income and only above zero, and a partial share is added for expenses. VAT is written
  // even at 0%: {99, 0, 0} gives "VAT 0% · 99% deductible".
  const Case cases[] = {
      {{id, 0, 2100, 1500}, true, "Left out"},
      {{id, 0, 2100, 0}, false, "Left out"},
      {{id, 100, 2100, 0}, true, "VAT 21%"},
      {{id, 100, 2100, 1500}, true, "VAT 21% \u00B7 15% withheld"},
      {{id, 100, 2100, 1500}, false, "VAT 21%"},
      {{id, 50, 2100, 0}, false, "VAT 21% \u00B7 50% deductible"},
      {{id, 99, 0, 0}, false, "VAT 0% \u00B7 99% deductible"},
      {{id, 100, 1050, 0}, false, "VAT 10.5%"},
  };
  for (const Case& c : cases) EXPECT_EQ(profileText(c.profile, c.income), c.text);
}

TEST(TaxTexts, SpanishWritesTheCommaAndItsOwnWords) {
  InterfaceScope scope("es_ES", AppLanguage::spanish);
  // Unlike English, Spanish sets a no-break space between number and percent sign.
  EXPECT_EQ(rateText(750), "7,5\u00A0%");
  EXPECT_EQ(profileText({Uuid::random(), 50, 2150, 0}, false),
            "IVA 21,5\u00A0% \u00B7 50\u00A0% deducible");
  EXPECT_EQ(dueText(TaxRules(TaxRules::Period::monthly, TaxRules::Instalment::none, 0, std::nullopt,
                             std::nullopt, 20, 1)),
            "Día 20 del mes siguiente al periodo");
}

TEST(TaxRulesCards, TheCardShowsARowOnlyForWhatTheRulesHave) {
  InterfaceScope scope("en_US", AppLanguage::english);
  // Declared before the card, so the counter outlives the callback that refers to it.
  int edits = 0;
  // A deduction of 700 and a cap are stored, but the instalment is "none", and no due day is set.
  // That leaves two rows: how often to file and the payment on account.
  TaxRulesCard bare(TaxRules(TaxRules::Period::monthly, TaxRules::Instalment::none, 0, 700,
                             euros(100), std::nullopt, 1),
                    false, [&] { ++edits; });
  ASSERT_EQ(bare.rows().size(), 2u);
  EXPECT_EQ(bare.value("How often you file")->text(), "Every month");
  EXPECT_EQ(bare.value("Payment on account")->text(), "None");
  // value() gives null for a row the card does not have, so a row that may be missing has to be
  // checked before its text is read.
  EXPECT_EQ(bare.value("Flat deduction"), nullptr);
  EXPECT_EQ(bare.value("When it is due"), nullptr);
  bare.editButton()->click();
  // The callback runs within click(), so no event loop is needed before the count is read.
  EXPECT_EQ(edits, 1);

  // Everything is set here, so all four rows appear. The true argument hides the amount of the
  // cap, and the edit callback is left empty because this card is not clicked.
  TaxRulesCard full(TaxRules(TaxRules::Period::quarterly, TaxRules::Instalment::netSoFar, 2000, 500,
                             euros(200000), 20, 1),
                    true, {});
  ASSERT_EQ(full.rows().size(), 4u);
  EXPECT_EQ(full.value("Payment on account")->text(), "20% of the net income so far");
  EXPECT_EQ(full.value("Flat deduction")->text(),
            "5% of the net income so far, up to €•••• a year");
  EXPECT_EQ(full.value("When it is due")->text(), "Day 20 of the month after the period");
}

TEST(TaxRulesCards, ThePromptAsksForTheRules) {
  InterfaceScope scope("en_US", AppLanguage::english);
  int writes = 0;
  TaxRulesPrompt prompt([&] { ++writes; });
  EXPECT_EQ(prompt.heading()->text(), "How do your taxes work?");
  EXPECT_TRUE(prompt.body()->wordWrap());
  prompt.writeButton()->click();
  EXPECT_EQ(writes, 1);
}

}  // namespace
}  // namespace tax_texts_test
}  // namespace coffer
