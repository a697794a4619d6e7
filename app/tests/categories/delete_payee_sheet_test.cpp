/*
 * Runs the sheet that deletes a payee against a real store and database, from the first read of
 * the payee's uses to the closed or still open sheet. Payees and transactions are seeded directly
 * into the database, then the sheet is opened in a host and starts reading the usage. A test has
 * to wait for that read before it chooses a replacement or confirms. The store reaches payees
 * through a wrapper that can fail on demand and counts deletions, while the checks read the real
 * repository behind it.
 */
#include "app/categories/delete_payee_sheet.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <memory>

#include "app/accounts/account_screens_internal.h"
#include "app/categories/payee_browser.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace delete_payee_sheet_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

// The space's payees, whose usage read or deletion fails while told to.
class FlakyPayees final : public PayeeRepository {
 public:
  explicit FlakyPayees(std::shared_ptr<PayeeRepository> real) : real_(std::move(real)) {}
  // The flags are looked at on each call, so a test can clear one halfway and let the next attempt
  // succeed.
  bool failUsage = false;
  bool failDelete = false;
  int deletions = 0;

  std::vector<Payee> payees() override { return real_->payees(); }
  void save(const Payee& payee) override { real_->save(payee); }
  std::optional<Payee> payee(std::string_view named) override { return real_->payee(named); }
  void mergeAll(const std::vector<Uuid>& ids, const Uuid& into) override {
    real_->mergeAll(ids, into);
  }
  PayeeUsage usage(const Uuid& id) override {
    if (failUsage) testing::failAsStorage();
    return real_->usage(id);
  }
  void merge(const Uuid& id, const Uuid& into) override { real_->merge(id, into); }
  void deletePayee(const Uuid& id, const std::optional<Uuid>& replacement) override {
    // Counted before the failure, so an attempt that fails is seen as well. A count of zero means
    // that the sheet never asked for a deletion.
    ++deletions;
    if (failDelete) testing::failAsStorage();
    real_->deletePayee(id, replacement);
  }
  std::vector<PayeeAlias> aliases() override { return real_->aliases(); }
  void saveAlias(const PayeeAlias& alias) override { real_->saveAlias(alias); }
  void removeAlias(std::string_view text) override { real_->removeAlias(text); }
  void deleteAlias(const Uuid& id) override { real_->deleteAlias(id); }

 private:
  std::shared_ptr<PayeeRepository> real_;
};

class DeletePayeeSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    // Only the copy of the environment given to the store holds the wrapper. The fixture's own
    // environment keeps the real repository, so the tests' checks on payees are not affected by
    // the flags.
    flaky = std::make_shared<FlakyPayees>(s.environment.payees);
    AppEnvironment environment = s.environment;
    environment.payees = flaky;
    s.store.setEnvironment(environment);
    // The account and the category have to exist before spend() adds transactions that refer to
    // them.
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
    });
    window.resize(700, 700);
    window.show();
  }
  void TearDown() override { publishLanguage(AppLanguage::system); }

  Payee payee(const std::string& name) {
    const Payee made{.id = Uuid::random(), .name = name};
    s.space.write([&](Connection& db) { testing::seedPayee(db, made); });
    // The payee was written past the store, so the store's list is set by hand from what the
    // database now holds.
    s.store.categoriesArea().setPayees(s.environment.payees->payees());
    return made;
  }
  void spend(const Payee& at, int count) {
    s.space.write([&](Connection& db) {
      // The amounts differ by one for each transaction: a count of 2 gives -1000 and -1001.
      for (int i = 0; i < count; ++i) {
        LedgerTransaction t =
            testing::makeCategorised(account.id, food.id, -1000 - i, CalendarDate{2026, 3, 1});
        t.payeeID = at.id;
        testing::seedTransaction(db, t);
      }
    });
  }
  std::int64_t transactionsOf(const std::optional<Uuid>& at) {
    // Without an id this counts transactions that have no payee. SQL needs IS NULL for that, since
    // a comparison with = never matches NULL.
    if (!at) return s.space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE payeeId IS NULL");
    return s.space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE payeeId = '" +
                         at->uuidString() + "'");
  }
  // Returns while the usage is still being read. The callback passed to the sheet counts how often
  // the opener is told of a deletion.
  DeletePayeeSheet* open(const Payee& shown) {
    auto* sheet = new DeletePayeeSheet(s.store, shown, [this] { ++deleted; });
    host = new kit::SheetHost(sheet, &window);
    host->sheetChrome();
    host->present();
    return sheet;
  }
  // Waits only for the end of the reading, which may be a success or a failure; the test checks
  // which one it got.
  void waitForUsage(DeletePayeeSheet* sheet) {
    ASSERT_TRUE(spinUntil([&] { return sheet->load() != DeletePayeeSheet::Load::reading; }));
  }
  // The pointer clears itself when the host is destroyed, so a host that is gone and one that is
  // merely hidden both count as closed.
  bool hostOpen() const { return host && host->isVisible(); }
  // Confirms in the dialog and waits for the deletion's answer.
  void confirm(DeletePayeeSheet* sheet) {
    // Asking gives no dialog while deletion is not allowed, for example after a failed usage read,
    // so the usage has to be read first.
    kit::DestructiveConfirmation* box = sheet->askToDelete();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), QStringLiteral("Delete this payee?"));
    EXPECT_EQ(box->message(), QStringLiteral("This cannot be undone."));
    EXPECT_EQ(box->deleteButton()->text(), QStringLiteral("Delete payee"));
    box->deleteButton()->click();
    // A deletion that went through closes the sheet, which may then be gone.
    const QPointer<DeletePayeeSheet> alive(sheet);
    ASSERT_TRUE(spinUntil([&] { return !alive || !alive->isDeleting(); }));
  }

  // Declared first and so destroyed last: the window, with any sheet it still owns, goes before
  // the store that the sheet refers to.
  StoreSpace s;
  std::shared_ptr<FlakyPayees> flaky;
  Account account = testing::makeAccount("Checking");
  Category food = testing::makeCategory("Food");
  QWidget window;
  QPointer<kit::SheetHost> host;
  // Raised only by the sheet's callback, which sets it apart from the wrapper's count of attempts.
  int deleted = 0;
};

TEST_F(DeletePayeeSheetTest, AnUnusedPayeeIsDeletedWithoutAMoveSection) {
  const Payee shop = payee("Corner Shop");
  DeletePayeeSheet* sheet = open(shop);
  EXPECT_EQ(sheet->load(), DeletePayeeSheet::Load::reading);
  // isVisibleTo asks whether the widget would show if the sheet did, so the answer does not depend
  // on the state of the windows around it.
  EXPECT_TRUE(sheet->loadingIndicator()->isVisibleTo(sheet));
  EXPECT_FALSE(sheet->deleteButton()->isEnabled());
  waitForUsage(sheet);
  EXPECT_FALSE(sheet->loadingIndicator()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->usageText()->text(),
            QStringLiteral("No transaction uses this payee, so it can be deleted safely."));
  // With no uses there is nothing to move, so the choice of another shop is left out.
  EXPECT_FALSE(sheet->moveSection()->isVisibleTo(sheet));
  EXPECT_FALSE(sheet->retryButton()->isVisibleTo(sheet));
  EXPECT_TRUE(sheet->deleteButton()->isEnabled());
  confirm(sheet);
  EXPECT_EQ(deleted, 1);
  EXPECT_FALSE(hostOpen());
  EXPECT_TRUE(s.environment.payees->payees().empty());
}

TEST_F(DeletePayeeSheetTest, ChoosingAShopMovesTheTransactionsToIt) {
  const Payee shop = payee("Corner Shop"), other = payee("Bakery");
  spend(shop, 1);
  DeletePayeeSheet* sheet = open(shop);
  waitForUsage(sheet);
  // The noun follows its own number: one transaction is singular, while the zero counts take the
  // plural.
  EXPECT_EQ(sheet->usageText()->text(),
            QStringLiteral("Used by 1 transaction, 0 commitments and 0 rules."));
  ASSERT_TRUE(sheet->moveSection()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->shopName()->text(), QStringLiteral("No shop"));
  EXPECT_FALSE(sheet->noShopButton()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->moveNote()->text(),
            QStringLiteral("With no payee, each transaction keeps its amount."));

  // The browser never offers the payee being deleted.
  PayeeBrowser* browser = sheet->browse();
  ASSERT_EQ(browser->rows()->rows().size(), 1u);
  EXPECT_EQ(browser->rows()->rows()[0].id, other.id);
  // Picking in the browser sets the replacement, and with it the shop name, the note and the
  // button that takes the choice back.
  browser->pick(other.id);
  EXPECT_EQ(sheet->replacement(), other.id);
  EXPECT_EQ(sheet->shopName()->text(), QStringLiteral("Bakery"));
  EXPECT_TRUE(sheet->noShopButton()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->moveNote()->text(),
            QStringLiteral("Everything moves to that shop, as a merge does, with the spellings "
                           "the app learned."));
  sheet->noShopButton()->click();
  EXPECT_EQ(sheet->replacement(), std::nullopt);
  EXPECT_EQ(sheet->shopName()->text(), QStringLiteral("No shop"));
  // The click above cleared the choice, so it is set again; otherwise the deletion would leave the
  // transaction without a payee.
  sheet->setReplacement(other.id);

  confirm(sheet);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(transactionsOf(other.id), 1);
  // Only Bakery is left, and the one transaction of Corner Shop now carries its id.
  EXPECT_EQ(s.environment.payees->payees(), (std::vector<Payee>{other}));
}

TEST_F(DeletePayeeSheetTest, WithoutAShopTheTransactionsKeepTheirAmountsAndLoseThePayee) {
  const Payee shop = payee("Corner Shop");
  spend(shop, 2);
  DeletePayeeSheet* sheet = open(shop);
  waitForUsage(sheet);
  EXPECT_EQ(sheet->usageText()->text(),
            QStringLiteral("Used by 2 transactions, 0 commitments and 0 rules."));
  confirm(sheet);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(transactionsOf(std::nullopt), 2);
  // The count above would include transactions marked as deleted. This one shows that both are
  // still live and have lost only their payee.
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE deletedAt IS NULL"), 2);
}

TEST_F(DeletePayeeSheetTest, CancelAndACancelledConfirmationChangeNothing) {
  const Payee shop = payee("Corner Shop");
  DeletePayeeSheet* sheet = open(shop);
  waitForUsage(sheet);
  kit::DestructiveConfirmation* box = sheet->askToDelete();
  ASSERT_NE(box, nullptr);
  // The two cancel buttons work at different levels: the dialog's leaves the sheet open, and the
  // sheet's own then closes it.
  box->cancelButton()->click();
  EXPECT_TRUE(hostOpen());
  sheet->cancelButton()->click();
  EXPECT_FALSE(hostOpen());
  EXPECT_EQ(deleted, 0);
  // Checks that no deletion was even attempted, which the surviving payee alone would not prove.
  EXPECT_EQ(flaky->deletions, 0);
  EXPECT_EQ(s.environment.payees->payees().size(), 1u);
}

TEST_F(DeletePayeeSheetTest, AFailedReadOffersARetryAndKeepsDeletionOff) {
  const Payee shop = payee("Corner Shop");
  spend(shop, 1);
  // Set before the sheet is opened, because opening it starts the read.
  flaky->failUsage = true;
  DeletePayeeSheet* sheet = open(shop);
  waitForUsage(sheet);
  EXPECT_EQ(sheet->load(), DeletePayeeSheet::Load::failed);
  EXPECT_EQ(sheet->usageText()->text(),
            QStringLiteral("The uses of this payee could not be read."));
  EXPECT_TRUE(sheet->retryButton()->isVisibleTo(sheet));
  EXPECT_FALSE(sheet->moveSection()->isVisibleTo(sheet));
  EXPECT_FALSE(sheet->deleteButton()->isEnabled());
  EXPECT_EQ(sheet->askToDelete(), nullptr);
  // Calls the deletion directly, without the dialog. The sheet itself has to refuse it while the
  // usage is unknown, whatever the state of the button.
  waitFor(sheet->confirmDeletion());
  EXPECT_EQ(flaky->deletions, 0);

  flaky->failUsage = false;
  sheet->retryButton()->click();
  // The retry has to put the sheet back into reading during the click. Otherwise this wait would
  // end at once on the old failure and the next check would not hold.
  waitForUsage(sheet);
  EXPECT_EQ(sheet->load(), DeletePayeeSheet::Load::read);
  EXPECT_TRUE(sheet->moveSection()->isVisibleTo(sheet));
  EXPECT_TRUE(sheet->deleteButton()->isEnabled());
}

TEST_F(DeletePayeeSheetTest, AFailedDeletionKeepsTheSheetOpenWithoutTellingTheOpener) {
  const Payee shop = payee("Corner Shop");
  flaky->failDelete = true;
  DeletePayeeSheet* sheet = open(shop);
  waitForUsage(sheet);
  confirm(sheet);
  // Exactly one attempt: a failed deletion is not repeated by itself.
  EXPECT_EQ(flaky->deletions, 1);
  EXPECT_TRUE(hostOpen());
  EXPECT_EQ(deleted, 0);
  // The error is left in the store. The sheet stays open with its button enabled, so the user can
  // try again.
  EXPECT_TRUE(s.store.writeFailure().has_value());
  EXPECT_TRUE(sheet->deleteButton()->isEnabled());
  EXPECT_EQ(s.environment.payees->payees().size(), 1u);
}

}  // namespace
}  // namespace delete_payee_sheet_test
}  // namespace coffer
