/*
 * Checks the product part of the reports page: its empty state, its list of products by spending,
 * and the two sheets it opens. seed() writes products with rising numbers of purchases and then
 * loads the store and the reports model, in that order, because the section reads its products
 * from the model. Sections are built only after seeding, so they are tested on loaded data.
 */
#include "app/analysis/reports_product_section.h"

#include <gtest/gtest.h>

#include "app/analysis/analysis_view.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/theme.h"
#include "app/navigation/navigator.h"
#include "app/receipts/product_detail_view.h"
#include "app/reports/reports_model.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace reports_product_section_test {
namespace {

using testing::spinUntil;
using testing::waitFor;

// March 2026 with `count` products, product i bought i + 1 times.
class ProductSection : public ::testing::Test {
 protected:
  // Both count and price grow with i. Product 0 is bought once for 1.00, while product 11 is
  // bought 12 times for 12.00 each, 144.00 in all, so the order by spending has no ties. Purchases
  // fall on successive days from 2 March, which keeps the dates inside the month for counts up to
  // 30.
  void seed(int count) {
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      for (int i = 0; i < count; ++i) {
        const Uuid product = Uuid::random();
        testing::seedProduct(db, product, "Product " + std::to_string(i));
        for (int k = 0; k <= i; ++k) {
          const LedgerTransaction bought =
              testing::makeCategorised(account.id, food.id, -100 * (i + 1), {2026, 3, 2 + k});
          testing::seedTransaction(db, bought);
          // The receipt line carries the product and repeats the price as a positive total, while
          // its transaction holds the same amount as a negative one.
          testing::seedReceiptLine(
              db, bought.id, food.id,
              {.product = product, .text = "ITEM", .quantityMilli = 1000, .total = 100 * (i + 1)});
        }
      }
    });
    waitFor(s.store.reload());
    waitFor(model.load());
  }

  testing::InterfaceScope english{"en_US", AppLanguage::english};
  kit::ThemeController theme;
  testing::StoreSpace s;
  Navigator navigator;
  // Built from s.store, so it has to stay below s: members are initialised in the order of their
  // declaration.
  ReportsModel model{s.store};
  Account account = testing::makeAccount("Everyday");
  Category food = testing::makeCategory("Food");
};

TEST_F(ProductSection, WithoutProductsOnlyTheNoteAndTheProductListAreOffered) {
  seed(0);
  ReportsProductSection section(s.store, navigator, model);
  ASSERT_NE(section.emptyNote(), nullptr);
  EXPECT_EQ(section.emptyNote()->text(),
            "Scan a receipt and each item appears here as a product, with its price over time.");
  EXPECT_TRUE(section.rows().empty());
  EXPECT_FALSE(section.analyzeButton()->isVisibleTo(&section));
  EXPECT_TRUE(section.productListButton()->isVisibleTo(&section));
  // The list is a place of its own, so the click changes the navigator's destination and opens no
  // sheet.
  section.productListButton()->click();
  EXPECT_EQ(navigator.destination(), Destination::products);
}

TEST_F(ProductSection, ListsTheEightLargestWithTheirPurchasesAndOpensTheirSheets) {
  seed(12);
  ASSERT_EQ(model.products().size(), 12u);
  QWidget window;
  // The window owns the section as its child, so the test must not delete it.
  auto* section =
      new ReportsProductSection(s.store, navigator, model, kit::Density::comfortable, &window);
  window.show();
  // The model holds all twelve products; the limit of eight is the section's own.
  ASSERT_EQ(section->rows().size(), 8u);
  EXPECT_EQ(section->emptyNote(), nullptr);
  // Largest spending first: product 11, bought 12 times.
  EXPECT_EQ(section->rows()[0]->accessibleName(), "Product 11, Bought 12 times");
  EXPECT_GE(section->rows()[0]->minimumHeight(), 61);
  EXPECT_EQ(ReportsProductSection::purchasesText(1), "Bought once");
  EXPECT_EQ(ReportsProductSection::purchasesText(2), "Bought 2 times");

  section->rows()[0]->click();
  ASSERT_NE(section->productSheet(), nullptr);
  auto* detail = section->productSheet()->findChild<ProductDetailView*>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->product().name, "Product 11");
  EXPECT_FALSE(detail->isNew());

  ASSERT_TRUE(section->analyzeButton()->isVisibleTo(section));
  section->analyzeButton()->click();
  ASSERT_NE(section->analysisSheet(), nullptr);
  auto* analysis = section->analysisSheet()->findChild<AnalysisView*>();
  ASSERT_NE(analysis, nullptr);
  // A reference into the open sheet's view, so the sheet has to stay open until the last check.
  const AnalysisModel& asked = analysis->model();
  EXPECT_EQ(asked.universe(), StatisticsUniverse::lines);
  EXPECT_EQ(asked.dimension(), GroupDimension::product);
  EXPECT_EQ(asked.statistic(), GroupStatistic::total);
  // The filter must equal a bare March period: any further condition carried into the Analyze
  // screen would make the comparison fail.
  TransactionFilter period;
  period.dates = DateWindow::between(CalendarDate{2026, 3, 1}, CalendarDate{2026, 3, 31});
  EXPECT_EQ(asked.filter(), period);
  // The Analyze screen answers with every product, also those not listed.
  ASSERT_TRUE(spinUntil([&] { return asked.rows().size() >= 12; }));
}

}  // namespace
}  // namespace reports_product_section_test
}  // namespace coffer
