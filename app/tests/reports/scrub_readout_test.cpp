/*
 * Builds one readout with a labelled and an unlabelled line, shows it, and checks its colours, the
 * alignment of its figures and that it lets the mouse through.
 */
#include "app/reports/scrub_readout.h"

#include <gtest/gtest.h>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "core/money/amount_text.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace scrub_readout_test {
namespace {

TEST(ScrubReadout, ALineWithoutALabelShowsOnlyItsAmountAtTheTrailingEdge) {
  const coffer::testing::InterfaceScope english("en_US", AppLanguage::english);
  ScrubReadout readout("March 2026",
                       {{"income", QStringLiteral("Income"), kit::ColorToken::positive,
                         Money(250000, CurrencyCode::eur())},
                        {"2026-03", std::nullopt, kit::ColorToken::inkSecondary,
                         Money(-12000, CurrencyCode::eur())}});
  // Shown before anything is measured, because the positions compared below exist only once the
  // layout has run.
  readout.show();
  EXPECT_EQ(readout.titleLabel()->text(), QStringLiteral("March 2026"));
  EXPECT_EQ(readout.titleLabel()->token(), kit::ColorToken::inkSecondary);
  ASSERT_EQ(readout.lineLabels().size(), 2u);
  ASSERT_NE(readout.lineLabels()[0], nullptr);
  EXPECT_EQ(readout.lineLabels()[0]->token(), kit::ColorToken::positive);
  // The missing label keeps its place as a null entry, so index 1 still means the second line in
  // both lineLabels() and figures(). Callers have to check for null.
  EXPECT_EQ(readout.lineLabels()[1], nullptr);
  // Both figures end at the same trailing edge, inside the 12-point padding.
  const auto right = [&](int i) {
    kit::AmountText* figure = readout.figures()[static_cast<std::size_t>(i)];
    return figure->mapTo(&readout, figure->rect().topRight()).x();
  };
  EXPECT_EQ(right(0), right(1));
  // The right edge of a QRect is its last pixel, left + width - 1, which is where the extra 1
  // comes from.
  EXPECT_EQ(right(1), readout.width() - 1 - ScrubReadout::kPadding);
  EXPECT_EQ(readout.figures()[1]->amountSize(), kit::AmountText::Size::small);
  EXPECT_TRUE(readout.testAttribute(Qt::WA_TransparentForMouseEvents));
}

}  // namespace
}  // namespace scrub_readout_test
}  // namespace coffer
