/*
 * Checks the row that offers a matched product for a receipt line: which words and symbol it
 * shows, and what its two buttons do. The first test builds one row per table entry, with and
 * without the symbol, and reads its labels and layout. The second presses the buttons in three
 * ways and counts the callbacks. The expected texts are English, so the fixture publishes that
 * language before a row is built.
 */
#include "app/receipts/product_proposal_row.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QTest>

#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "core/support/app_language.h"

namespace coffer {
namespace product_proposal_row_test {
namespace {

class ProductProposalRowTest : public ::testing::Test {
 protected:
  // TearDown publishes the system setting again, so the English choice does not carry over into
  // tests that run later in the same process.
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override { publishLanguage(AppLanguage::system); }
};

TEST_F(ProductProposalRowTest, ASimilarMatchAsksAndEveryOtherTierStates) {
  struct Case {
    ProductMatchTier tier;
    std::string name;
    const char* text;
    const char* symbol;
  };
  const Case cases[] = {
      {ProductMatchTier::alias, "Milk", "Looks like Milk", "checkmark.circle"},
      {ProductMatchTier::name, "Milk", "Looks like Milk", "checkmark.circle"},
      {ProductMatchTier::normalized, "Milk", "Looks like Milk", "checkmark.circle"},
      {ProductMatchTier::similar, "Milk", "Same as \u201cMilk\u201d?", "questionmark.circle"},
      // An empty name keeps the words around it; braces in a name stay text.
      {ProductMatchTier::name, "", "Looks like ", "checkmark.circle"},
      {ProductMatchTier::similar, "", "Same as \u201c\u201d?", "questionmark.circle"},
      {ProductMatchTier::similar, "Tea {x} 'n'", "Same as \u201cTea {x} 'n'\u201d?",
       "questionmark.circle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (const bool glyph : {true, false}) {
      // Both actions are left empty, because this test only reads the row and presses nothing.
      ProductProposalRow row(ProductMatch{Uuid::random(), c.tier}, c.name, {}, {}, glyph);
      EXPECT_EQ(row.offer()->text().toStdString(), c.text);
      EXPECT_EQ(row.useButton()->text(), QStringLiteral("Use"));
      EXPECT_EQ(row.noButton()->text(), QStringLiteral("No"));
      // The cast is unchecked, so the row's layout has to be a QHBoxLayout; item 0 is then its
      // leading widget.
      auto* line = static_cast<QHBoxLayout*>(row.layout());
      if (glyph) {
        ASSERT_NE(row.glyph(), nullptr);
        EXPECT_EQ(row.glyph()->symbol(), c.symbol);
        EXPECT_EQ(row.glyph()->token(), kit::ColorToken::gold);
        EXPECT_EQ(line->itemAt(0)->widget(), row.glyph());
      } else {
        // Without the symbol the row starts with the text.
        EXPECT_EQ(row.glyph(), nullptr);
        EXPECT_EQ(line->itemAt(0)->widget(), row.offer());
      }
    }
  }
}

TEST_F(ProductProposalRowTest, EachPressCallsItsActionOnceAndTheRowStaysAsItWas) {
  int accepted = 0, declined = 0;
  ProductProposalRow row(
      ProductMatch{Uuid::random(), ProductMatchTier::similar}, "Milk", [&] { ++accepted; },
      [&] { ++declined; }, true);
  // A widget reports isVisible() only once its window is shown, and the check on the "No" button
  // at the end depends on that.
  row.show();
  row.useButton()->click();
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(declined, 0);
  QTest::mouseClick(row.noButton(), Qt::LeftButton);
  // Return has to activate the button as a click does: one from click() and one from this key make
  // accepted 2, while declined stays at 1.
  QTest::keyClick(row.useButton(), Qt::Key_Return);
  EXPECT_EQ(accepted, 2);
  EXPECT_EQ(declined, 1);
  // After three presses the row still asks its question with both buttons in place; taking the row
  // away is left to whoever owns it.
  EXPECT_EQ(row.offer()->text(), QStringLiteral("Same as \u201cMilk\u201d?"));
  EXPECT_TRUE(row.useButton()->isEnabled());
  EXPECT_TRUE(row.noButton()->isVisible());
  EXPECT_EQ(row.useButton()->focusPolicy(), Qt::StrongFocus);
}

}  // namespace
}  // namespace product_proposal_row_test
}  // namespace coffer
