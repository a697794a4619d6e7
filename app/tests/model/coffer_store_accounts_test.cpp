/*
 * Runs the app model's account, account type and currency operations against a seeded space and
 * checks both ways a failure can surface: the value handed back to the caller and the text left in
 * writeFailure(). The plain fixture opens a space and fixes the language, because the expected
 * sentences are English. The derived fixture adds two accounts, each with one spending and one
 * receipt file, so a test can tell which files a deletion sweeps away. Store calls go through
 * waitFor, which yields their results for the assertions.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/model/failure_messages.h"
#include "app/support/no_open_space.h"
#include "app/tests/support/failing_repositories.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_accounts_test {
namespace {

namespace fs = std::filesystem;
using testing::LogRecorder;
using testing::StoreSpace;
using testing::waitFor;

// Looks inside an exception_ptr by rethrowing it and catching the wanted type. Null and an
// exception of another type both give nullopt, so a test that expects an E fails on its own
// assertion and not on a stray throw.
template <class E>
std::optional<E> errorAs(const std::exception_ptr& error) {
  try {
    // Rethrowing a null exception_ptr is undefined behaviour, and null is what a successful write
    // gives, so it is tested first.
    if (error) std::rethrow_exception(error);
  } catch (const E& e) {
    // Copied out, because the exception object may be destroyed once the handler ends.
    return e;
  } catch (...) {
  }
  return std::nullopt;
}

class AccountOperations : public ::testing::Test {
 protected:
  // Failure texts are compared word for word, so they depend on the language published here.
  void SetUp() override { publishLanguage(AppLanguage::english); }

  StoreSpace s;
};

TEST_F(AccountOperations, ACustomTypeTwoAccountsUseIsRefusedWithTheirCountAndStays) {
  AccountTypeDefinition type;
  type.id = Uuid::random();
  type.name = "Pension";
  type.symbolName = "banknote";
  EXPECT_EQ(waitFor(s.store.saveAccountType(type)), nullptr);
  // The accounts go straight into the database, tied to the custom type by the value its
  // accountType() gives.
  s.space.write([&](Connection& db) {
    testing::seedAccount(db, testing::makeAccount("Plan A", "EUR", type.accountType()));
    testing::seedAccount(db, testing::makeAccount("Plan B", "EUR", type.accountType()));
  });

  const ScreenFailure refused = waitFor(s.store.deleteAccountType(type.id));
  const auto error = errorAs<AccountTypeError>(refused);
  ASSERT_TRUE(error);
  // The pointer is null when the error holds another case, so it is asserted before the count is
  // read.
  const auto* inUse = error->template get<AccountTypeError::TypeInUse>();
  ASSERT_NE(inUse, nullptr);
  EXPECT_EQ(inUse->accountCount, 2);
  EXPECT_EQ(s.environment.accountTypes->types(true).size(), 1u);
  // The screen words its own refusal: the app model shows nothing.
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(AccountOperations, ACurrencyAnAccountUsesIsNotDeletedAndTheFailureIsShown) {
  const CustomCurrency points{Uuid::random(), CurrencyCode("PTS"), "Points", 0};
  ASSERT_EQ(waitFor(s.store.saveCustomCurrency(points)), nullptr);
  s.space.write(
      [&](Connection& db) { testing::seedAccount(db, testing::makeAccount("Card", "PTS")); });

  // Saved as "PTS" and asked for as "pts": the lookup does not depend on the case of the code.
  const auto usage = waitFor(s.store.currencyUsage("pts"));
  ASSERT_TRUE(usage);
  EXPECT_EQ(usage->accounts, 1);
  // Unlike the account type above, a refused currency gives the caller no reason, only a false
  // result; the sentence is found in writeFailure().
  EXPECT_FALSE(waitFor(s.store.deleteCustomCurrency(points.id)));
  EXPECT_EQ(s.store.writeFailure(),
            "This currency is in use, so its code and decimals stay as they are.");
  EXPECT_EQ(s.environment.currencies->customCurrencies().size(), 1u);
}

TEST_F(AccountOperations, WithoutASpaceWritesAreRefusedAndReadsGiveNothing) {
  // A second store without a space. The fixture's own store stays open and takes no part in this
  // test.
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  const Uuid id = Uuid::random();
  // A write with nowhere to go is refused, never reported as saved.
  for (const ScreenFailure& refused :
       {waitFor(closed.saveAccountType(AccountTypeDefinition{})),
        waitFor(closed.deleteAccountType(id)),
        waitFor(closed.saveCustomCurrency(CustomCurrency{id, CurrencyCode("PTS"), "Points", 0})),
        waitFor(closed.deleteAccount(id))}) {
    // Guards the dereference on the next line, which would be undefined on an empty optional.
    ASSERT_TRUE(errorAs<NoOpenSpaceError>(refused));
    EXPECT_EQ(failureMessage(*errorAs<NoOpenSpaceError>(refused)),
              "Nothing was saved, because no space is open.");
  }
  EXPECT_FALSE(waitFor(closed.currencyUsage("EUR")));
  EXPECT_FALSE(waitFor(closed.deleteCustomCurrency(id)));
  const auto impact = waitFor(closed.accountDeletionImpact(id));
  // The result is either a value that may be absent or an exception. Without a space it is the
  // first kind and empty, so "nothing to tell" stays distinct from an error.
  ASSERT_TRUE(std::holds_alternative<std::optional<AccountDeletionImpact>>(impact));
  EXPECT_FALSE(std::get<0>(impact));
  const auto moved = waitFor(closed.moveTransactions(id, Uuid::random()));
  ASSERT_TRUE(std::holds_alternative<std::optional<AccountMoveSummary>>(moved));
  EXPECT_FALSE(std::get<0>(moved));
  EXPECT_FALSE(closed.writeFailure());
}

TEST_F(AccountOperations, AMoveOntoItselfGoesBackToTheScreen) {
  const Account account = testing::makeAccount("Everyday");
  s.space.write([&](Connection& db) { testing::seedAccount(db, account); });
  const auto moved = waitFor(s.store.moveTransactions(account.id, account.id));
  // Here the variant holds its other alternative, the exception, and writeFailure() stays empty
  // because the caller already has the reason.
  ASSERT_TRUE(std::holds_alternative<std::exception_ptr>(moved));
  EXPECT_TRUE(errorAs<AccountMoveError>(std::get<std::exception_ptr>(moved)));
  EXPECT_FALSE(s.store.writeFailure());
}

// Deleting an account and sweeping the files its rows named.
class AccountDeletion : public AccountOperations {
 protected:
  void SetUp() override {
    // A fatal assertion in the base SetUp only returns from that function; this wrapper makes the
    // derived one stop too.
    ASSERT_NO_FATAL_FAILURE(AccountOperations::SetUp());
    // Accounts and the category go in before the transactions that refer to them by ID.
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, gone);
      testing::seedAccount(db, kept);
      testing::seedCategory(db, food);
      testing::seedTransaction(db, goneSpending);
      testing::seedTransaction(db, keptSpending);
    });
    // Runs after the seeding, since each attachment names a transaction that should already have
    // its row.
    goneFile = attach(goneSpending.id);
    keptFile = attach(keptSpending.id);
  }

  // A receipt file and its row, written long enough ago for the sweep.
  fs::path attach(const Uuid& transaction) {
    // The length 8 counts four escaped bytes and the four letters of "rest". The letter r is no
    // hex digit, so the last escape ends before it.
    const auto attachment = s.environment.receipts->store(std::string("\xFF\xD8\xFF\xE0rest", 8),
                                                          transaction, AttachmentKind::receipt);
    s.environment.attachments->add(attachment);
    const fs::path path = s.environment.receipts->folder() / attachment.fileName;
    // The file was created a moment ago, so its time is moved back an hour; left fresh, it could
    // be passed over by the sweep.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    return path;
  }

  // Members are initialised in the order they are declared, so the accounts and the category must
  // stay above the two transactions that use their IDs.
  Account gone = testing::makeAccount("Closed card");
  Account kept = testing::makeAccount("Everyday");
  Category food = testing::makeCategory("Food");
  LedgerTransaction goneSpending = testing::makeCategorised(gone.id, food.id, -500, {2026, 3, 1});
  LedgerTransaction keptSpending = testing::makeCategorised(kept.id, food.id, -700, {2026, 3, 2});
  fs::path goneFile;
  fs::path keptFile;
};

TEST_F(AccountDeletion, TheDeletedAccountsReceiptFilesGoAndOthersStay) {
  const auto impact = waitFor(s.store.accountDeletionImpact(gone.id));
  ASSERT_TRUE(std::holds_alternative<std::optional<AccountDeletionImpact>>(impact));
  // Of the two receipts only the one on goneSpending belongs to this account, so the count is 1
  // and not 2.
  EXPECT_EQ(std::get<0>(impact)->attachmentsRemoved, 1);

  EXPECT_EQ(waitFor(s.store.deleteAccount(gone.id)), nullptr);
  EXPECT_EQ(s.environment.accounts->accounts(true).size(), 1u);
  EXPECT_FALSE(fs::exists(goneFile));
  EXPECT_TRUE(fs::exists(keptFile));
}

TEST_F(AccountDeletion, AFileATransferOfSyncHoldsStaysForTheNextSweep) {
  auto holds = std::make_shared<AttachmentHolds>();
  s.store.setAttachmentHolds(holds);
  // The hold is keyed by the bare file name, not the path, and as a local it lasts until the
  // checks below are done.
  const AttachmentHolds::Hold hold(*holds, goneFile.filename().string());
  EXPECT_EQ(waitFor(s.store.deleteAccount(gone.id)), nullptr);
  // The hold protects the file alone: the account itself is deleted, leaving one of the two
  // seeded.
  EXPECT_EQ(s.environment.accounts->accounts(true).size(), 1u);
  EXPECT_TRUE(fs::exists(goneFile));
  EXPECT_TRUE(fs::exists(keptFile));
}

TEST_F(AccountDeletion, AFailedSweepIsLoggedAndTheDeletionStillSucceeds) {
  // Only the attachments repository is replaced in this copy, so the deletion works and just the
  // sweep meets the failure. The fixture's environment keeps the working repositories for the
  // checks below.
  AppEnvironment broken = s.environment;
  broken.attachments = std::make_shared<testing::FailingAttachments>();
  s.store.setEnvironment(broken);
  LogRecorder log;
  EXPECT_EQ(waitFor(s.store.deleteAccount(gone.id)), nullptr);
  // The whole list is compared, so a second message under "store" would fail the test as well.
  EXPECT_EQ(log.messages("store"),
            std::vector<std::string>{"receipt sweep after account deletion failed"});
  EXPECT_EQ(s.environment.accounts->accounts(true).size(), 1u);
  EXPECT_TRUE(fs::exists(goneFile));  // the next sweep takes it
  EXPECT_FALSE(s.store.writeFailure());
}

}  // namespace
}  // namespace coffer_store_accounts_test
}  // namespace coffer
