/*
 * Runs the product list over a seeded ledger and checks its groups, captions, linking of past
 * items, overlapping loads and the sheets it opens. The view reads on the store's pool, so a test
 * waits for loading or linking to end before it looks at the rows. Holding the pool makes the
 * states in between visible. Products and purchases are written directly to the database, and the
 * view learns of them only through a load. The last test checks that the page and sheet registries
 * build the expected widgets.
 */
#include "app/lists/product_list_view.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QPointer>
#include <memory>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/hero_balance.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/lists/list_screen.h"
#include "app/model/coffer_store.h"
#include "app/navigation/place_pages.h"
#include "app/receipts/product_detail_view.h"
#include "app/receipts/product_list_rows.h"
#include "app/receipts/product_sheet.h"
#include "app/shell/hosted_views.h"
#include "app/shell/sheet_views.h"
#include "app/shell/window_place_pages.h"
#include "app/support/thread_handoff.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace product_list_view_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;

class ProductListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    // The purchases seeded later refer to this account and this category, so both must be stored
    // first.
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
    });
  }
  // The view has no parent and is deleted here, while the store it was built on still exists.
  // `view` turns null when its widget dies, so a test that has already deleted the view leaves
  // nothing to delete.
  void TearDown() override {
    delete view.data();
    publishLanguage(AppLanguage::system);
  }

  Uuid product(const std::string& name) {
    const Uuid id = Uuid::random();
    s.space.write([&](Connection& db) { testing::seedProduct(db, id, name); });
    return id;
  }
  // A transaction on `date` with one line of each product given.
  Uuid bought(CalendarDate date, std::vector<std::optional<Uuid>> products,
              std::int64_t total = 120) {
    // `total` is used for the transaction, negated, and again for each line: four eggs at 250 give
    // a transaction of -250 with four lines of 250. An empty entry in `products` makes a line
    // without a product.
    LedgerTransaction t = testing::makeCategorised(account.id, food.id, -total, date);
    return s.space.write([&](Connection& db) {
      testing::seedTransaction(db, t);
      for (const std::optional<Uuid>& one : products) {
        testing::seedReceiptLine(
            db, t.id, food.id,
            testing::SeedLine{
                .product = one, .text = "MILK", .quantityMilli = 1000, .total = total});
      }
      return t.id;
    });
  }
  // Model testers watch both row models from before the view is shown, and in fatal mode they
  // abort the run at the first broken model rule. The view is presented as a place, which is why
  // it has no Done button.
  ProductListView* make() {
    view = new ProductListView(s.store);
    view->resize(600, 700);
    kit::setScreenPresentation(view, kit::ScreenPresentation::place);
    testers.push_back(std::make_unique<QAbstractItemModelTester>(
        view->boughtRows()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal));
    testers.push_back(std::make_unique<QAbstractItemModelTester>(
        view->notBoughtRows()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal));
    view->show();
    return view;
  }
  void waitLoaded() {
    // Loading also ends when there is no space to read, so this does not wait for rows as such.
    ASSERT_TRUE(spinUntil([&] { return !view->isLoading(); }));
  }
  static std::vector<std::string> titles(const ProductListRows* rows) {
    std::vector<std::string> out;
    for (const ProductListRows::Row& row : rows->rows()) out.push_back(row.title.toStdString());
    return out;
  }

  StoreSpace s;
  Account account = testing::makeAccount("Checking");
  Category food = testing::makeCategory("Food");
  QPointer<ProductListView> view;
  std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_F(ProductListViewTest, AnEmptySpaceShowsTheEmptyStateAndTheLinkingSectionOnly) {
  {
    // With the pool held, the first load cannot end, so the loading state stays on screen to be
    // checked. The empty state must wait, as it is not yet known whether there are products. The
    // end of the block lets the load run.
    testing::PoolHold hold(s.store.pool());
    make();
    EXPECT_TRUE(view->loadingIndicator()->isVisibleTo(view));
    EXPECT_FALSE(view->emptyState()->isVisibleTo(view));
    EXPECT_TRUE(view->linkButton()->isVisibleTo(view));
  }
  waitLoaded();
  EXPECT_FALSE(view->loadingIndicator()->isVisibleTo(view));
  EXPECT_TRUE(view->emptyState()->isVisibleTo(view));
  EXPECT_EQ(view->emptyState()->titleLabel()->text(), QStringLiteral("No products yet."));
  EXPECT_FALSE(view->boughtSection()->isVisibleTo(view));
  EXPECT_FALSE(view->notBoughtSection()->isVisibleTo(view));
  EXPECT_TRUE(view->linkButton()->isVisibleTo(view));
  EXPECT_TRUE(view->linkButton()->isEnabled());
  EXPECT_FALSE(view->linkResultText()->isVisibleTo(view));
  // A place has no Done button; New product stands over the page.
  EXPECT_EQ(view->doneButton(), nullptr);
  EXPECT_TRUE(view->newButton()->isVisibleTo(view));
}

TEST_F(ProductListViewTest, TheGroupsFollowTheSummariesAndTheRowsSayHowOftenAndWhen) {
  const Uuid milk = product("milk"), bread = product("Bread"), eggs = product("Eggs");
  product("Zucchini");
  product("Apricot");
  const Uuid binned = product("Binned");
  bought({2026, 3, 15}, {milk});
  bought({2026, 3, 15}, {bread});
  bought({2025, 11, 2}, {eggs, eggs, eggs, eggs}, 250);
  // The purchase is marked as deleted just below, so it must not count: Binned is listed among the
  // products not bought.
  const Uuid trashed = bought({2026, 3, 1}, {binned});
  s.space.write([&](Connection& db) {
    db.exec("UPDATE ledgerTransaction SET deletedAt = updatedAt WHERE id = '" +
            trashed.uuidString() + "'");
  });
  make();
  waitLoaded();
  // The latest purchase comes first. Bread and milk share Mar 15 and are sorted by name without
  // regard to case; Eggs come last despite their four lines, being from November.
  EXPECT_EQ(titles(view->boughtRows()), (std::vector<std::string>{"Bread", "milk", "Eggs"}));
  EXPECT_EQ(titles(view->notBoughtRows()),
            (std::vector<std::string>{"Apricot", "Binned", "Zucchini"}));
  const ProductListRows::Row& bread_ = view->boughtRows()->rows()[0];
  EXPECT_EQ(bread_.caption, QStringLiteral("Once, last on Mar 15"));
  EXPECT_EQ(bread_.figure, QStringLiteral("€1.20"));
  // Four lines in one transaction count as four times. The 2025 date carries its year, while the
  // 2026 one above does not.
  EXPECT_EQ(view->boughtRows()->rows()[2].caption, QStringLiteral("4 times, last on Nov 02, 2025"));
  EXPECT_FALSE(view->emptyState()->isVisibleTo(view));
  EXPECT_TRUE(view->boughtSection()->isVisibleTo(view));
  EXPECT_TRUE(view->notBoughtSection()->isVisibleTo(view));
}

TEST_F(ProductListViewTest, LinkingTellsTheCountOrNothingToLinkAndMovesProductsUnderBought) {
  const Uuid milk = product("Milk");
  make();
  waitLoaded();
  EXPECT_EQ(titles(view->notBoughtRows()), (std::vector<std::string>{"Milk"}));
  EXPECT_FALSE(view->boughtSection()->isVisibleTo(view));

  LedgerTransaction t = testing::makeCategorised(account.id, food.id, -120, {2026, 3, 2});
  // The twelve lines have a text but no product. "MILK" must find the product "Milk" whatever the
  // case, so one run links all twelve.
  s.space.write([&](Connection& db) {
    testing::seedTransaction(db, t);
    for (int i = 0; i < 12; ++i)
      testing::seedReceiptLine(
          db, t.id, food.id, testing::SeedLine{.text = "MILK", .quantityMilli = 1000, .total = 10});
  });
  view->linkPastItems();
  ASSERT_TRUE(spinUntil([&] { return view->linkResult().has_value(); }));
  EXPECT_EQ(*view->linkResult(), 12);
  // The count can arrive before the list has been read again, so the rows are awaited separately.
  ASSERT_TRUE(spinUntil([&] { return !view->boughtRows()->rows().empty(); }));
  EXPECT_EQ(view->boughtRows()->rows()[0].key, milk.uuidString());
  EXPECT_TRUE(view->linkResultText()->isVisibleTo(view));
  EXPECT_EQ(view->linkResultText()->text(), QStringLiteral("Items linked: 12"));
  // Milk was the only product, so its move to the other group leaves this one empty and hidden.
  EXPECT_FALSE(view->notBoughtSection()->isVisibleTo(view));

  view->linkPastItems();
  // Zero is a result with a text of its own. An empty optional does not equal 0, so the wait
  // cannot end before the second run has reported.
  ASSERT_TRUE(spinUntil([&] { return view->linkResult() == 0; }));
  EXPECT_EQ(view->linkResultText()->text(),
            QStringLiteral("Every saved item already has its product."));
}

TEST_F(ProductListViewTest, AFailedLinkingRunIsNotToldAsNothingToLink) {
  make();
  waitLoaded();
  bought({2026, 3, 2}, {std::nullopt});
  // The table is renamed after the first load, so the list loads normally and only the linking run
  // meets the error.
  s.space.write([](Connection& db) { db.exec("ALTER TABLE product RENAME TO productAway"); });
  view->linkPastItems();
  // A failed run gives no count, so the end of linking is the only thing to wait for. The count
  // stays empty instead of 0, which would read as nothing left to link.
  ASSERT_TRUE(spinUntil([&] { return !view->isLinking(); }));
  EXPECT_FALSE(view->linkResult().has_value());
  EXPECT_FALSE(view->linkResultText()->isVisibleTo(view));
  EXPECT_TRUE(s.store.writeFailure());
}

TEST_F(ProductListViewTest, WithoutASpaceTheListEndsEmptyAndLinkingShowsNoCount) {
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  // Built by hand because `make()` always uses the fixture's store.
  view = new ProductListView(closed);
  view->show();
  waitLoaded();
  EXPECT_TRUE(view->emptyState()->isVisibleTo(view));
  view->linkPastItems();
  ASSERT_TRUE(spinUntil([&] { return !view->isLinking(); }));
  EXPECT_FALSE(view->linkResultText()->isVisibleTo(view));
  // `closed` is destroyed when this body ends, before the fixture's clean-up runs, so the view has
  // to be deleted here.
  delete view.data();
}

TEST_F(ProductListViewTest, AnOlderLoadEndingLateDoesNotReplaceANewerList) {
  product("Milk");
  make();
  waitLoaded();
  {
    // The hold keeps the older load from finishing while it is being started; it is released
    // before Bread is added.
    testing::PoolHold hold(s.store.pool());
    view->load();  // reads Milk only, once released
  }
  // Both loads are queued; the second, newer one sees Bread too.
  product("Bread");
  view->load();
  ASSERT_TRUE(spinUntil([&] { return view->products().size() == 2; }));
  // The newer list is already in place. Draining the pool and the events gives an older answer its
  // chance to arrive, and the size must still be 2 afterwards.
  waitForPool(s.store.pool());
  QCoreApplication::processEvents();
  EXPECT_EQ(view->products().size(), 2u);
}

TEST_F(ProductListViewTest, ARowOpensItsDetailAndANewProductSavedThereIsListedOnClose) {
  const Uuid milk = product("Milk");
  make();
  waitLoaded();
  kit::SheetHost* host = view->open(view->products()[0]);
  auto* detail = qobject_cast<ProductDetailView*>(host->content());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->product().id, milk);
  EXPECT_FALSE(detail->isNew());
  // Closes the first detail before the sheet for the new product is opened.
  host->reject();

  host = view->makeProduct();
  detail = qobject_cast<ProductDetailView*>(host->content());
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(detail->isNew());
  EXPECT_TRUE(detail->product().name.empty());
  detail->nameField()->setText(QStringLiteral("Bread"));
  detail->saveButton()->click();
  // The test never calls `load()` after saving; the view has to refresh by itself.
  ASSERT_TRUE(spinUntil([&] { return view->products().size() == 2; }));
  EXPECT_EQ(titles(view->notBoughtRows()), (std::vector<std::string>{"Bread", "Milk"}));
}

TEST_F(ProductListViewTest, TheProductsPlaceAndBothLibrarySheetsAreReached) {
  PlacePages pages;
  windowPlacePages(pages, {});
  // Pages come without a parent here, so the test owns them. Only the store is supplied, and the
  // products page must be built without the other objects.
  std::unique_ptr<QWidget> place(
      pages.content(Destination::products, PageObjects{&s.store, nullptr, nullptr}));
  EXPECT_NE(qobject_cast<ProductListView*>(place.get()), nullptr);

  SheetViews views;
  addHostedViews(views);
  // No product is stored under this id, and the sheet must be built all the same.
  const Uuid id = Uuid::random();
  const WindowObjects objects{.store = &s.store};
  std::unique_ptr<QWidget> list(views.build({.kind = SheetKind::productList,
                                             .item = CategorySheet{CategorySheet::Kind::products},
                                             .objects = objects}));
  EXPECT_NE(qobject_cast<ProductListView*>(list.get()), nullptr);
  std::unique_ptr<QWidget> sheet(views.build(
      {.kind = SheetKind::product, .item = CategorySheet::product(id), .objects = objects}));
  EXPECT_NE(qobject_cast<ProductSheet*>(sheet.get()), nullptr);
}

}  // namespace
}  // namespace product_list_view_test
}  // namespace coffer
