/*
 * Checks the sheet that deletes a product, from the usage it reads first to what is left in the
 * database afterwards. The fixture puts a controllable product repository between the store and
 * the real one, so a test can make a read or a save fail and count deletions. Work runs on the
 * store's pool: PoolHold freezes it to look at the state in between, and the wait helpers let it
 * finish. The usual course is to seed rows, open the sheet, wait for the usage, choose a
 * replacement or none, and confirm.
 */
#include "app/receipts/delete_product_sheet.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <atomic>
#include <memory>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/receipts/product_browser.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace delete_product_sheet_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

// The space's products, whose usage read, save or deletion fails while told to.
class FlakyProducts final : public ProductRepository {
 public:
  explicit FlakyProducts(std::shared_ptr<ProductRepository> real) : real_(std::move(real)) {}
  // Atomic because the store calls the repository on its pool while the test sets the flags. A
  // flag is looked at when the call runs, so it has to be set before the action that leads to the
  // call.
  std::atomic<bool> failUsage = false;
  std::atomic<bool> failSave = false;
  std::atomic<int> deletions = 0;

  std::vector<Product> products() override { return real_->products(); }
  void saveProduct(const Product& product) override {
    if (failSave) testing::failAsStorage();
    real_->saveProduct(product);
  }
  void deleteProductRow(const Uuid& id) override { real_->deleteProductRow(id); }
  ProductUsage usage(const Uuid& id) override {
    if (failUsage) testing::failAsStorage();
    return real_->usage(id);
  }
  void deleteProduct(const Uuid& id, const std::optional<Uuid>& replacement) override {
    // Counted before the real call, so a refused deletion counts as well. Neither flag affects it.
    ++deletions;
    real_->deleteProduct(id, replacement);
  }
  std::vector<ProductAlias> aliases() override { return real_->aliases(); }
  void saveAlias(const ProductAlias& alias) override { real_->saveAlias(alias); }
  void deleteAlias(const Uuid& id) override { real_->deleteAlias(id); }

 private:
  std::shared_ptr<ProductRepository> real_;
};

class DeleteProductSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    // s.environment keeps the real repository: what a test does through it skips the flags and the
    // counter, while the sheet goes through the store and meets both.
    flaky = std::make_shared<FlakyProducts>(s.environment.products);
    AppEnvironment environment = s.environment;
    environment.products = flaky;
    s.store.setEnvironment(environment);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      testing::seedPayee(db, shop);
      testing::seedTransaction(db, bought);
      testing::seedTransaction(db, binned);
      // A set deletedAt is what puts a transaction in the trash; the row itself and its receipt
      // lines stay.
      db.exec("UPDATE ledgerTransaction SET deletedAt = updatedAt WHERE id = '" +
              binned.id.uuidString() + "'");
    });
    window.resize(700, 700);
    // Shown for real, because hostOpen() and the callback in open() ask isVisible(), which is
    // false inside a hidden window.
    window.show();
  }
  void TearDown() override {
    // The host goes while the fixture's members are alive, since the callback held by the sheet
    // refers to them. The QPointer is null if the host has already been deleted.
    if (host) delete host.data();
    publishLanguage(AppLanguage::system);
  }

  Product product(const std::string& name) {
    const Product made{.id = Uuid::random(), .name = name};
    s.space.write([&](Connection& db) { testing::seedProduct(db, made.id, name); });
    return made;
  }
  Uuid line(const LedgerTransaction& on, const Product& of) {
    return s.space.write([&](Connection& db) {
      return testing::seedReceiptLine(
          db, on.id, food.id,
          testing::SeedLine{.product = of.id, .text = "MILK", .quantityMilli = 1000, .total = 120});
    });
  }
  void printedName(const Product& of, const std::string& text) {
    s.environment.products->saveAlias(ProductAlias{
        .id = Uuid::random(), .payeeID = shop.id, .rawText = text, .productID = of.id});
  }
  // Gives "NULL" for a line with no product, which the tests compare with.
  std::string productOf(const Uuid& lineID) {
    return s.space.text("SELECT productId FROM receiptLineItem WHERE id = '" + lineID.uuidString() +
                        "'");
  }
  std::int64_t namesOf(const Product& of) {
    return s.space.count("SELECT COUNT(*) FROM productAlias WHERE productId = '" +
                         of.id.uuidString() + "'");
  }
  bool stored(const Product& p) {
    return s.space.count("SELECT COUNT(*) FROM product WHERE id = '" + p.id.uuidString() + "'") ==
           1;
  }
  // The catalogue is what the replacement is chosen from and may contain the product being
  // deleted. The usage read starts here, so any flag or PoolHold has to be in place before the
  // call.
  DeleteProductSheet* open(const Product& shown, std::vector<Product> catalogue) {
    auto* sheet = new DeleteProductSheet(s.store, shown, std::move(catalogue), [this] {
      // The sheet is closed before the opener hears of the deletion.
      closedBeforeTold = host.isNull() || !host->isVisible();
      ++deleted;
    });
    host = new kit::SheetHost(sheet, &window);
    host->sheetChrome();
    host->present();
    return sheet;
  }
  // Both outcomes end the wait, read and failed, so a test that cares checks load() afterwards.
  void waitForUsage(DeleteProductSheet* sheet) {
    ASSERT_TRUE(spinUntil([&] { return sheet->load() != DeleteProductSheet::Load::reading; }));
  }
  bool hostOpen() const { return host && host->isVisible(); }
  // Returns once the sheet is gone or no longer deleting. A refused deletion ends the wait too, so
  // callers check the deleted counter to tell the two apart.
  void confirm(DeleteProductSheet* sheet) {
    kit::DestructiveConfirmation* box = sheet->askToDelete();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), QStringLiteral("Delete this product?"));
    EXPECT_EQ(box->message(), QStringLiteral("This cannot be undone."));
    EXPECT_EQ(box->deleteButton()->text(), QStringLiteral("Delete product"));
    box->deleteButton()->click();
    // A successful deletion may destroy the sheet, so the wait looks at it through a QPointer
    // instead of the bare pointer.
    const QPointer<DeleteProductSheet> alive(sheet);
    ASSERT_TRUE(spinUntil([&] { return !alive || !alive->isDeleting(); }));
  }

  // Declared before the window and the host, so the store outlives the widgets that use it.
  StoreSpace s;
  std::shared_ptr<FlakyProducts> flaky;
  Account account = testing::makeAccount("Checking");
  Category food = testing::makeCategory("Food");
  Payee shop{.id = Uuid::random(), .name = "Shop"};
  LedgerTransaction bought = testing::makeCategorised(account.id, food.id, -120, {2026, 3, 2});
  // Put in the trash once seeded.
  LedgerTransaction binned = testing::makeCategorised(account.id, food.id, -120, {2026, 3, 3});
  QWidget window;
  QPointer<kit::SheetHost> host;
  int deleted = 0;
  bool closedBeforeTold = false;
};

TEST(DeleteProductSheetWords, TheUsageSentenceSaysBothCountsInPlainDigits) {
  publishLanguage(AppLanguage::english);
  struct Case {
    ProductUsage usage;
    const char* text;
  };
  // The first number is purchases, the second printed names. The wording without counts needs both
  // to be zero; {0, 2} still gets the counting sentence. 1 takes the singular, and 12345 has no
  // digit grouping.
  const Case cases[] = {
      {{0, 0}, "Nothing was bought under this product, so it can be deleted safely."},
      {{0, 2}, "Bought 0 times. Receipts print it in 2 ways."},
      {{1, 1}, "Bought 1 time. Receipts print it in 1 way."},
      {{12345, 0}, "Bought 12345 times. Receipts print it in 0 ways."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeleteProductSheet::usageSentence(c.usage).toStdString(), c.text);
  }
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(DeleteProductSheet::usageSentence({1, 3}).toStdString(),
            "Comprado 1 vez. Los tiques lo imprimen de 3 formas.");
  publishLanguage(AppLanguage::system);
}

TEST_F(DeleteProductSheetTest, AnUnusedProductIsDeletedWithoutAMoveSection) {
  const Product milk = product("Milk");
  // Taken before the sheet opens, so the usage read cannot finish and the loading state can be
  // checked.
  testing::PoolHold hold(s.store.pool());
  DeleteProductSheet* sheet = open(milk, {milk});
  EXPECT_EQ(sheet->stack()->title(), QStringLiteral("Milk"));
  EXPECT_EQ(sheet->load(), DeleteProductSheet::Load::reading);
  EXPECT_TRUE(sheet->loadingIndicator()->isVisibleTo(sheet));
  EXPECT_FALSE(sheet->moveSection()->isVisibleTo(sheet));
  hold.release();
  waitForUsage(sheet);
  EXPECT_FALSE(sheet->loadingIndicator()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->usageText()->text(),
            QStringLiteral("Nothing was bought under this product, so it can be deleted safely."));
  // With no item and no printed name there is nothing to move, so the section stays hidden after
  // the read too.
  EXPECT_FALSE(sheet->moveSection()->isVisibleTo(sheet));
  EXPECT_FALSE(sheet->retryButton()->isVisibleTo(sheet));
  confirm(sheet);
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(closedBeforeTold);
  EXPECT_FALSE(stored(milk));
}

TEST_F(DeleteProductSheetTest,
       AReplacementTakesTheItemsAndPrintedNamesAndNoProductUndoesTheChoice) {
  const Product milk = product("Milk 1L"), kept = product("Milk");
  const Uuid live = line(bought, milk), trashed = line(binned, milk);
  printedName(milk, "MILK 1L");
  DeleteProductSheet* sheet = open(milk, {kept, milk});
  waitForUsage(sheet);
  // The item of the binned transaction is not counted.
  EXPECT_EQ(sheet->usageText()->text(),
            QStringLiteral("Bought 1 time. Receipts print it in 1 way."));
  ASSERT_TRUE(sheet->moveSection()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->productName()->text(), QStringLiteral("No product"));
  EXPECT_FALSE(sheet->noProductButton()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->moveNote()->text(),
            QStringLiteral("With no product, each item keeps its price and leaves the price "
                           "history."));

  // The browser never offers the product being deleted.
  ProductBrowser* browser = sheet->browse();
  ASSERT_EQ(browser->rows()->rows().size(), 1u);
  EXPECT_EQ(browser->rows()->rows()[0].id, kept.id);
  browser->pick(kept.id);
  ASSERT_TRUE(sheet->replacement().has_value());
  EXPECT_EQ(sheet->replacement()->id, kept.id);
  EXPECT_EQ(sheet->productName()->text(), QStringLiteral("Milk"));
  EXPECT_TRUE(sheet->noProductButton()->isVisibleTo(sheet));
  EXPECT_EQ(
      sheet->moveNote()->text(),
      QStringLiteral("Its items, and the names receipts print for it, move to that product."));
  sheet->noProductButton()->click();
  EXPECT_EQ(sheet->replacement(), std::nullopt);
  EXPECT_FALSE(sheet->noProductButton()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->productName()->text(), QStringLiteral("No product"));

  // The browser opens on the choice; picking an id no longer offered clears it.
  sheet->pickReplacement(kept.id);
  browser = sheet->browse();
  EXPECT_TRUE(browser->rows()->rows()[0].isChosen);
  browser->cancelButton()->click();
  EXPECT_EQ(sheet->replacement()->id, kept.id);

  confirm(sheet);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(productOf(live), kept.id.uuidString());
  // The line in the trash moves as well, though the usage sentence did not count it; otherwise it
  // would still point at a product that is gone.
  EXPECT_EQ(productOf(trashed), kept.id.uuidString());
  EXPECT_EQ(namesOf(kept), 1);
  EXPECT_FALSE(stored(milk));
}

TEST_F(DeleteProductSheetTest, WithoutAReplacementTheItemsAreUnlinkedAndThePrintedNamesGo) {
  const Product milk = product("Milk");
  const Uuid live = line(bought, milk), trashed = line(binned, milk);
  printedName(milk, "MILK");
  printedName(milk, "LECHE");
  DeleteProductSheet* sheet = open(milk, {milk});
  waitForUsage(sheet);
  EXPECT_EQ(sheet->usageText()->text(),
            QStringLiteral("Bought 1 time. Receipts print it in 2 ways."));
  confirm(sheet);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(productOf(live), "NULL");
  EXPECT_EQ(productOf(trashed), "NULL");
  // Printed names are removed with the product, but both receipt lines survive with an empty
  // product column.
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM productAlias"), 0);
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM receiptLineItem"), 2);
}

TEST_F(DeleteProductSheetTest, ATypedProductBecomesTheReplacementOnlyOnceSavedAndStaysAfterCancel) {
  const Product milk = product("Milk");
  // No item at all: one printed name is enough for the move section to appear.
  printedName(milk, "MILK");
  DeleteProductSheet* sheet = open(milk, {milk});
  waitForUsage(sheet);
  ASSERT_TRUE(sheet->moveSection()->isVisibleTo(sheet));

  flaky->failSave = true;
  waitFor(sheet->createReplacement("Oat milk"));
  EXPECT_EQ(sheet->replacement(), std::nullopt);
  EXPECT_TRUE(s.store.writeFailure().has_value());
  s.store.writesArea().setWriteFailure(std::nullopt);

  flaky->failSave = false;
  ProductBrowser* browser = sheet->browse();
  // The surrounding spaces are dropped before saving: the stored name is "Oat milk".
  browser->searchField()->setText(QStringLiteral("  Oat milk "));
  testing::PoolHold hold(s.store.pool());
  browser->create();
  // Not the replacement before the save's answer.
  EXPECT_EQ(sheet->replacement(), std::nullopt);
  hold.release();
  ASSERT_TRUE(spinUntil([&] { return sheet->replacement().has_value(); }));
  EXPECT_EQ(sheet->replacement()->name, "Oat milk");
  EXPECT_EQ(sheet->productName()->text(), QStringLiteral("Oat milk"));

  kit::DestructiveConfirmation* box = sheet->askToDelete();
  ASSERT_NE(box, nullptr);
  // The box's cancel returns to the sheet, the sheet's cancel closes the host. Neither deletes
  // anything, and the product just created is kept.
  box->cancelButton()->click();
  EXPECT_TRUE(hostOpen());
  sheet->cancelButton()->click();
  EXPECT_FALSE(hostOpen());
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(flaky->deletions, 0);
  EXPECT_TRUE(stored(milk));
  EXPECT_TRUE(stored(*sheet->replacement()));
}

TEST_F(DeleteProductSheetTest, AReplacementDeletedMeanwhileIsRefusedAndTheSheetStays) {
  const Product milk = product("Milk"), kept = product("Whole milk");
  const Uuid live = line(bought, milk);
  DeleteProductSheet* sheet = open(milk, {milk, kept});
  waitForUsage(sheet);
  sheet->pickReplacement(kept.id);
  // Goes straight to the real repository, as if done elsewhere while the sheet was open; the
  // counter therefore shows just the sheet's own attempt.
  s.environment.products->deleteProduct(kept.id, std::nullopt);
  confirm(sheet);
  EXPECT_EQ(flaky->deletions, 1);
  EXPECT_TRUE(hostOpen());
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(s.store.writeFailure(), "That product no longer exists.");
  EXPECT_TRUE(stored(milk));
  // The refusal changes nothing: product and line are as before, with no half-done move.
  EXPECT_EQ(productOf(live), milk.id.uuidString());
  // The choices stay as they were, for another try.
  EXPECT_EQ(sheet->replacement()->id, kept.id);
  EXPECT_TRUE(sheet->deleteButton()->isEnabled());
}

TEST_F(DeleteProductSheetTest, AFailedReadSaysSoOffersARetryAndStillDeletesWithoutAReplacement) {
  const Product milk = product("Milk");
  const Uuid live = line(bought, milk);
  flaky->failUsage = true;
  DeleteProductSheet* sheet = open(milk, {milk});
  waitForUsage(sheet);
  EXPECT_EQ(sheet->load(), DeleteProductSheet::Load::failed);
  EXPECT_EQ(sheet->usageText()->text(),
            QStringLiteral("The uses of this product could not be read."));
  EXPECT_TRUE(s.store.writeFailure().has_value());
  EXPECT_TRUE(sheet->retryButton()->isVisibleTo(sheet));
  EXPECT_FALSE(sheet->moveSection()->isVisibleTo(sheet));
  // Not knowing the uses does not block the deletion; it just hides the choice of a replacement.
  EXPECT_TRUE(sheet->deleteButton()->isEnabled());

  flaky->failUsage = false;
  sheet->retryButton()->click();
  // Works because the click puts load() back to reading at once; with failed still set the wait
  // would end straight away.
  waitForUsage(sheet);
  EXPECT_EQ(sheet->load(), DeleteProductSheet::Load::read);
  EXPECT_TRUE(sheet->moveSection()->isVisibleTo(sheet));
  EXPECT_FALSE(sheet->retryButton()->isVisibleTo(sheet));

  flaky->failUsage = true;
  // The usage read fails again on a sheet that had read it before; the deletion still goes
  // through, as it does not need the count.
  waitFor(sheet->readUsage());
  confirm(sheet);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(productOf(live), "NULL");
}

}  // namespace
}  // namespace delete_product_sheet_test
}  // namespace coffer
