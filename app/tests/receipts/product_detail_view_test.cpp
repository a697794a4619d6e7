/*
 * Runs the product detail sheet against a seeded ledger, from loading and editing through price
 * history, shops and printed names to its links and deletion. The fixture writes an account, a
 * category and two payees and loads them into the store before a view opens. A test then saves its
 * products and purchases, opens the view in a sheet host and waits, since loading and saving
 * finish later on the event loop. The host pointer is shared state: tests read it to learn whether
 * the sheet closed, and it must be deleted before it is reused within a test that compares several
 * views.
 */
#include "app/receipts/product_detail_view.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QChartView>
#include <QLineEdit>
#include <QPointer>
#include <memory>
#include <vector>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/amount_text.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/hero_balance.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/receipts/delete_product_sheet.h"
#include "app/receipts/product_list_rows.h"
#include "app/receipts/product_printed_name_editor.h"
#include "app/receipts/product_sheet.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace product_detail_view_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

// The texts of every label shown inside `root`, in order.
std::vector<std::string> shownTexts(const QWidget* root, const QWidget* within) {
  // The search goes through all descendants, and visibility is judged up to `within`, so a label
  // under a hidden section between the two does not count as shown.
  std::vector<std::string> texts;
  for (const QLabel* label : root->findChildren<QLabel*>()) {
    if (label->isVisibleTo(within) && !label->text().isEmpty())
      texts.push_back(label->text().toStdString());
  }
  return texts;
}
// The whole text of a label must be equal; a part of it is not enough.
bool shows(const QWidget* root, const QWidget* within, const std::string& text) {
  const auto texts = shownTexts(root, within);
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class ProductDetailViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    // The rows must be in the database before loadReferenceData runs, or the store would not know
    // the payees whose names the shop rows show.
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedPayee(db, shop);
      testing::seedPayee(db, market);
    });
    waitFor(s.store.loadReferenceData(s.environment));
    window.resize(800, 900);
    window.show();
  }
  void TearDown() override {
    // The host is deleted while the store and the navigator that its view was given still exist.
    if (host) delete host.data();
    publishLanguage(AppLanguage::system);
  }

  // Saves straight through the repository, without the view, so the product is already stored when
  // a view opens on it.
  Product product(const std::string& name, std::optional<PackageUnit> unit = std::nullopt,
                  std::optional<std::int64_t> size = std::nullopt) {
    Product made{.id = Uuid::random(), .name = name, .packageSizeMilli = size, .packageUnit = unit};
    s.environment.products->saveProduct(made);
    return made;
  }
  // Records one purchase as a transaction with one receipt line. The total is given as a positive
  // number of cents and booked negative as spending; the quantity is in thousandths, so 1250 means
  // 1.25. The currency reaches the receipt line alone, which is how a test mixes currencies.
  void bought(const Product& p, CalendarDate date, std::int64_t total, std::int64_t quantity,
              std::optional<Uuid> payee, std::optional<std::string> unit = std::nullopt,
              std::string currency = "EUR") {
    LedgerTransaction t = testing::makeCategorised(account.id, food.id, -total, date);
    t.payeeID = payee;
    s.space.write([&](Connection& db) {
      testing::seedTransaction(db, t);
      testing::seedReceiptLine(db, t.id, food.id,
                               testing::SeedLine{.product = p.id,
                                                 .text = "MILK",
                                                 .quantityMilli = quantity,
                                                 .unit = unit,
                                                 .total = total,
                                                 .currency = currency});
    });
  }
  // Returns while the load may still be running, so a test can look at the loading state; use
  // loaded() for a filled view. `hidden` is handed to the host before it is presented, so the
  // amounts are masked from the start.
  ProductDetailView* open(const Product& p, bool isNew = false, bool hidden = false,
                          std::vector<Product> catalogue = {}) {
    auto* view = new ProductDetailView(s.store, std::move(catalogue), isNew, p, &navigator);
    host = new kit::SheetHost(view, &window);
    host->sheetChromeForwarding(hidden);
    host->present();
    // Fatal mode stops the run as soon as the list of printed names breaks the rules of an item
    // model. Opening another view replaces the tester.
    tester = std::make_unique<QAbstractItemModelTester>(
        view->nameRows()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    return view;
  }
  ProductDetailView* loaded(const Product& p, bool hidden = false) {
    ProductDetailView* view = open(p, false, hidden);
    EXPECT_TRUE(spinUntil([&] { return !view->isLoading(); }));
    // Rows added to a shown form are shown by a queued call.
    QCoreApplication::processEvents();
    return view;
  }
  // False both when the host is hidden and when it has been deleted, because the QPointer is null
  // by then.
  bool hostOpen() const { return host && host->isVisible(); }

  // Members are destroyed in reverse order, so the window goes before the navigator and the store.
  StoreSpace s;
  Account account = testing::makeAccount("Checking");
  Category food = testing::makeCategory("Food");
  Payee shop{.id = Uuid::random(), .name = "Corner shop"};
  Payee market{.id = Uuid::random(), .name = "Market"};
  Navigator navigator;
  QWidget window;
  QPointer<kit::SheetHost> host;
  std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ProductDetailViewTest, WhileLoadingOnlyTheProgressShowsThenAnUnboughtProductsSections) {
  const Product milk = product("Milk");
  ProductDetailView* view = nullptr;
  {
    // While the store's pool is held the load cannot finish, which makes the loading state certain
    // instead of a matter of timing. The hold ends with this block, and the wait below can then
    // succeed.
    testing::PoolHold hold(s.store.pool());
    view = open(milk);
    EXPECT_TRUE(view->loadingIndicator()->isVisibleTo(view));
    EXPECT_FALSE(view->nameField()->isVisibleTo(view));
  }
  ASSERT_TRUE(spinUntil([&] { return !view->isLoading(); }));
  EXPECT_FALSE(view->loadingIndicator()->isVisibleTo(view));
  EXPECT_EQ(view->stack()->title(), QStringLiteral("Milk"));
  EXPECT_EQ(view->cancelButton()->text(), QStringLiteral("Close"));
  EXPECT_TRUE(view->nameField()->isVisibleTo(view));
  EXPECT_TRUE(view->nothingSection()->isVisibleTo(view));
  EXPECT_FALSE(view->costSection()->isVisibleTo(view));
  EXPECT_FALSE(view->shopsSection()->isVisibleTo(view));
  EXPECT_TRUE(view->linksSection()->isVisibleTo(view));
  EXPECT_TRUE(view->namesSection()->isVisibleTo(view));
  EXPECT_TRUE(view->deleteSection()->isVisibleTo(view));
  // Comparing the first 20 characters is enough to tell this footer from the one shown once names
  // exist.
  EXPECT_EQ(view->namesFooter()->text().left(20), QStringLiteral("Learned from the rec"));
  // Priced by "Not stated": no size field and no caption.
  EXPECT_FALSE(view->sizeField()->isVisibleTo(view));
  EXPECT_FALSE(view->sizeCaption()->isVisibleTo(view));
}

TEST_F(ProductDetailViewTest, ANewProductShowsOnlyItsProductSectionAndCancel) {
  // The product was never saved; the flag, not a lookup in the store, makes it new.
  ProductDetailView* view = open(Product{.id = Uuid::random()}, true);
  ASSERT_TRUE(spinUntil([&] { return !view->isLoading(); }));
  EXPECT_EQ(view->stack()->title(), QStringLiteral("New product"));
  EXPECT_EQ(view->cancelButton()->text(), QStringLiteral("Cancel"));
  // A product that is not stored yet has no purchases, printed names or links to show and nothing
  // to delete, so these sections stay hidden even after loading ends.
  for (kit::FormSection* section :
       {view->nothingSection(), view->costSection(), view->shopsSection(), view->linksSection(),
        view->namesSection(), view->deleteSection()})
    EXPECT_FALSE(section->isVisibleTo(view));
}

TEST_F(ProductDetailViewTest, ABlankNameIsRefusedWithANoteThatTypingHides) {
  ProductDetailView* view = open(Product{.id = Uuid::random()}, true);
  ASSERT_TRUE(spinUntil([&] { return !view->isLoading(); }));
  view->nameField()->setText(QStringLiteral("  \n "));
  view->saveButton()->click();
  ASSERT_TRUE(view->missing());
  // The count grows with each refused press, so a second press on the same blank name can be told
  // from the first.
  EXPECT_EQ(view->missing()->press, 1);
  EXPECT_TRUE(view->nameNote()->isVisibleTo(view));
  EXPECT_EQ(view->nameNote()->message(), QStringLiteral("Give it a name."));
  view->saveButton()->click();
  EXPECT_EQ(view->missing()->press, 2);
  // The refusal comes before the store is asked to write anything.
  EXPECT_TRUE(s.environment.products->products().empty());
  view->nameField()->setText(QStringLiteral("B"));
  EXPECT_FALSE(view->nameNote()->isVisibleTo(view));
  EXPECT_TRUE(hostOpen());
}

TEST_F(ProductDetailViewTest, SaveStoresTheEditsAndClosesAndARefusalKeepsItOpen) {
  const Product milk = product("Milk");
  product("Bread");
  ProductDetailView* view = loaded(milk);
  // Without a unit the view shows no size field, so the unit is set before the size.
  view->setPackageUnit(PackageUnit::litre);
  view->sizeField()->setText(QStringLiteral("1,5"));
  // In Qt setText() does not emit textEdited, which stands for typing by the user, so the test
  // emits it by hand.
  emit view->sizeField()->textEdited(view->sizeField()->text());
  view->nameField()->setText(QStringLiteral("bread"));
  EXPECT_EQ(view->stack()->title(), QStringLiteral("bread"));
  // "bread" clashes with the stored "Bread", so this save has to fail and leave the sheet open for
  // a correction.
  view->saveButton()->click();
  // A name another product holds, ignoring case, is refused by the store.
  ASSERT_TRUE(spinUntil([&] { return s.store.writeFailure().has_value(); }));
  EXPECT_TRUE(hostOpen());
  view->nameField()->setText(QStringLiteral(" Whole milk "));
  view->saveButton()->click();
  ASSERT_TRUE(spinUntil([&] { return !hostOpen(); }));
  // Read back from the repository, so the values are what was written and not what the fields
  // hold. The comma in "1,5" is taken as the decimal sign even in English, giving 1500
  // thousandths, and the blanks around the name are gone.
  const std::vector<Product> stored = s.environment.products->products();
  const auto found =
      std::find_if(stored.begin(), stored.end(), [&](const Product& p) { return p.id == milk.id; });
  ASSERT_NE(found, stored.end());
  EXPECT_EQ(found->name, "Whole milk");
  EXPECT_EQ(found->packageSizeMilli, 1500);
  EXPECT_EQ(found->packageUnit, PackageUnit::litre);
}

TEST_F(ProductDetailViewTest, TheSizeRowFollowsTheUnitAndHowItWasBought) {
  struct Case {
    std::optional<PackageUnit> unit;
    std::optional<std::string> boughtIn;
    std::int64_t quantity;
    bool field;
    const char* caption;
  };
  // A purchase counts as weighed or poured when its line names the unit, as with 2 litres, or when
  // the quantity is not whole, as with 1.25 and no unit. The size field is then not needed. A
  // whole 2 without a unit means two packages, and their size is needed to compare prices.
  const Case cases[] = {
      {PackageUnit::kilogram, "kilogram", 1250, false,
       "Sold by weight, so each price is per kilo, with what you paid beside it."},
      {PackageUnit::kilogram, std::nullopt, 1250, false,
       "Sold by weight, so each price is per kilo, with what you paid beside it."},
      {PackageUnit::litre, "litre", 2000, false,
       "Sold by volume, so each price is per liter, with what you paid beside it."},
      {PackageUnit::kilogram, std::nullopt, 2000, true, "Add the size to compare prices per kilo."},
      {PackageUnit::unit, std::nullopt, 2000, true, "Add the size to compare prices per unit."},
  };
  for (const Case& c : cases) {
    // The index in the array gives the names P0 to P4, because the store refuses a name that is
    // already taken.
    const Product p = product("P" + std::to_string(&c - cases), c.unit);
    bought(p, {2026, 3, 2}, 300, c.quantity, shop.id, c.boughtIn);
    ProductDetailView* view = loaded(p);
    EXPECT_EQ(view->sizeField()->isVisibleTo(view), c.field) << c.caption;
    EXPECT_TRUE(view->sizeCaption()->isVisibleTo(view));
    EXPECT_EQ(view->sizeCaption()->text().toStdString(), c.caption);
    // Each round opens its own host, so the last one is removed before the pointer is overwritten.
    delete host.data();
  }
}

TEST_F(ProductDetailViewTest, OnePurchaseTellsNoTrendAndOneShopWithoutALowestPrice) {
  const Product milk = product("Milk");
  bought(milk, {2026, 3, 2}, 120, 1000, shop.id);
  ProductDetailView* view = loaded(milk);
  EXPECT_TRUE(view->costSection()->isVisibleTo(view));
  EXPECT_TRUE(view->shopsSection()->isVisibleTo(view));
  EXPECT_EQ(view->shopsSection()->header()->text(), QStringLiteral("Where it was bought"));
  EXPECT_TRUE(shows(view->costRows(), view,
                    "Bought once, so no trend yet. One more purchase will show it."));
  // A single price makes no line, so there is no chart either.
  EXPECT_EQ(view->costRows()->findChild<QChartView*>(), nullptr);
  EXPECT_TRUE(shows(view->shopRows(), view, "Corner shop"));
  EXPECT_TRUE(shows(view->shopRows(), view, "Once"));
  EXPECT_TRUE(
      shows(view->shopRows(), view, "Only one shop so far. Buy it elsewhere to compare prices."));
  // Searches inside the texts, since the label would carry a price and a date after the word.
  for (const std::string& text : shownTexts(view->shopRows(), view))
    EXPECT_EQ(text.find("Lowest"), std::string::npos) << text;
}

TEST_F(ProductDetailViewTest, TwoShopsShowTheTrendTheChartAndTheLowestOfEachShop) {
  const Product milk = product("Milk", PackageUnit::unit, 6000);
  // Four purchases in date order, two at one shop, one without a payee and one at another shop.
  // The one without a payee still makes a point in the chart and a row of its own.
  bought(milk, {2025, 6, 1}, 100, 1000, market.id);
  bought(milk, {2026, 1, 10}, 90, 1000, market.id);
  bought(milk, {2026, 2, 1}, 150, 1000, std::nullopt);
  bought(milk, {2026, 3, 1}, 600, 1000, shop.id);
  ProductDetailView* view = loaded(milk);
  EXPECT_EQ(view->shopsSection()->header()->text(), QStringLiteral("Where it is usually cheapest"));
  const auto* trend = view->costRows()->findChild<kit::KitLabel*>(QStringLiteral("trend"));
  ASSERT_NE(trend, nullptr);
  // The trend compares the first price with the last one across shops: from 1.00 to 6.00 is a rise
  // of 5.00, or 500%. A rise in price is bad news for the buyer, hence the negative colour.
  EXPECT_EQ(trend->text(), QStringLiteral("+500%"));
  EXPECT_EQ(trend->token(), kit::ColorToken::negative);
  EXPECT_TRUE(shows(view->costRows(), view, "Latest per unit"));
  auto* chart = view->costRows()->findChild<QChartView*>();
  ASSERT_NE(chart, nullptr);
  // Each point is read by its date and price, where it is drawn.
  QAccessibleInterface* points = QAccessible::queryAccessibleInterface(chart);
  ASSERT_EQ(points->childCount(), 4);
  EXPECT_EQ(points->child(0)->text(QAccessible::Name), QStringLiteral("Sunday, June 1, 2025"));
  EXPECT_EQ(points->child(0)->text(QAccessible::Value), QStringLiteral("€1.00"));
  EXPECT_EQ(points->child(3)->text(QAccessible::Name), QStringLiteral("Sunday, March 1, 2026"));
  EXPECT_EQ(points->child(3)->text(QAccessible::Value), QStringLiteral("€6.00"));
  // Later purchases are drawn further right.
  EXPECT_LT(points->child(0)->rect().center().x(), points->child(3)->rect().center().x());
  // Screen coordinates grow downwards, so the dearer last point has the smaller y.
  EXPECT_GT(points->child(0)->rect().center().y(), points->child(3)->rect().center().y());
  // Market's two purchases: the median 0.95 and the lowest 0.90 of another year.
  EXPECT_TRUE(shows(view->shopRows(), view, "2 times"));
  EXPECT_TRUE(shows(view->shopRows(), view, "Lowest €0.90 on Jan 10"));
  EXPECT_TRUE(shows(view->shopRows(), view, "No payee recorded"));
  EXPECT_FALSE(
      shows(view->shopRows(), view, "Only one shop so far. Buy it elsewhere to compare prices."));
}

// In Spanish the unit's word is Spanish too, in both texts that name it.
TEST_F(ProductDetailViewTest, TheUnitIsNamedInTheInterfaceLanguage) {
  // The language is switched before the view is built, so its texts are made in Spanish from the
  // start. TearDown sets it back.
  publishLanguage(AppLanguage::spanish);
  const Product sized = product("Leche", PackageUnit::litre, 1000);
  bought(sized, {2026, 3, 1}, 120, 1000, shop.id);
  ProductDetailView* view = loaded(sized);
  EXPECT_TRUE(shows(view->costRows(), view, "Último por litro"));
  delete host.data();
  // A whole quantity of 2 and no package size bring up the caption that asks for the size, the
  // second text with the unit's word in it.
  const Product unsized = product("Huevos", PackageUnit::unit);
  bought(unsized, {2026, 3, 1}, 300, 2000, shop.id);
  view = loaded(unsized);
  EXPECT_EQ(view->sizeCaption()->text().toStdString(),
            "Añade el tamaño para comparar precios por unidad.");
}

TEST_F(ProductDetailViewTest, HiddenAmountsHideTheChartAndMaskEveryAmountButNotThePercentage) {
  const Product milk = product("Milk");
  bought(milk, {2025, 6, 1}, 100, 1000, market.id);
  bought(milk, {2026, 1, 10}, 90, 1000, market.id);
  bought(milk, {2026, 3, 1}, 150, 1000, market.id);
  ProductDetailView* view = loaded(milk, true);
  EXPECT_EQ(view->costRows()->findChild<QChartView*>(), nullptr);
  const auto* trend = view->costRows()->findChild<kit::KitLabel*>(QStringLiteral("trend"));
  ASSERT_NE(trend, nullptr);
  // From 1.00 to 1.50 is +50%; the 0.90 in between plays no part. A mask replaces the digits of an
  // amount but leaves its currency sign and the date beside it.
  EXPECT_EQ(trend->text(), QStringLiteral("+50%"));
  EXPECT_TRUE(shows(view->shopRows(), view, "Lowest €•••• on Jan 10"));
}

TEST_F(ProductDetailViewTest, SeveralCurrenciesAreToldInsteadOfATrend) {
  const Product milk = product("Milk");
  bought(milk, {2026, 3, 1}, 100, 1000, shop.id);
  // The totals are equal and just the currency differs, so the missing trend can come from nothing
  // else.
  bought(milk, {2026, 3, 2}, 100, 1000, shop.id, std::nullopt, "USD");
  ProductDetailView* view = loaded(milk);
  EXPECT_EQ(view->costRows()->findChild<kit::KitLabel*>(QStringLiteral("trend")), nullptr);
  EXPECT_TRUE(shows(view->costRows(), view,
                    "Bought in more than one currency. Comparing needs each day’s exchange "
                    "rate, which Tallyfern doesn’t estimate."));
  // The purchases are still drawn, although no percentage is worked out from them.
  EXPECT_NE(view->costRows()->findChild<QChartView*>(), nullptr);
}

TEST_F(ProductDetailViewTest, APrintedNameIsAddedEditedAndForgotten) {
  const Product milk = product("Milk");
  const Product other = product("Other");
  // The printed name starts out under another product, so adding the same text for the same shop
  // later has to move it and not make a second one.
  s.environment.products->saveAlias(
      {.id = Uuid::random(), .payeeID = shop.id, .rawText = "LECHE", .productID = other.id});
  ProductDetailView* view = loaded(milk);
  EXPECT_FALSE(view->nameRows()->isVisibleTo(view));

  // Passing no alias opens the editor for a new name; passing one, as further down, edits that
  // one.
  kit::SheetHost* sheet = view->editName(std::nullopt);
  auto* editor = qobject_cast<ProductPrintedNameEditor*>(sheet->content());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->stack()->title(), QStringLiteral("New name as printed"));
  EXPECT_FALSE(editor->problemText()->isVisibleTo(editor));
  // The first refused press brings up the problem text. From then on it follows the input without
  // another press: first the name is missing, then the shop, then nothing.
  editor->saveButton()->click();
  EXPECT_EQ(editor->problemText()->text(),
            QStringLiteral("Write the name as the receipt prints it."));
  EXPECT_TRUE(editor->problemText()->isVisibleTo(editor));
  editor->nameField()->setText(QStringLiteral("  LECHE \n"));
  EXPECT_EQ(editor->problemText()->text(), QStringLiteral("Choose the shop that prints it."));
  editor->setShopID(shop.id);
  EXPECT_FALSE(editor->problemText()->isVisibleTo(editor));
  editor->saveButton()->click();
  ASSERT_TRUE(spinUntil([&] { return view->printedNames().size() == 1; }));
  EXPECT_EQ(view->printedNames()[0].rawText, "LECHE");
  // The same shop's same text moved from the other product.
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM productAlias WHERE productId = '" +
                          other.id.uuidString() + "'"),
            0);
  EXPECT_TRUE(view->nameRows()->isVisibleTo(view));
  ASSERT_EQ(view->nameRows()->rows().size(), 1u);
  EXPECT_EQ(view->nameRows()->rows()[0].caption, QStringLiteral("Corner shop"));
  EXPECT_EQ(view->namesFooter()->text(),
            QStringLiteral("The next receipt that prints one of these names files the item "
                           "under this product."));

  // A copy, because the list is replaced after the save and its id is compared afterwards.
  const ProductAlias saved = view->printedNames()[0];
  sheet = view->editName(saved);
  editor = qobject_cast<ProductPrintedNameEditor*>(sheet->content());
  EXPECT_EQ(editor->stack()->title(), QStringLiteral("Name as printed"));
  editor->setShopID(market.id);
  editor->saveButton()->click();
  // The count was already 1 before the save, so the wait also looks at the shop; otherwise it
  // would end at once on the old entry.
  ASSERT_TRUE(spinUntil([&] {
    return view->printedNames().size() == 1 && view->printedNames()[0].payeeID == market.id;
  }));
  // The same id shows that the alias was changed in place, not deleted and added again.
  EXPECT_EQ(view->printedNames()[0].id, saved.id);

  view->forgetName(view->printedNames()[0]);
  ASSERT_TRUE(spinUntil([&] { return view->printedNames().empty(); }));
  EXPECT_EQ(view->namesFooter()->text().left(20), QStringLiteral("Learned from the rec"));
  // Counted in the table itself, so the name is gone from the database and not just from the view.
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM productAlias"), 0);
}

TEST_F(ProductDetailViewTest, TheLedgerLinkClosesTheLibrarySheetAndShowsTheProductsTransactions) {
  const Product milk = product("Milk");
  // The library sheet is set as open first, so that the link has something to close.
  navigator.setCategorySheet(CategorySheet{CategorySheet::Kind::products});
  ProductDetailView* view = loaded(milk);
  view->transactionsButton()->click();
  EXPECT_FALSE(navigator.categorySheet());
  EXPECT_EQ(navigator.destination(), Destination::transactions);
  ASSERT_TRUE(navigator.pendingFilter());
  EXPECT_EQ(navigator.pendingFilter()->productIDs, (std::set<Uuid>{milk.id}));
  // The filter covers all dates, so old purchases of the product are not left out of the list.
  EXPECT_EQ(navigator.pendingFilter()->dates, DateWindow::allTime());
  EXPECT_FALSE(hostOpen());
}

TEST_F(ProductDetailViewTest, TheAnalyzeLinkShowsWhatTheNavigatorMakesForTheProductOverTheDetail) {
  const Product milk = product("Milk");
  ProductDetailView* view = loaded(milk);
  // No maker has been set on the navigator yet, so there is no screen to open and the button stays
  // hidden.
  EXPECT_FALSE(view->analysisButton()->isVisibleTo(view));

  std::vector<AnalysisPreset> asked;
  navigator.setAnalysisScreenMaker([&asked](const AnalysisPreset& preset) -> QWidget* {
    asked.push_back(preset);
    auto* screen = new QWidget;
    screen->setObjectName(QStringLiteral("madeScreen"));
    return screen;
  });
  // A new view is opened after the maker is set; the test does not ask the first one to notice the
  // change.
  view = loaded(milk);
  ASSERT_TRUE(view->analysisButton()->isVisibleTo(view));
  view->analysisButton()->click();
  ASSERT_EQ(asked, std::vector<AnalysisPreset>{AnalysisPreset::product(milk.id)});
  // The made screen sits in a sheet that the detail opened, and the detail's own host stays open
  // beneath it.
  ASSERT_NE(view->openSheet(), nullptr);
  EXPECT_EQ(view->openSheet()->content()->objectName(), QStringLiteral("madeScreen"));
  EXPECT_TRUE(hostOpen());
}

TEST_F(ProductDetailViewTest, WithoutANavigatorThereIsNoLinksSection) {
  const Product milk = product("Milk");
  // Built by hand, because open() passes the fixture's navigator.
  auto* view = new ProductDetailView(s.store, {}, false, milk, nullptr);
  host = new kit::SheetHost(view, &window);
  host->sheetChrome();
  host->present();
  ASSERT_TRUE(spinUntil([&] { return !view->isLoading(); }));
  EXPECT_FALSE(view->linksSection()->isVisibleTo(view));
}

TEST_F(ProductDetailViewTest, DeletingFromTheDetailClosesBoth) {
  const Product milk = product("Milk");
  ProductDetailView* view = loaded(milk);
  kit::SheetHost* sheet = view->askToDelete();
  auto* deletion = qobject_cast<DeleteProductSheet*>(sheet->content());
  ASSERT_NE(deletion, nullptr);
  // The deletion sheet reads from the store first, and the confirmation is given once that has
  // succeeded.
  ASSERT_TRUE(spinUntil([&] { return deletion->load() == DeleteProductSheet::Load::read; }));
  deletion->confirmDeletion();
  // Confirming in the inner sheet has to close the outer one too, since its product no longer
  // exists.
  ASSERT_TRUE(spinUntil([&] { return !hostOpen(); }));
  EXPECT_TRUE(s.environment.products->products().empty());
}

TEST_F(ProductDetailViewTest, WithoutASpaceLoadingEndsAtOnceAndSaveStaysOpenSilently) {
  // This store is constructed without a space, so there is nothing to load from or write to.
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  auto* view =
      new ProductDetailView(closed, {}, false, Product{.id = Uuid::random(), .name = "M"}, nullptr);
  host = new kit::SheetHost(view, &window);
  host->sheetChrome();
  host->present();
  ASSERT_TRUE(spinUntil([&] { return !view->isLoading(); }));
  EXPECT_TRUE(view->nothingSection()->isVisibleTo(view));
  waitFor(view->save());
  // Lets a queued close run, if there were one, before the test claims that the sheet is still
  // open.
  QCoreApplication::processEvents();
  EXPECT_TRUE(hostOpen());
  EXPECT_FALSE(closed.writeFailure());
  // The store is a local of this test and dies before TearDown runs, so the view that refers to it
  // must go first.
  delete host.data();
}

TEST_F(ProductDetailViewTest, TheProductSheetShowsTheDetailOrThatTheProductIsGone) {
  const Product milk = product("Milk");
  // ProductSheet is given just an id and has to look the product up, so unlike the detail it can
  // find that there is none.
  auto* sheet = new ProductSheet(s.store, milk.id, &navigator);
  host = new kit::SheetHost(sheet, &window);
  host->sheetChrome();
  {
    // Holding the pool before the sheet is presented keeps the lookup pending while the loading
    // state is checked.
    testing::PoolHold hold(s.store.pool());
    host->present();
    EXPECT_TRUE(sheet->loadingIndicator()->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->placeholder()->isVisibleTo(sheet));
  }
  ASSERT_TRUE(spinUntil([&] { return sheet->detail() != nullptr; }));
  EXPECT_EQ(sheet->detail()->product().id, milk.id);
  EXPECT_FALSE(sheet->loadingIndicator()->isVisibleTo(sheet));
  delete host.data();

  // A random id matches no stored product, so the lookup ends with the placeholder and a close
  // button instead of a detail.
  auto* gone = new ProductSheet(s.store, Uuid::random(), &navigator);
  host = new kit::SheetHost(gone, &window);
  host->sheetChrome();
  host->present();
  ASSERT_TRUE(spinUntil([&] { return gone->isMissing(); }));
  EXPECT_EQ(gone->detail(), nullptr);
  EXPECT_TRUE(gone->placeholder()->isVisibleTo(gone));
  EXPECT_FALSE(gone->loadingIndicator()->isVisibleTo(gone));
  ASSERT_TRUE(gone->closeButton()->isVisibleTo(gone));
  gone->closeButton()->click();
  EXPECT_FALSE(hostOpen());
}

}  // namespace
}  // namespace product_detail_view_test
}  // namespace coffer
