/*
 * Drives the statement import sheet from a file being read to the rows being stored, and checks
 * both what the sheet shows and what the database holds afterwards. SetUp puts two accounts, a
 * category and a payee into the space; a test then reads statement text through the fixture until
 * the model has settled on a plan, makes its choices on the model and presses import. A press
 * either records the first missing field or starts a write that ends later. Tests therefore wait
 * for the committed signal, or for isCommitting to drop, before they count rows with SQL.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>
#include <string>

#include "app/accounts/account_screens_internal.h"
#include "app/importexport/import_view.h"
#include "app/importexport/statement_import_model.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/navigation/navigator.h"
#include "app/tests/importexport/statement_import_fixture.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace statement_import_commit_test {
namespace {

using Field = StatementImportModel::Field;
using testing::spinUntil;
using testing::waitFor;

// CURDEF is where the file states EUR, which the currency test sets against the currency of the
// chosen account. The single debit of 12.50 gives the plan a row to import.
constexpr const char* kEuroOFX =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n"
    "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>EUR\r\n"
    "<BANKTRANLIST>\r\n"
    "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260301<TRNAMT>-12.50<FITID>a1<NAME>Cafe</STMTTRN>\r\n"
    "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";

class StatementCommitScreen : public testing::StatementImportFixture {
 protected:
  // The rows go straight into the space, behind the store, so the reload must have finished before
  // a test builds a view or model on the store.
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, everyday);
      testing::seedAccount(db, dollars);
      testing::seedCategory(db, food);
      testing::seedPayee(db, bakery);
    });
    waitFor(s.store.reload());
  }

  std::int64_t count(const std::string& sql) { return s.space.count(sql); }

  Account everyday = testing::makeAccount("Everyday", "EUR");
  // The only account that is not in EUR, so choosing it is what brings about a currency mismatch.
  Account dollars = testing::makeAccount("Travel dollars", "USD");
  Category food = testing::makeCategory("Food");
  // Written "Bakery" here and "BAKERY" in the statement: the link between the two has to survive
  // the difference in case.
  Payee bakery{Uuid::random(), "Bakery", std::nullopt};
  // Three rows with three different payee texts: one matches the seeded payee and two are unknown.
  // As each text has one row, unticking a row also removes its payee proposal.
  const std::string threeShops =
      "Date,Payee,Amount\n2026-03-01,BAKERY,-4.00\n2026-03-02,Deli New,-6.00\n"
      "2026-03-03,Skip me,-8.00\n";
};

// Walks through the refusals in the order file, category, rows. The account is never refused here,
// because reading the file already fills it in.
TEST_F(StatementCommitScreen, EachRefusalPointsAtTheFirstMissingFieldUntilItIsFilled) {
  ImportView view(s.store);
  view.resize(520, 640);
  view.show();
  // Nothing read yet: nothing counted.
  EXPECT_EQ(view.importButton()->text(), "Import");
  // The button stays enabled with nothing to import, since pressing it is how the user learns what
  // is missing.
  EXPECT_TRUE(view.importButton()->isEnabled());

  view.importButton()->click();
  ASSERT_TRUE(view.model().missing());
  EXPECT_EQ(view.model().missing()->field, Field::file);
  EXPECT_TRUE(shows(view.note(Field::file)));
  EXPECT_EQ(view.note(Field::file)->message(), "Choose a file first.");
  // The missing field is the same as before, so only the press count, now 2, tells this refusal
  // from the first one.
  view.importButton()->click();
  EXPECT_EQ(view.model().missing()->press, 2);

  read(view.model(), "shops.csv", threeShops);
  // The first own account was chosen for the user; the file note is gone.
  EXPECT_EQ(view.model().accountID(), everyday.id);
  EXPECT_FALSE(shows(view.note(Field::file)));
  EXPECT_EQ(view.importButton()->text(), "Import 3");
  view.importButton()->click();
  EXPECT_EQ(view.model().missing()->field, Field::category);
  EXPECT_EQ(view.note(Field::category)->message(), "Pick a category.");
  EXPECT_TRUE(shows(view.note(Field::category)));
  view.model().chooseCategory(food.id);
  EXPECT_FALSE(shows(view.note(Field::category)));

  // All rows start ticked, so one toggle each takes the count from 3 to 0. File, account and
  // category are filled by now, which leaves the rows as the first thing missing.
  for (std::size_t i = 0; i < 3; ++i) view.model().toggle(i);
  EXPECT_EQ(view.importButton()->text(), "Import 0");
  view.importButton()->click();
  EXPECT_EQ(view.model().missing()->field, Field::rows);
  EXPECT_EQ(view.note(Field::rows)->message(), "Nothing is ticked to import.");
  EXPECT_TRUE(shows(view.note(Field::rows)));
  // None of the refused presses has written anything.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledgerTransaction"), 0);
}

// Covers the three ways a payee text can end: linked to a stored payee, made into a new one, or
// skipped. A skipped payee does not skip its row, so all three transactions are still stored.
TEST_F(StatementCommitScreen, TheImportWritesTheTickedRowsWithTheirPayeesInOneWrite) {
  ImportView view(s.store);
  view.show();
  QSignalSpy committed(&view.model(), &StatementImportModel::committed);
  read(view.model(), "shops.csv", threeShops);
  view.model().chooseCategory(food.id);
  // The bakery is linked by its own name; the others default to new payees.
  const auto& proposals = view.model().payeeProposals();
  ASSERT_EQ(proposals.size(), 3u);
  // Only this text gets a decision; the other two keep the default from their proposals.
  view.model().setPayeeDecisions({{"Skip me", StatementPayeeDecision::skip()}});

  {
    // Holding the store's pool keeps the write from finishing, so the state during a commit can be
    // checked without a race. The block has to end before the wait below, or the commit could
    // never complete.
    testing::PoolHold hold(s.store.pool());
    EXPECT_TRUE(view.model().press());
    EXPECT_TRUE(view.model().isCommitting());
    EXPECT_FALSE(view.importButton()->isEnabled());
    // A second press starts nothing.
    EXPECT_FALSE(view.model().press());
    EXPECT_TRUE(view.cancelButton()->isEnabled());
  }
  // The result arrives through the event loop, so the test spins until the signal has come exactly
  // once.
  ASSERT_TRUE(spinUntil([&] { return committed.count() == 1; }));
  EXPECT_FALSE(view.model().isCommitting());

  EXPECT_EQ(count("SELECT COUNT(*) FROM ledgerTransaction WHERE deletedAt IS NULL"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM statementImport"), 1);
  // The seeded bakery plus the new "Deli New" make 2; the skipped text adds no payee.
  EXPECT_EQ(count("SELECT COUNT(*) FROM payee"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM payee WHERE name = 'Deli New'"), 1);
  // The one transaction without a payee is the "Skip me" row.
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledgerTransaction WHERE payeeId IS NULL"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledgerTransaction WHERE payeeId = '" +
                  bakery.id.uuidString() + "'"),
            1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM entry WHERE categoryId = '" + food.id.uuidString() + "'"),
            3);
  // The raw text is stored as an alias of the payee it was linked to, spelled as in the file.
  EXPECT_EQ(count("SELECT COUNT(*) FROM payeeAlias WHERE rawText = 'BAKERY' AND payeeId = '" +
                  bakery.id.uuidString() + "'"),
            1);
}

// The category chosen for spending takes money coming in only when it is
// an income category; otherwise that goes to the income category Other, so
// pay never shows as money to spend in an envelope.
TEST_F(StatementCommitScreen, MoneyComingInTakesTheChosenCategoryOnlyWhenItIsIncome) {
  // One row of money coming in and one of money going out, so a single import shows how each is
  // categorised. The month keeps the rows of the two runs on different dates.
  const auto payday = [](const char* month) {
    return std::string("Date,Payee,Amount\n2026-") + month + "-01,ACME PAYROLL,2385.00\n2026-" +
           month + "-02,Corner shop,-12.50\n";
  };
  // Looks the category up through the payee name and leaves out deleted transactions. After the
  // first run is marked deleted, the same query therefore answers for the second run only.
  const auto categoryOf = [this](const char* payee) {
    return s.space.read([&](Connection& db) {
      return db.queryText(
          "SELECT c.name FROM entry e JOIN category c ON c.id = e.categoryId "
          "JOIN ledgerTransaction t ON t.id = e.transactionId JOIN payee p ON p.id = t.payeeId "
          "WHERE t.deletedAt IS NULL AND p.name = '" +
          std::string(payee) + "'");
    });
  };
  // Runs a whole import in a view of its own and returns once it is committed. The ASSERT leaves
  // only this lambda when it fails, not the test around it.
  const auto import = [&](const Uuid& category, const std::string& text) {
    ImportView view(s.store);
    view.show();
    QSignalSpy committed(&view.model(), &StatementImportModel::committed);
    read(view.model(), "payday.csv", text);
    view.model().chooseCategory(category);
    EXPECT_TRUE(view.model().press());
    ASSERT_TRUE(spinUntil([&] { return committed.count() == 1; }));
  };

  import(food.id, payday("03"));
  EXPECT_EQ(categoryOf("ACME PAYROLL"), std::optional<std::string>("Other"));
  EXPECT_EQ(categoryOf("Corner shop"), std::optional<std::string>("Food"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM category WHERE name = 'Other' AND kind = 'income'"), 1);

  // Marks the first import as deleted, so that categoryOf no longer finds its rows beside those of
  // the second.
  s.space.write(
      [](Connection& db) { db.exec("UPDATE ledgerTransaction SET deletedAt = createdAt"); });
  const Category salary = testing::makeCategory("Salary", CategoryKind::income);
  s.space.write([&](Connection& db) { testing::seedCategory(db, salary); });
  // The new category was written behind the store, which has to load it before the sheet can offer
  // it.
  waitFor(s.store.reload());
  import(salary.id, payday("04"));
  EXPECT_EQ(categoryOf("ACME PAYROLL"), std::optional<std::string>("Salary"));
  // Money going out keeps the chosen category even when that is an income category; only money
  // coming in is ever moved to another one here.
  EXPECT_EQ(categoryOf("Corner shop"), std::optional<std::string>("Salary"));
}

// A commit that fails in the database must undo everything it began, new payees included, and
// leave the sheet ready for another press.
TEST_F(StatementCommitScreen, AFailedImportStoresNoPayeeAndKeepsTheSheetAsItWas) {
  ImportView view(s.store);
  view.show();
  QSignalSpy committed(&view.model(), &StatementImportModel::committed);
  read(view.model(), "shops.csv", threeShops);
  view.model().chooseCategory(food.id);
  // A copy, not a reference, so the comparison after the failure is against the plan as it stood
  // before the press.
  const ImportPlan plan = *view.model().plan();
  // The account goes away behind the sheet's back.
  s.space.write([&](Connection& db) {
    db.exec("DELETE FROM account WHERE id = '" + everyday.id.uuidString() + "'");
  });

  // The press is accepted because the store was not reloaded and the model still knows the
  // account; the failure comes only from the write.
  EXPECT_TRUE(view.model().press());
  // No committed signal comes after a failure, so the wait is for isCommitting to drop instead.
  ASSERT_TRUE(spinUntil([&] { return !view.model().isCommitting(); }));
  EXPECT_TRUE(s.store.writeFailure().has_value());
  EXPECT_EQ(committed.count(), 0);
  EXPECT_TRUE(view.importButton()->isEnabled());
  EXPECT_EQ(*view.model().plan(), plan);
  // The payees that the import would have made are not left behind.
  EXPECT_EQ(count("SELECT COUNT(*) FROM payee"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledgerTransaction"), 0);
}

// Goes from a matching account to a mismatched one and back, then repeats the mismatch with a file
// that names no currency.
TEST_F(StatementCommitScreen, AStatementInAnotherCurrencyIsNotImportedIntoTheAccount) {
  ImportView view(s.store);
  view.show();
  read(view.model(), "euro.ofx", kEuroOFX);
  view.model().chooseCategory(food.id);
  EXPECT_FALSE(shows(view.currencyNotice()));

  view.model().chooseAccount(dollars.id);
  // Changing the account makes the model plan again, and the notice is checked only once that has
  // settled.
  ASSERT_TRUE(spinUntil([&] { return settled(view.model()); }));
  ASSERT_TRUE(shows(view.currencyNotice()));
  const std::string notice = view.currencyNotice()->text().toStdString();
  EXPECT_NE(notice.find("This file is in EUR and Travel dollars is in USD."), std::string::npos)
      << notice;
  // A category is chosen and a row is ticked, so the refusal can only point at the account.
  view.importButton()->click();
  EXPECT_EQ(view.model().missing()->field, Field::account);
  EXPECT_EQ(view.note(Field::account)->message(), "Pick an account in EUR.");
  EXPECT_EQ(count("SELECT COUNT(*) FROM ledgerTransaction"), 0);

  view.model().chooseAccount(everyday.id);
  ASSERT_TRUE(spinUntil([&] { return settled(view.model()); }));
  EXPECT_FALSE(shows(view.currencyNotice()));
  EXPECT_FALSE(shows(view.note(Field::account)));

  // A CSV file states no currency.
  read(view.model(), "shops.csv", threeShops);
  view.model().chooseAccount(dollars.id);
  ASSERT_TRUE(spinUntil([&] { return settled(view.model()); }));
  EXPECT_FALSE(shows(view.currencyNotice()));
}

// Uses the model without a view, as only its choices matter. The dollar account is picked because
// it is not the default, so finding it again shows that it was kept.
TEST_F(StatementCommitScreen, ANewFileKeepsAccountAndCategoryButForgetsThePayeeDecisions) {
  StatementImportModel model(s.store);
  read(model, "shops.csv", threeShops);
  model.chooseAccount(dollars.id);
  model.chooseCategory(food.id);
  model.setPayeeDecisions({{"Deli New", StatementPayeeDecision::skip()}});
  ASSERT_TRUE(spinUntil([&] { return settled(model); }));
  // Unticking the only row of a text takes it out of the proposals.
  model.toggle(1);
  EXPECT_EQ(model.payeeProposals().size(), 2u);

  // Reading the same rows again brings the unticked one back, which is why there are 3 proposals
  // once more and not 2.
  read(model, "again.csv", threeShops);
  EXPECT_EQ(model.accountID(), dollars.id);
  EXPECT_EQ(model.categoryID(), food.id);
  EXPECT_TRUE(model.payeeDecisions().empty());
  EXPECT_EQ(model.payeeProposals().size(), 3u);
}

// The app importer may open only after the sheet has been destroyed, so each view lives in a block
// of its own and the navigator is asked again after the block.
TEST_F(StatementCommitScreen, FromAnotherAppOpensThatImportOnceTheSheetIsGone) {
  Navigator navigator;
  {
    ImportView view(s.store, &navigator);
    view.show();
    EXPECT_TRUE(shows(view.fromAnotherAppSection()));
    view.cancelButton()->click();
  }
  // Lets anything the closed sheet has queued run first; otherwise the check could pass merely
  // because it came too early.
  QCoreApplication::processEvents();
  EXPECT_FALSE(navigator.isShowingAppImporter());

  {
    ImportView view(s.store, &navigator);
    view.show();
    view.fromAnotherAppButton()->click();
    // The click alone opens nothing while the view still exists.
    EXPECT_FALSE(navigator.isShowingAppImporter());
  }
  EXPECT_TRUE(spinUntil([&] { return navigator.isShowingAppImporter(); }));

  // Without a navigator the button only closes.
  auto lone = std::make_unique<ImportView>(s.store);
  lone->fromAnotherAppButton()->click();
  lone.reset();
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace statement_import_commit_test
}  // namespace coffer
