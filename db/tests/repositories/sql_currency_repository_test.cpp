/*
 * Tests how SqlCurrencyRepository saves, lists, counts the use of and soft-deletes custom
 * currencies. Saving also registers the number of decimals in CustomCurrencyScales, which is
 * shared by the whole process and outlives any one database. For that reason the tests work with
 * different codes, and a check that a code has no scale depends on no other test saving that code.
 * Rows which the repository would not write itself are stored through SQL or records, and refused
 * calls are followed by checks that the database and the registered scales are unchanged.
 */
#include "db/repositories/sql_currency_repository.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/money/currency_code.h"
#include "core/rules/recurrence.h"
#include "core/rules/scheduled_transaction.h"
#include "db/access/app_database.h"
#include "db/access/coffer_db_error.h"
#include "db/records/reference_records.h"
#include "db/records/rule_records.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace sql_currency_repository_test {
namespace {

using testing::TempFolder;

// Builds the key from the same bytes on every call, so a file closed by a test can be opened
// again.
DatabaseKey fileKey() { return DatabaseKey::fromBytes(testing::keyBytes(41)); }

CustomCurrency currency(const char* code, int scale = 2, const char* name = "Points") {
  return CustomCurrency{
      .id = Uuid::random(), .code = CurrencyCode(code), .name = name, .minorUnitScale = scale};
}

// Gives -1 when the query yields no value, which cannot be confused with a real count.
std::int64_t count(const AppDatabase& db, const char* sql) {
  return db.writer().read([&](Connection& c) { return c.queryInt64(sql).value_or(-1); });
}

// Finds soft-deleted rows too, which the repository's own list leaves out. Empty means that no row
// has this id.
std::optional<CustomCurrencyRecord> storedRow(const AppDatabase& db, const Uuid& id) {
  return db.writer().read(
      [&](Connection& c) { return CustomCurrencyRecord::fetchOne(c, id.uuidString()); });
}

std::vector<std::string> codes(const std::vector<CustomCurrency>& currencies) {
  std::vector<std::string> result;
  for (const auto& c : currencies) result.push_back(c.code.code());
  return result;
}

// Writes a currency row as it is, so that any stored text can be read.
void storeRaw(Connection& db, const std::string& id, const std::string& code, bool deleted) {
  // The third parameter is bound as NULL for a live row and as a fixed time for a deleted one.
  db.prepare(
        "INSERT INTO customCurrency (id, code, name, minorUnitScale, createdAt, updatedAt, "
        "deletedAt) VALUES (?1, ?2, 'Raw', 2, '2024-01-01 00:00:00.000', "
        "'2024-01-01 00:00:00.000', ?3)")
      .bindAll(id, code,
               deleted ? std::optional<std::string>("2024-02-01 00:00:00.000") : std::nullopt)
      .run();
}

// The date must be valid ISO text, because the parsed result is dereferenced without a check. All
// rates share one value, since the tests only count them.
void storeRate(Connection& db, const char* base, const char* quote, const char* date) {
  FXRate rate(Uuid::random(), CurrencyCode(base), CurrencyCode(quote), 12345, 4,
              *CalendarDate::fromISOString(date));
  ExchangeRateRecord::fromRate(rate, testing::seedTime()).insert(db);
}

TEST(SqlCurrencyRepository, SavesListsDeletesAndRevivesInAnEncryptedFile) {
  TempFolder folder;
  const std::string path = folder.file("ledger.sqlite");
  CustomCurrency points = currency("PTSX", 3);
  CustomCurrency miles = currency("MILX", 0, "Miles");
  {
    // The inner scope ends this repository and its database before the file is opened again, so
    // the checks further down read what was stored in the file.
    SqlCurrencyRepository repository(AppDatabase::open(path, fileKey()));
    repository.save(points);
    repository.save(miles);
    // The save has registered the scale for the process, and a CurrencyCode built afterwards picks
    // it up. MILX covers zero decimals.
    EXPECT_EQ(CustomCurrencyScales::scale("PTSX"), 3);
    EXPECT_EQ(CurrencyCode("MILX").minorUnitScale(), 0);
  }

  AppDatabase database = AppDatabase::open(path, fileKey());
  SqlCurrencyRepository repository(database);
  // PTSX was saved first, but the list goes by code, so MILX leads.
  EXPECT_EQ(repository.customCurrencies(), (std::vector<CustomCurrency>{miles, points}));
  auto created = storedRow(database, points.id)->createdAt;

  repository.deleteCurrency(points.id);
  EXPECT_EQ(repository.customCurrencies(), std::vector<CustomCurrency>{miles});
  auto deleted = storedRow(database, points.id);
  // Stops the test here if the row is missing, as the next line dereferences it.
  ASSERT_TRUE(deleted);
  EXPECT_TRUE(deleted->deletedAt);
  // Deletion does not take the decimals back from the process.
  EXPECT_EQ(CustomCurrencyScales::scale("PTSX"), 3);

  // The code stays taken by the deleted row; only its own id brings it back.
  CustomCurrency other = currency("PTSX", 3);
  EXPECT_EQ(testing::thrownFailure<CurrencyError>([&] { repository.save(other); }),
            CurrencyError(CurrencyError::CodeTaken{"PTSX"}));
  // The refused save must not have left a row under the new id.
  EXPECT_FALSE(storedRow(database, other.id));

  points.name = "Reward points";
  // Same id as the deleted row, so this updates it: deletedAt is cleared, the name changes and
  // createdAt keeps the value read before the deletion.
  repository.save(points);
  auto revived = storedRow(database, points.id);
  EXPECT_FALSE(revived->deletedAt);
  EXPECT_EQ(revived->createdAt, created);
  EXPECT_EQ(repository.customCurrencies(), (std::vector<CustomCurrency>{miles, points}));
}

TEST(SqlCurrencyRepository, InvalidCurrenciesAreRefusedUnchangedAndWriteNothing) {
  AppDatabase database = AppDatabase::inMemory();
  SqlCurrencyRepository repository(database);
  struct Case {
    CustomCurrency value;
    CurrencyError error;
  };
  // One case for each rule. The code "pt" is reported in upper case, and a name made only of
  // spaces counts as empty.
  const std::vector<Case> cases = {
      {currency("pt"), CurrencyError(CurrencyError::MalformedCode{"PT"})},
      {currency("EUR"), CurrencyError(CurrencyError::IsoCode{"EUR"})},
      {currency("PTSV", 2, "  "), CurrencyError(CurrencyError::EmptyName{})},
      {currency("PTSV", 9), CurrencyError(CurrencyError::ScaleOutOfRange{9})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testing::thrownFailure<CurrencyError>([&] { repository.save(c.value); }), c.error)
        << c.value.code.code();
  }
  EXPECT_EQ(count(database, "SELECT COUNT(*) FROM customCurrency"), 0);
  // PTSV occurs only in refused saves, so a scale here would mean that it was registered before
  // the currency had been accepted.
  EXPECT_EQ(CustomCurrencyScales::scale("PTSV"), std::nullopt);
}

TEST(SqlCurrencyRepository, AUsedCurrencyKeepsItsCodeAndDecimalsButMayBeRenamed) {
  AppDatabase database = AppDatabase::inMemory();
  SqlCurrencyRepository repository(database);
  CustomCurrency points = currency("PTSU", 2);
  repository.save(points);
  // One account in the currency is enough to count as use.
  database.writer().write(
      [](Connection& c) { testing::seedAccount(c, testing::makeAccount("Card", "PTSU")); });
  const auto before = storedRow(database, points.id);

  // Each copy changes a single field, so the code and the decimals are shown to be locked
  // independently of each other.
  CustomCurrency newCode = points;
  newCode.code = CurrencyCode("PTSW");
  CustomCurrency newScale = points;
  newScale.minorUnitScale = 4;
  for (const auto& change : {newCode, newScale}) {
    // The error names the stored code, PTSU, even when the refused change asks for PTSW.
    EXPECT_EQ(testing::thrownFailure<CurrencyError>([&] { repository.save(change); }),
              CurrencyError(CurrencyError::InUse{"PTSU"}));
  }
  // Compares the whole record, so even a changed updatedAt would be noticed.
  EXPECT_EQ(storedRow(database, points.id), before);
  EXPECT_EQ(CustomCurrencyScales::scale("PTSU"), 2);
  EXPECT_EQ(CustomCurrencyScales::scale("PTSW"), std::nullopt);

  EXPECT_EQ(testing::thrownFailure<CurrencyError>([&] { repository.deleteCurrency(points.id); }),
            CurrencyError(CurrencyError::InUse{"PTSU"}));
  EXPECT_EQ(storedRow(database, points.id), before);

  // The name is not part of what accounts refer to, so it may change while the currency is in use.
  CustomCurrency renamed = points;
  renamed.name = "Shop points";
  repository.save(renamed);
  EXPECT_EQ(repository.customCurrencies(), std::vector<CustomCurrency>{renamed});
}

TEST(SqlCurrencyRepository, RatesBlockAChangeOfDecimalsButGoWithADeletion) {
  AppDatabase database = AppDatabase::inMemory();
  SqlCurrencyRepository repository(database);
  CustomCurrency points = currency("PTSR", 2);
  repository.save(points);
  database.writer().write([](Connection& c) {
    storeRate(c, "PTSR", "EUR", "2024-03-01");
    storeRate(c, "USD", "PTSR", "2024-03-02");
    // Does not involve PTSR. It must be left out of the usage count and survive the deletion.
    storeRate(c, "USD", "EUR", "2024-03-02");
  });
  // A rate counts whether the code is its base or its quote, which gives 2 of the 3 rates.
  EXPECT_EQ(repository.usage(points.code), (CurrencyUsage{.rates = 2}));

  CustomCurrency newScale = points;
  newScale.minorUnitScale = 0;
  // Rates alone are enough to block new decimals, although they do not block the deletion below.
  EXPECT_EQ(testing::thrownFailure<CurrencyError>([&] { repository.save(newScale); }),
            CurrencyError(CurrencyError::InUse{"PTSR"}));

  repository.deleteCurrency(points.id);
  EXPECT_TRUE(repository.customCurrencies().empty());
  // The two PTSR rates are gone and the one from USD to EUR remains. The currency row itself is
  // kept as soft-deleted, so its table still holds 1 row.
  EXPECT_EQ(count(database, "SELECT COUNT(*) FROM exchangeRate"), 1);
  EXPECT_EQ(count(database, "SELECT COUNT(*) FROM customCurrency"), 1);
}

TEST(SqlCurrencyRepository, DeletingAnUnknownIdChangesNothing) {
  AppDatabase database = AppDatabase::inMemory();
  SqlCurrencyRepository repository(database);
  CustomCurrency points = currency("PTSN");
  repository.save(points);
  const auto before = storedRow(database, points.id);
  // An id without a row is accepted silently, and the existing currency keeps its record
  // unchanged.
  repository.deleteCurrency(Uuid::random());
  EXPECT_EQ(storedRow(database, points.id), before);
  EXPECT_EQ(repository.customCurrencies(), std::vector<CustomCurrency>{points});
}

// Seeds each kind of use next to rows that must not count. The planned total of 4 is made up of
// one budget assignment, one reconciliation, one receipt and one readable commitment.
TEST(SqlCurrencyRepository, UsageCountsTransactionsCommitmentsAndPlanningRows) {
  AppDatabase database = AppDatabase::inMemory();
  SqlCurrencyRepository repository(database);
  const char* code = "PTSC";
  database.writer().write([&](Connection& c) {
    Account wallet = testing::makeAccount("Wallet", code);
    Account spare = testing::makeAccount("Spare", code);
    Account euros = testing::makeAccount("Euros", "EUR");
    Category food = testing::makeCategory("Food");
    testing::seedAccount(c, wallet);
    testing::seedAccount(c, spare);
    testing::seedAccount(c, euros);
    testing::seedCategory(c, food);

    // Two transactions with three entries in the code between them.
    LedgerTransaction bought =
        testing::makeCategorised(wallet.id, food.id, -500, CalendarDate{2024, 4, 1}, code);
    LedgerTransaction moved =
        testing::makeTransfer(wallet.id, euros.id, 100, CalendarDate{2024, 4, 2}, "EUR");
    // The transfer was built in EUR; replacing its wallet entry leaves one entry in the code and
    // one in EUR. The transaction must still count.
    moved.entries[0] = testing::makeEntry(wallet.id, -100, code);
    testing::seedTransaction(c, bought);
    testing::seedTransaction(c, moved);
    testing::seedTransaction(
        c, testing::makeCategorised(euros.id, food.id, -700, CalendarDate{2024, 4, 3}, "EUR"));

    // Literal values for createdAt and updatedAt, joined to the SQL text, so only the values that
    // matter to the test are bound.
    const std::string stamps = "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000'";
    c.prepare(
         "INSERT INTO budgetAssignment (id, month, categoryId, assignedMinor, currency, "
         "createdAt, updatedAt) VALUES ('B1', '2024-04', ?1, 900, ?2, " +
         stamps + ")")
        .bindAll(food.id.uuidString(), std::string(code))
        .run();
    c.prepare(
         "INSERT INTO reconciliation (id, accountId, statementDate, statementBalanceMinor, "
         "currency, createdAt, updatedAt) VALUES ('R1', ?1, '2024-04-30', 0, ?2, " +
         stamps + ")")
        .bindAll(wallet.id.uuidString(), std::string(code))
        .run();
    c.prepare(
         "INSERT INTO receipt (id, transactionId, printedTotalMinor, currency, createdAt, "
         "updatedAt) VALUES ('P1', ?1, 500, ?2, " +
         stamps + ")")
        .bindAll(bought.id.uuidString(), std::string(code))
        .run();

    // A commitment with two entries in the code counts once; one in euros
    // not at all; an unreadable one is passed over.
    auto schedule = [&](LedgerTransaction transaction) {
      ScheduledTransaction s{
          .id = Uuid::random(),
          .name = "Monthly",
          .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
          .startDate = CalendarDate{2024, 5, 1},
          .template_ = std::move(transaction)};
      ScheduledTransactionRecord::fromSchedule(s, testing::seedTime(), testing::seedTime())
          .insert(c);
      // The id is returned so that one commitment can be damaged after it has been stored.
      return s.id;
    };
    schedule(testing::makeTransfer(wallet.id, spare.id, 300, CalendarDate{2024, 5, 1}, code));
    schedule(testing::makeTransfer(euros.id, euros.id, 300, CalendarDate{2024, 5, 1}, "EUR"));
    Uuid broken =
        schedule(testing::makeTransfer(wallet.id, spare.id, 300, CalendarDate{2024, 5, 1}, code));
    // Before this update the commitment is just like the counted one, so including it would raise
    // the planned total from 4 to 5.
    c.prepare("UPDATE scheduledTransaction SET templateJSON = '{}' WHERE id = ?1")
        .bind(1, broken.uuidString())
        .run();

    storeRate(c, code, "EUR", "2024-04-01");
    // Soft-deleted accounts still count.
    c.exec("UPDATE account SET deletedAt = '2024-06-01 00:00:00.000' WHERE name = 'Spare'");
  });

  // Wallet and the soft-deleted Spare make 2 accounts. The transactions number 2 although three
  // entries use the code, because each transaction counts once.
  EXPECT_EQ(repository.usage(CurrencyCode(code)),
            (CurrencyUsage{.accounts = 2, .transactions = 2, .rates = 1, .planned = 4}));
  // A code that is used nowhere gives zero for each count instead of an error.
  EXPECT_EQ(repository.usage(CurrencyCode("PTSZ")), CurrencyUsage{});
}

TEST(SqlCurrencyRepository, TheListIsOrderedByUpperCasedCodeAndSkipsDeletedRows) {
  AppDatabase database = AppDatabase::inMemory();
  SqlCurrencyRepository repository(database);
  database.writer().write([](Connection& c) {
    // In plain byte order "ptsb" would come after "PTSC"; upper-cased it comes before. The ids and
    // the order of insertion also differ from the expected order, so neither can produce it by
    // chance.
    storeRaw(c, "00000000-0000-4000-8000-000000000003", "ptsb", false);
    storeRaw(c, "00000000-0000-4000-8000-000000000001", "PTSC", false);
    storeRaw(c, "00000000-0000-4000-8000-000000000002", "PTSA", true);
    storeRaw(c, "00000000-0000-4000-8000-000000000004", "MILA", false);
  });
  EXPECT_EQ(codes(repository.customCurrencies()),
            (std::vector<std::string>{"MILA", "PTSB", "PTSC"}));
  // A lower-case stored code still takes its code.
  EXPECT_EQ(testing::thrownFailure<CurrencyError>([&] { repository.save(currency("PTSB")); }),
            CurrencyError(CurrencyError::CodeTaken{"PTSB"}));

  // With this row stored the list fails as a whole, though the three live rows that were listed
  // before are still readable.
  database.writer().write([](Connection& c) { storeRaw(c, "not-a-uuid", "PTSD", false); });
  try {
    repository.customCurrencies();
    // Ends the test at once, unlike ADD_FAILURE.
    FAIL() << "a corrupt row was listed";
  } catch (const CofferDBError& e) {
    EXPECT_EQ(e, CofferDBError(CofferDBError::CorruptRow{"customCurrency", "not-a-uuid", "id"}));
  }
  // Other currencies can still be saved and deleted.
  CustomCurrency more = currency("PTSE");
  // Saving and deleting must not depend on reading every currency, as the damaged row is still in
  // the table.
  repository.save(more);
  repository.deleteCurrency(more.id);
  // PTSA, stored as deleted at the start, and PTSE, deleted just now.
  EXPECT_EQ(count(database, "SELECT COUNT(*) FROM customCurrency WHERE deletedAt IS NOT NULL"), 2);
}

}  // namespace
}  // namespace sql_currency_repository_test
}  // namespace coffer
