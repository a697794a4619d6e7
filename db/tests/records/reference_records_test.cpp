// Category, payee, alias, custom currency, exchange rate, category target and
// attachment rows against a database that ran every migration: the round
// trip of every field, the texts the rows hold, what reading takes
// leniently, the values refused as corrupt rows in their order, and the
// saves that must not write a lenient default back over what is stored.
#include "db/records/reference_records.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/money/money.h"
#include "db/access/app_database.h"
#include "db/access/coffer_db_error.h"
#include "db/access/connection.h"
#include "db/access/stored_time.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace reference_records_test {
namespace {

using testing::at;
using testing::expectCorruptRow;
using testing::migratedMemory;
using testing::uuid;

// The ids are fixed so that raw SQL and model values can name the same rows. They are stored in
// upper case, and the letters in some of them (C001, B001) give the lower-case test something to
// change; the ids ending in 701 and 801 hold no letters and leave lower() as they went in.
const Uuid kHomeId = uuid("00000000-0000-4000-8000-00000000C001");
const Uuid kRentId = uuid("00000000-0000-4000-8000-00000000C002");
const Uuid kGrocerId = uuid("00000000-0000-4000-8000-00000000B001");
const Uuid kAliasId = uuid("00000000-0000-4000-8000-00000000A001");
const Uuid kCurrencyId = uuid("00000000-0000-4000-8000-00000000D001");
const Uuid kRateId = uuid("00000000-0000-4000-8000-00000000E001");
const Uuid kTargetId = uuid("00000000-0000-4000-8000-00000000F001");
const Uuid kAccountId = uuid("00000000-0000-4000-8000-000000000A01");
const Uuid kTransactionId = uuid("00000000-0000-4000-8000-000000000701");
const Uuid kAttachmentId = uuid("00000000-0000-4000-8000-000000000801");

// A category without a parent, so it can be inserted into an empty table. Both flags are true and
// the sort order is negative, so a dropped flag or a lost sign shows up in the comparison.
Category home() {
  return {.id = kHomeId,
          .name = "Hogar",
          .kind = CategoryKind::income,
          .colorIndex = 3,
          .symbolName = "house.fill",
          .sortOrder = -2,
          .isArchived = true,
          .rollsOver = true};
}

// A child of home(), which therefore has to be stored first while foreign keys are enforced. The
// two flags are left at their defaults, which the stored text "00" shows to be false.
Category rent() {
  return {.id = kRentId,
          .parentID = kHomeId,
          .name = "Alquiler",
          .kind = CategoryKind::valuation,
          .colorIndex = 0,
          .symbolName = "key",
          .sortOrder = 7};
}

// Refers to rent(), which in turn refers to home(), so both categories must be in place before
// this payee is inserted.
Payee grocer() { return {.id = kGrocerId, .name = "Mercado Sol", .defaultCategoryID = kRentId}; }

// Hangs on grocer() through payeeID, so the payee row goes in first.
PayeeAlias alias() { return {.id = kAliasId, .rawText = "MERCADO SOL 0412", .payeeID = kGrocerId}; }

// A scale of zero is a real value and must come back as 0, not as a missing one; the stored text
// is "PTS|0".
CustomCurrency points() {
  return {.id = kCurrencyId, .code = CurrencyCode("PTS"), .name = "Puntos", .minorUnitScale = 0};
}

// 29 February exists in 2024 but not in 2023, so this date is accepted while the corrupt-row cases
// expect 2023-02-29 to be refused.
FXRate usdRate() {
  return FXRate(kRateId, CurrencyCode::usd(), CurrencyCode::eur(), 92'150, 5, {2024, 2, 29},
                FXRate::Source::published);
}

// Money counts minor units: 120'000 with EUR is 1,200.00 euros and reaches amountMinor as 120000.
// The month is stored without a day, as "2025-06".
CategoryTarget target() {
  return {.id = kTargetId,
          .categoryID = kRentId,
          .kind = CategoryTargetKind::byDate,
          .amount = Money(120'000, CurrencyCode::eur()),
          .targetMonth = YearMonth{2025, 6}};
}

// Needs the row from insertTransaction(), whose id it carries. The accented title checks that text
// outside ASCII passes through unchanged.
TransactionAttachment warranty() {
  return {.id = kAttachmentId,
          .transactionID = kTransactionId,
          .fileName = "00000000-0000-4000-8000-000000000801.pdf",
          .kind = AttachmentKind::document,
          .document = DocumentDetails{DocumentKind::warranty, "Garantía lavadora",
                                      CalendarDate{2027, 1, 31}}};
}

class ReferenceRecordTest : public ::testing::Test {
 protected:
  // The fraction is part of the check: the stored texts are compared down to ".250", so a time cut
  // to whole seconds would fail.
  const Timestamp now = at("2024-03-05 14:07:09.250");
  // Differs from `now` so that a kept createdAt can be told apart from a rewritten updatedAt.
  const Timestamp later = at("2024-04-01 08:00:00.000");
  Connection db = migratedMemory();

  // The account and transaction that attachments hang on.
  void insertTransaction() {
    // The id is spelled out in the SQL and must stay the same text as kAccountId.
    db.exec(
        "INSERT INTO account (id, name, type, currency, openingBalanceMinor, openingDate, "
        "createdAt, updatedAt) VALUES ('00000000-0000-4000-8000-000000000A01', 'Cuenta', "
        "'checking', 'EUR', 0, '2024-01-01', '2024-01-01 00:00:00.000', "
        "'2024-01-01 00:00:00.000')");
    // This id must stay the text of kTransactionId, because warranty() and the receipts built in
    // the tests refer to it.
    db.exec(
        "INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt) VALUES "
        "('00000000-0000-4000-8000-000000000701', '2024-03-01', 'cleared', "
        "'2024-03-01 00:00:00.000', '2024-03-01 00:00:00.000')");
  }

  // One row of every table, each built from its model value.
  void seed() {
    // Parents go in before the rows that refer to them: home before rent, the categories before
    // the payee and the target, the payee before its alias, the transaction before the attachment.
    // The ids are fixed and insert() refuses a row that exists, so the tables must be emptied
    // before seeding a second time.
    CategoryRecord::fromCategory(home(), now).insert(db);
    CategoryRecord::fromCategory(rent(), now).insert(db);
    PayeeRecord::fromPayee(grocer(), now).insert(db);
    PayeeAliasRecord::fromAlias(alias(), now).insert(db);
    CustomCurrencyRecord::fromCurrency(points(), now).insert(db);
    ExchangeRateRecord::fromRate(usdRate(), now).insert(db);
    CategoryTargetRecord::fromTarget(target(), now).insert(db);
    insertTransaction();
    AttachmentRecord::fromAttachment(warranty(), now).insert(db);
  }

  // A result without text becomes "<null>", which fails the comparison with a readable message. In
  // SQL, joining with || gives NULL as soon as one operand is NULL, so queries wrap a column that
  // may be NULL in ifnull(..., 'NULL') to keep the rest of the text visible.
  std::string column(const std::string& sql) { return db.queryText(sql).value_or("<null>"); }

  // The row must exist, since the fetched optional is dereferenced directly. Errors thrown while
  // the row is read or converted reach the caller, which the tests of corrupt rows depend on.
  Category category(const Uuid& id) {
    return CategoryRecord::fetchOne(db, id.uuidString())->toModel();
  }
  // Reads the row seeded from usdRate(); the same precondition holds as for category().
  FXRate rate() { return ExchangeRateRecord::fetchOne(db, kRateId.uuidString())->toModel(); }
  // Reads the row seeded from warranty(), or a receipt saved under the same id. It throws
  // AttachmentError when the stored file name is refused.
  TransactionAttachment attachment() {
    return AttachmentRecord::fetchOne(db, kAttachmentId.uuidString())->toModel();
  }
};

// Checks storage from both sides: records and models must come back equal, and the raw column
// texts must match literals. The literals catch a mistake made the same way in writing and
// reading, which a round trip alone would hide.
TEST_F(ReferenceRecordTest, EveryRecordRoundTripsEveryField) {
  seed();
  // The record type is deduced from the argument, so one lambda reaches the static fetchOne and
  // databaseTableName of whichever record it is given.
  auto roundTrip = [&](auto record, const auto& value) {
    using Record = decltype(record);
    auto fetched = Record::fetchOne(db, record.id);
    // A failed ASSERT returns from the lambda only. It keeps the two lines below from
    // dereferencing an empty optional, and the remaining records are still checked.
    ASSERT_TRUE(fetched) << Record::databaseTableName;
    // Comparing records covers what the model does not carry, such as the timestamps; the model
    // comparison after it covers the conversion back.
    EXPECT_EQ(*fetched, record) << Record::databaseTableName;
    EXPECT_EQ(fetched->toModel(), value) << Record::databaseTableName;
  };
  // The expected records are rebuilt with the same `now` that seed() used; another time would make
  // the timestamps differ.
  roundTrip(CategoryRecord::fromCategory(home(), now), home());
  roundTrip(CategoryRecord::fromCategory(rent(), now), rent());
  roundTrip(PayeeRecord::fromPayee(grocer(), now), grocer());
  roundTrip(PayeeAliasRecord::fromAlias(alias(), now), alias());
  roundTrip(CustomCurrencyRecord::fromCurrency(points(), now), points());
  roundTrip(ExchangeRateRecord::fromRate(usdRate(), now), usdRate());
  roundTrip(CategoryTargetRecord::fromTarget(target(), now), target());
  roundTrip(AttachmentRecord::fromAttachment(warranty(), now), warranty());

  // The texts the rows hold.
  const std::map<std::string, std::string> stored = {
      {"SELECT id || '|' || ifnull(parentId, 'NULL') || '|' || kind || '|' || isArchived || "
       "rollsOver || '|' || createdAt || '|' || ifnull(deletedAt, 'NULL') FROM category "
       "ORDER BY rowid LIMIT 1",
       "00000000-0000-4000-8000-00000000C001|NULL|income|11|2024-03-05 14:07:09.250|NULL"},
      {"SELECT parentId || '|' || kind || '|' || isArchived || rollsOver FROM category "
       "WHERE name = 'Alquiler'",
       "00000000-0000-4000-8000-00000000C001|valuation|00"},
      {"SELECT defaultCategoryId FROM payee", "00000000-0000-4000-8000-00000000C002"},
      {"SELECT payeeId || '|' || rawText FROM payeeAlias",
       "00000000-0000-4000-8000-00000000B001|MERCADO SOL 0412"},
      {"SELECT code || '|' || minorUnitScale FROM customCurrency", "PTS|0"},
      {"SELECT base || '|' || quote || '|' || rateMinor || '|' || scale || '|' || date || '|' || "
       "source || '|' || updatedAt FROM exchangeRate",
       "USD|EUR|92150|5|2024-02-29|published|2024-03-05 14:07:09.250"},
      {"SELECT categoryId || '|' || kind || '|' || amountMinor || '|' || currency || '|' || "
       "targetMonth FROM categoryTarget",
       "00000000-0000-4000-8000-00000000C002|byDate|120000|EUR|2025-06"},
      {"SELECT transactionId || '|' || kind || '|' || documentKind || '|' || title || '|' || "
       "expiresOn FROM transactionAttachment",
       "00000000-0000-4000-8000-000000000701|document|warranty|Garantía lavadora|2027-01-31"},
  };
  // The queries only read, so the order in which the map yields them does not matter. In the first
  // expected text, "11" is isArchived and rollsOver side by side, and the two "NULL" words come
  // from ifnull.
  for (const auto& [sql, text] : stored) EXPECT_EQ(column(sql), text) << sql;
}

// Runs without seed(), so the payee table is empty until the payee without a category is added,
// and the queries that name no id can rely on finding just that row.
TEST_F(ReferenceRecordTest, AbsentOptionalsAreNullAndEveryEnumerationTextRoundTrips) {
  insertTransaction();
  // Random ids let the rows of all turns stand next to each other. home() has no parent, so no
  // other category is needed yet.
  for (CategoryKind kind : categoryKindAllCases) {
    Category value = home();
    value.id = Uuid::random();
    value.kind = kind;
    CategoryRecord::fromCategory(value, now).insert(db);
    EXPECT_EQ(category(value.id), value);
  }
  // The id is replaced before the record is built, because fromRate takes the row's id from the
  // value and the lookup below uses the new one.
  for (auto source : {FXRate::Source::typed, FXRate::Source::published, FXRate::Source::legacy}) {
    FXRate value = usdRate();
    value.id = Uuid::random();
    value.source = source;
    ExchangeRateRecord::fromRate(value, now).insert(db);
    EXPECT_EQ(ExchangeRateRecord::fetchOne(db, value.id.uuidString())->toModel(), value);
  }
  // The targets below belong to kRentId, so rent must exist, and home before it as its parent.
  CategoryRecord::fromCategory(home(), now).insert(db);
  CategoryRecord::fromCategory(rent(), now).insert(db);
  for (CategoryTargetKind kind : categoryTargetKindAllCases) {
    CategoryTarget value = target();
    value.id = Uuid::random();
    value.kind = kind;
    // Cleared for each kind, including byDate: the conversion stores and returns a byDate target
    // without a month and does not refuse it.
    value.targetMonth.reset();
    // Leaves a single target in the table, so the query without a WHERE clause and at(0) both look
    // at the row of this turn.
    db.exec("DELETE FROM categoryTarget");
    CategoryTargetRecord::fromTarget(value, now).insert(db);
    EXPECT_EQ(column("SELECT kind || '|' || ifnull(targetMonth, 'NULL') FROM categoryTarget"),
              std::string(toText(kind)) + "|NULL");
    EXPECT_EQ(CategoryTargetRecord::fetchAll(db).at(0).toModel(), value);
  }
  // The optional title and date are absent in each turn, which shows that a document kind alone is
  // enough for the details to come back.
  for (DocumentKind kind : documentKindAllCases) {
    TransactionAttachment value = warranty();
    value.id = Uuid::random();
    value.fileName = value.id.uuidString() + ".jpg";
    value.document = DocumentDetails{kind, std::nullopt, std::nullopt};
    AttachmentRecord::fromAttachment(value, now).insert(db);
    EXPECT_EQ(AttachmentRecord::fetchOne(db, value.id.uuidString())->toModel(), value);
  }

  // No default category is set, so the column must hold NULL. Text that is not an identifier would
  // be refused as a corrupt row when read.
  Payee plain{.id = Uuid::random(), .name = "Sin categoría"};
  PayeeRecord::fromPayee(plain, now).insert(db);
  EXPECT_EQ(PayeeRecord::fetchOne(db, plain.id.uuidString())->toModel(), plain);
  EXPECT_EQ(column("SELECT ifnull(defaultCategoryId, 'NULL') FROM payee"), "NULL");

  // A receipt carries no document details, so documentKind, title and expiresOn must all be NULL
  // in its row.
  TransactionAttachment receipt{.id = Uuid::random(),
                                .transactionID = kTransactionId,
                                .fileName = "ticket.heic",
                                .kind = AttachmentKind::receipt};
  AttachmentRecord::fromAttachment(receipt, now).insert(db);
  EXPECT_EQ(AttachmentRecord::fetchOne(db, receipt.id.uuidString())->toModel(), receipt);
  EXPECT_EQ(column("SELECT kind || '|' || ifnull(documentKind, 'NULL') || '|' || "
                   "ifnull(title, 'NULL') || '|' || ifnull(expiresOn, 'NULL') "
                   "FROM transactionAttachment WHERE fileName = 'ticket.heic'"),
            "receipt|NULL|NULL|NULL");
}

// Identifiers and currency codes are compared as parsed values, so the letter case of the stored
// text must make no difference once a row is converted.
TEST_F(ReferenceRecordTest, LowerCaseIdentifiersAndCurrencyCodesReadBackAsTheSameValues) {
  seed();
  db.exec("PRAGMA foreign_keys = OFF");
  // One exec runs the whole list of statements. The id 00000000-0000-4000-8000-00000000C001, for
  // example, becomes one ending in c001, and the code PTS becomes pts.
  db.exec(
      "UPDATE category SET id = lower(id), parentId = lower(parentId);"
      "UPDATE payee SET id = lower(id), defaultCategoryId = lower(defaultCategoryId);"
      "UPDATE payeeAlias SET id = lower(id), payeeId = lower(payeeId);"
      "UPDATE customCurrency SET id = lower(id), code = lower(code);"
      "UPDATE exchangeRate SET id = lower(id), base = lower(base), quote = 'eur';"
      "UPDATE categoryTarget SET id = lower(id), categoryId = lower(categoryId), "
      "  currency = lower(currency);"
      "UPDATE transactionAttachment SET id = lower(id), transactionId = lower(transactionId);");
  // Rows are taken by position because the stored ids no longer equal the upper-case text of
  // uuidString(). Index 1 is rent, the second category seeded, and the one whose parentId was
  // lowered too.
  EXPECT_EQ(CategoryRecord::fetchAll(db).at(1).toModel(), rent());
  EXPECT_EQ(PayeeRecord::fetchAll(db).at(0).toModel(), grocer());
  EXPECT_EQ(PayeeAliasRecord::fetchAll(db).at(0).toModel(), alias());
  EXPECT_EQ(CustomCurrencyRecord::fetchAll(db).at(0).toModel(), points());
  EXPECT_EQ(ExchangeRateRecord::fetchAll(db).at(0).toModel(), usdRate());
  EXPECT_EQ(CategoryTargetRecord::fetchAll(db).at(0).toModel(), target());
  EXPECT_EQ(AttachmentRecord::fetchAll(db).at(0).toModel(), warranty());
}

// The match is exact, letter case included: "Income" and "VALUATION" differ from known kinds by
// case alone and still read as expense. The plain "expense" in the list is the ordinary reading
// with the same result.
TEST_F(ReferenceRecordTest, UnknownCategoryKindsReadAsExpense) {
  CategoryRecord::fromCategory(home(), now).insert(db);
  for (const char* stored : {"expense", "Income", "VALUATION", "", "transfer"}) {
    SCOPED_TRACE(stored);
    // The text is bound as a parameter and written past the record, since a record built from a
    // model could hold known kinds only.
    db.prepare("UPDATE category SET kind = ?1").bind(1, stored).run();
    EXPECT_EQ(category(kHomeId).kind, CategoryKind::expense);
  }
}

// Both lenient readings are separate from the corrupt-row checks: an unknown source or a negative
// scale gives a usable rate and throws nothing.
TEST_F(ReferenceRecordTest, RatesReadUnknownSourcesAsLegacyAndNegativeScalesAsZero) {
  ExchangeRateRecord::fromRate(usdRate(), now).insert(db);
  // Lets the statements store values that the table's CHECK constraints may reject. The setting
  // lasts for this connection, which ends with the test.
  db.exec("PRAGMA ignore_check_constraints = ON");
  for (const char* stored : {"legacy", "Typed", "PUBLISHED", "manual", ""}) {
    SCOPED_TRACE(stored);
    db.prepare("UPDATE exchangeRate SET source = ?1").bind(1, stored).run();
    EXPECT_EQ(rate().source, FXRate::Source::legacy);
  }
  // A known text gives its own source again, so the legacy results above came from the stored text
  // and not from a reader that answers legacy to everything.
  db.exec("UPDATE exchangeRate SET source = 'typed'");
  EXPECT_EQ(rate().source, FXRate::Source::typed);
  // A scale of -12 reads as 0 while rateMinor stays 92'150: the scale is clamped and the number is
  // not adjusted to make up for it.
  for (int scale : {0, -1, -12}) {
    db.prepare("UPDATE exchangeRate SET scale = ?1").bind(1, scale).run();
    EXPECT_EQ(rate().scale, 0) << scale;
    EXPECT_EQ(rate().rateMinor, 92'150);
  }
}

TEST_F(ReferenceRecordTest, AttachmentDetailsFollowTheKindAndAreReadLeniently) {
  insertTransaction();
  // Saved as a receipt with details: the details are written, never read.
  TransactionAttachment receipt = warranty();
  // Only the kind changes; the value still carries the details of warranty(), which fromAttachment
  // writes to the columns whatever the kind is.
  receipt.kind = AttachmentKind::receipt;
  AttachmentRecord::fromAttachment(receipt, now).insert(db);
  EXPECT_EQ(column("SELECT documentKind || '|' || title || '|' || expiresOn "
                   "FROM transactionAttachment"),
            "warranty|Garantía lavadora|2027-01-31");
  // The expected value loses its details because a row of kind receipt is read without them,
  // although the query above has just found them stored.
  receipt.document.reset();
  EXPECT_EQ(attachment(), receipt);

  // From here the row reads as a document, so the same columns that were passed over for the
  // receipt now count.
  db.exec("UPDATE transactionAttachment SET kind = 'document'");
  // `change` runs on a row whose detail columns are all NULL; `details` is what reading must then
  // give.
  struct Case {
    const char* change;
    DocumentDetails details;
  };
  // An absent or unknown documentKind reads as other, and "Invoice" is unknown because the match
  // is exact. Titles are trimmed, and one made of white space alone counts as absent. hex() of 100
  // zero bytes gives 200 characters, all turned into x, of which the first 120 are kept. A date
  // that does not exist, such as 2027-02-30, reads as no date.
  const Case cases[] = {
      {"UPDATE transactionAttachment SET documentKind = NULL, title = NULL, expiresOn = NULL",
       {DocumentKind::other, std::nullopt, std::nullopt}},
      {"UPDATE transactionAttachment SET documentKind = 'Invoice'", {DocumentKind::other}},
      {"UPDATE transactionAttachment SET documentKind = 'contract', title = '  \n '",
       {DocumentKind::contract}},
      {"UPDATE transactionAttachment SET documentKind = 'invoice', title = ' Factura 12 '",
       {DocumentKind::invoice, "Factura 12"}},
      {"UPDATE transactionAttachment SET title = replace(hex(zeroblob(100)), '0', 'x')",
       {DocumentKind::other, std::string(120, 'x')}},
      {"UPDATE transactionAttachment SET expiresOn = '2027-02-30'", {DocumentKind::other}},
      {"UPDATE transactionAttachment SET expiresOn = 'soon'", {DocumentKind::other}},
      {"UPDATE transactionAttachment SET expiresOn = '2030-12-01'",
       {DocumentKind::other, std::nullopt, CalendarDate{2030, 12, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Without this reset a case would inherit columns from the one before it. It is also why the
    // cases that set just a title or a date expect the kind other.
    db.exec(
        "UPDATE transactionAttachment SET documentKind = NULL, title = NULL, "
        "expiresOn = NULL");
    db.exec(c.change);
    EXPECT_EQ(attachment().document, c.details);
  }
}

// The file name fails with an error type of its own that carries the rejected name, so callers can
// tell it from a row with a bad identifier or kind.
TEST_F(ReferenceRecordTest, AnUnsafeFileNameIsTheAttachmentErrorNotACorruptRow) {
  insertTransaction();
  AttachmentRecord::fromAttachment(warranty(), now).insert(db);
  for (const char* name : {".hidden.pdf", "../coffer.sqlite", "a b.pdf", ""}) {
    SCOPED_TRACE(name);
    db.prepare("UPDATE transactionAttachment SET fileName = ?1").bind(1, name).run();
    // A plain EXPECT_THROW would check the type alone; catching the error lets its content be
    // compared. An exception of another type is not caught here and makes GoogleTest fail the
    // test.
    try {
      attachment();
      ADD_FAILURE() << "an unsafe file name was accepted";
    } catch (const AttachmentError& error) {
      // The error must hold the stored name unchanged, for example "a b.pdf" with its space.
      EXPECT_EQ(error, AttachmentError(AttachmentError::InvalidFileName{name}));
    }
  }
}

// Each conversion tests its columns in a fixed order and reports the first
// bad one; values of the wrong storage type fail as the row is read.
TEST_F(ReferenceRecordTest, CorruptValuesNameTheirTableAndColumnInOrder) {
  // `table` selects both the reader and the seeded id further down, so it must be a key of both
  // maps; at() throws for a name that is missing there.
  struct Case {
    const char* table;
    const char* change;
    const char* storedId;  // null: the seeded row's id
    const char* field;
  };
  // Cases with two bad columns fix the order. For a category, id 'x' with parentId 'y' reports id.
  // An attachment's kind is tested before its id, so 'photo' with id 'a' reports kind but quotes
  // "a" as the row's id, and transactionId comes before the file name. Unlike a category's kind, a
  // target's is strict: 'ByDate' is refused. Blobs such as X'41', or 1.5 in an integer column,
  // fail even where unknown text would be accepted.
  const Case cases[] = {
      {"category", "UPDATE category SET id = 'home'", "home", "id"},
      {"category", "UPDATE category SET id = 'x', parentId = 'y'", "x", "id"},
      {"category", "UPDATE category SET parentId = ''", nullptr, "parentId"},
      {"category", "UPDATE category SET parentId = 'C001', kind = 'nonsense'", nullptr, "parentId"},
      {"category", "UPDATE category SET kind = X'41'", nullptr, "kind"},
      {"category", "UPDATE category SET isArchived = 'yes'", nullptr, "isArchived"},
      {"category", "UPDATE category SET createdAt = '2024-03-05'", nullptr, "createdAt"},
      {"category", "UPDATE category SET deletedAt = 'never'", nullptr, "deletedAt"},
      {"payee", "UPDATE payee SET id = '00000000-0000-4000-8000-00000000B00'",
       "00000000-0000-4000-8000-00000000B00", "id"},
      {"payee", "UPDATE payee SET defaultCategoryId = ''", nullptr, "defaultCategoryId"},
      {"payee", "UPDATE payee SET name = X'41'", nullptr, "name"},
      {"payeeAlias", "UPDATE payeeAlias SET id = '', payeeId = ''", "", "id"},
      {"payeeAlias", "UPDATE payeeAlias SET payeeId = 'sol'", nullptr, "payeeId"},
      {"customCurrency", "UPDATE customCurrency SET id = 'pts'", "pts", "id"},
      {"customCurrency", "UPDATE customCurrency SET minorUnitScale = 'two'", nullptr,
       "minorUnitScale"},
      {"exchangeRate", "UPDATE exchangeRate SET id = 'r', date = '2024-02-30'", "r", "id"},
      {"exchangeRate", "UPDATE exchangeRate SET date = '2023-02-29'", nullptr, "date"},
      {"exchangeRate", "UPDATE exchangeRate SET date = '29/02/2024'", nullptr, "date"},
      {"exchangeRate", "UPDATE exchangeRate SET scale = 1.5", nullptr, "scale"},
      {"exchangeRate", "UPDATE exchangeRate SET rateMinor = 'many'", nullptr, "rateMinor"},
      {"categoryTarget", "UPDATE categoryTarget SET id = 't', kind = 'x'", "t", "id"},
      {"categoryTarget", "UPDATE categoryTarget SET categoryId = 'c', kind = 'x'", nullptr,
       "categoryId"},
      {"categoryTarget", "UPDATE categoryTarget SET kind = 'ByDate', targetMonth = '2025-13'",
       nullptr, "kind"},
      {"categoryTarget", "UPDATE categoryTarget SET kind = ''", nullptr, "kind"},
      {"categoryTarget", "UPDATE categoryTarget SET targetMonth = '2025-13'", nullptr,
       "targetMonth"},
      {"categoryTarget", "UPDATE categoryTarget SET targetMonth = '2025-06-01'", nullptr,
       "targetMonth"},
      {"categoryTarget", "UPDATE categoryTarget SET amountMinor = 'lots'", nullptr, "amountMinor"},
      {"transactionAttachment",
       "UPDATE transactionAttachment SET kind = 'photo', id = 'a', transactionId = 'b'", "a",
       "kind"},
      {"transactionAttachment", "UPDATE transactionAttachment SET kind = 'Receipt'", nullptr,
       "kind"},
      {"transactionAttachment", "UPDATE transactionAttachment SET id = 'a', transactionId = 'b'",
       "a", "id"},
      {"transactionAttachment",
       "UPDATE transactionAttachment SET transactionId = 'b', fileName = '.x'", nullptr,
       "transactionId"},
      {"transactionAttachment", "UPDATE transactionAttachment SET title = X'35'", nullptr, "title"},
  };
  // Each reader fetches and converts, because some errors arise while the row is read and others
  // in toModel(). They take the first row of the table, since a case may have overwritten the id
  // that fetchOne would need.
  const std::map<std::string, std::function<void()>> readFirst = {
      {"category", [&] { CategoryRecord::fetchAll(db).at(0).toModel(); }},
      {"payee", [&] { PayeeRecord::fetchAll(db).at(0).toModel(); }},
      {"payeeAlias", [&] { PayeeAliasRecord::fetchAll(db).at(0).toModel(); }},
      {"customCurrency", [&] { CustomCurrencyRecord::fetchAll(db).at(0).toModel(); }},
      {"exchangeRate", [&] { ExchangeRateRecord::fetchAll(db).at(0).toModel(); }},
      {"categoryTarget", [&] { CategoryTargetRecord::fetchAll(db).at(0).toModel(); }},
      {"transactionAttachment", [&] { AttachmentRecord::fetchAll(db).at(0).toModel(); }},
  };
  // The id an error must quote when the case leaves the id column alone.
  const std::map<std::string, Uuid> seededId = {
      {"category", kHomeId},
      {"payee", kGrocerId},
      {"payeeAlias", kAliasId},
      {"customCurrency", kCurrencyId},
      {"exchangeRate", kRateId},
      {"categoryTarget", kTargetId},
      {"transactionAttachment", kAttachmentId},
  };
  // Corrupt rows cannot be written with the schema's constraints on.
  db.exec("PRAGMA foreign_keys = OFF");
  db.exec("PRAGMA ignore_check_constraints = ON");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // seed() needs empty tables because its ids are fixed. With foreign keys off no delete
    // cascades, so each table is named, children before parents.
    for (const char* table :
         {"transactionAttachment", "ledgerTransaction", "account", "categoryTarget", "exchangeRate",
          "customCurrency", "payeeAlias", "payee", "category"})
      db.exec(std::string("DELETE FROM ") + table);
    // Reseeding for each case means that one case's damage cannot be the reason the next one
    // fails.
    seed();
    // Only the first category row is looked at.
    if (std::string(c.table) == "category") db.exec("DELETE FROM category WHERE name = 'Alquiler'");
    // The statements have no WHERE clause and change every row. With rent still present, SET id =
    // 'home' would give two categories the same id.
    db.exec(c.change);
    // The error quotes the id text as it stands in the row, even when that text is the unreadable
    // value itself.
    const std::string storedId = c.storedId ? c.storedId : seededId.at(c.table).uuidString();
    expectCorruptRow(readFirst.at(c.table), c.table, storedId, c.field);
  }
}

// A row read leniently must not be written back as if its stored text had
// been the default: the save is refused as a corrupt row and nothing
// changes. Writing any other value replaces the unknown text.
TEST_F(ReferenceRecordTest, SavingALenientDefaultOverAnUnknownStoredValueIsRefused) {
  // Each stored text changed below is one the readers accept: 'Savings' reads as expense, 'manual'
  // as legacy, the document kind 'receipt' as other, and 'soon' as no date.
  seed();
  db.exec("PRAGMA ignore_check_constraints = ON");
  db.exec("UPDATE category SET kind = 'Savings' WHERE name = 'Hogar'");
  db.exec("UPDATE exchangeRate SET source = 'manual'");
  db.exec("UPDATE transactionAttachment SET documentKind = 'receipt', expiresOn = 'soon'");

  // `saveAsRead` reads the row and saves it again with its lenient default in place; `storedSQL`
  // must still give `storedText` afterwards.
  struct Case {
    const char* table;
    const char* field;
    std::function<void()> saveAsRead;
    const char* storedSQL;
    const char* storedText;
  };
  // This string hides the function home() for the rest of the test, so the model value cannot be
  // built by that name here.
  const std::string home = kHomeId.uuidString();
  // Joining updatedAt to the text shows that the refused save did not move the time to `later`
  // either.
  const Case cases[] = {
      {"category", "kind", [&] { CategoryRecord::fromCategory(category(kHomeId), later).save(db); },
       "SELECT kind || updatedAt FROM category WHERE name = 'Hogar'",
       "Savings2024-03-05 14:07:09.250"},
      {"exchangeRate", "source", [&] { ExchangeRateRecord::fromRate(rate(), later).save(db); },
       "SELECT source || updatedAt FROM exchangeRate", "manual2024-03-05 14:07:09.250"},
      {"transactionAttachment", "documentKind",
       [&] {
         // The attachment has two unknown columns. Giving an explicit date leaves the document
         // kind as the one lenient default, so the refusal must name documentKind.
         TransactionAttachment read = attachment();
         read.document->expiresOn = CalendarDate{2027, 1, 31};
         AttachmentRecord::fromAttachment(read, later).save(db);
       },
       "SELECT documentKind || expiresOn FROM transactionAttachment", "receiptsoon"},
      {"transactionAttachment", "expiresOn",
       [&] {
         // The other way round: the kind is explicit, the date is still the absent one that 'soon'
         // was read as, and the refusal must name expiresOn.
         TransactionAttachment read = attachment();
         read.document->kind = DocumentKind::invoice;
         AttachmentRecord::fromAttachment(read, later).save(db);
       },
       "SELECT documentKind || expiresOn FROM transactionAttachment", "receiptsoon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // The seeded ids are untouched in this test, so the table name is enough to tell which one the
    // error quotes.
    const std::string storedId = std::string(c.table) == "category" ? home
                                 : std::string(c.table) == "exchangeRate"
                                     ? kRateId.uuidString()
                                     : kAttachmentId.uuidString();
    // The save runs inside a transaction and its error has to come out through withTransaction
    // unchanged. The query after it then checks that nothing of the attempt remains.
    expectCorruptRow([&] { withTransaction(db, [&](Connection&) { c.saveAsRead(); }); }, c.table,
                     storedId, c.field);
    EXPECT_EQ(column(c.storedSQL), c.storedText);
  }

  // The source is made known first; otherwise the unknown 'manual' would still stand in the row
  // beside the scale. The scale -2 then reads as 0, and saving that 0 back is refused.
  db.exec("UPDATE exchangeRate SET source = 'typed', scale = -2");
  expectCorruptRow([&] { ExchangeRateRecord::fromRate(rate(), later).save(db); }, "exchangeRate",
                   kRateId.uuidString(), "scale");

  // Explicit values go through and replace what was unknown.
  Category income = category(kHomeId);
  // 'Savings' was read as expense, so income cannot be mistaken for the default and may replace
  // the unknown text.
  income.kind = CategoryKind::income;
  CategoryRecord::fromCategory(income, later).save(db);
  EXPECT_EQ(category(kHomeId), income);
  FXRate typed = rate();
  // 3 is not the 0 that -2 is read as, so this save goes through where the one above was refused.
  typed.scale = 3;
  ExchangeRateRecord::fromRate(typed, later).save(db);
  EXPECT_EQ(rate(), typed);
  TransactionAttachment document = attachment();
  // Kind and date are both explicit, so neither 'receipt' nor 'soon' stands in the way of the
  // save.
  document.document = DocumentDetails{DocumentKind::invoice, "Factura", CalendarDate{2026, 5, 1}};
  AttachmentRecord::fromAttachment(document, later).save(db);
  EXPECT_EQ(attachment(), document);
  // A receipt has no details to lose.
  db.exec("UPDATE transactionAttachment SET documentKind = 'x', expiresOn = 'y'");
  // Reads as a document of kind other without a date. The row must still have the kind document at
  // this point for the change to a receipt to mean anything.
  TransactionAttachment receipt = attachment();
  receipt.kind = AttachmentKind::receipt;
  receipt.document.reset();
  // The same unreadable columns would refuse a document saved with its defaults, but for a receipt
  // they do not count.
  AttachmentRecord::fromAttachment(receipt, later).save(db);
  EXPECT_EQ(attachment(), receipt);
}

// A record fresh from a model has no deletedAt, so saving it over a soft-deleted row clears the
// mark. The creation time is not kept by save() itself; the caller has to copy it.
TEST_F(ReferenceRecordTest, SavingOverASoftDeletedRowRevivesItAndKeepsItsFirstCreation) {
  seed();
  db.exec(
      "UPDATE category SET deletedAt = '2024-03-10 10:00:00.000' WHERE name = 'Hogar';"
      "UPDATE payee SET deletedAt = '2024-03-10 10:00:00.000';"
      "UPDATE customCurrency SET deletedAt = '2024-03-10 10:00:00.000';");
  // As a repository saves: the record keeps the stored row's createdAt.
  auto saveKeepingCreation = [&](auto record) {
    using Record = decltype(record);
    // fetchOne also returns soft-deleted rows. That is what makes the stored createdAt available
    // here.
    auto stored = Record::fetchOne(db, record.id);
    ASSERT_TRUE(stored && stored->deletedAt);
    // The record was built with `later` for both times. Without this line the row would lose its
    // first creation time, as the alias below shows.
    record.createdAt = stored->createdAt;
    record.save(db);
    // Comparing the optional with a record fails for a missing row as well as for a different one.
    EXPECT_EQ(Record::fetchOne(db, record.id), record);
    EXPECT_EQ(record.createdAt, now);
    EXPECT_EQ(record.updatedAt, later);
    EXPECT_EQ(record.deletedAt, std::nullopt);
  };
  Category renamed = home();
  // A changed name shows that the save writes the new values and does more than clear deletedAt.
  renamed.name = "Casa";
  saveKeepingCreation(CategoryRecord::fromCategory(renamed, later));
  saveKeepingCreation(PayeeRecord::fromPayee(grocer(), later));
  saveKeepingCreation(CustomCurrencyRecord::fromCurrency(points(), later));
  // Rent was never deleted and home has been revived, which makes two.
  EXPECT_EQ(column("SELECT count(*) FROM category WHERE deletedAt IS NULL"), "2");

  // A plain insert never replaces a row.
  EXPECT_THROW(PayeeRecord::fromPayee(grocer(), later).insert(db), CofferDBError);
  // createdAt is deliberately not copied here: the row must equal the record in full, so save()
  // overwrites the stored creation time with `later`.
  PayeeAliasRecord moved = PayeeAliasRecord::fromAlias(alias(), later);
  moved.rawText = "SOL MERCADO";
  moved.save(db);
  // Comparing the whole table also proves that the save changed the existing row and added none.
  EXPECT_EQ(PayeeAliasRecord::fetchAll(db), std::vector<PayeeAliasRecord>{moved});
}

// The category decides which row is written, not the id of the value passed in, so that id can be
// dropped in favour of the stored one.
TEST_F(ReferenceRecordTest, ATargetSavedForACategoryWithOneKeepsTheStoredIdAndCreation) {
  seed();
  // Differs from target() in id, kind, amount and currency, and has no month, so the stored
  // 2025-06 must be cleared as well.
  CategoryTarget replacement{.id = Uuid::random(),
                             .categoryID = kRentId,
                             .kind = CategoryTargetKind::spendingCap,
                             .amount = Money(45'000, CurrencyCode::usd())};
  CategoryTargetRecord::fromTarget(replacement, later).upsertByCategory(db);
  auto stored = CategoryTargetRecord::fetchAll(db);
  // ASSERT, because the lines below index the first element.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].id, kTargetId.uuidString());
  EXPECT_EQ(stored[0].createdAt, now);
  EXPECT_EQ(stored[0].updatedAt, later);
  // The expected value takes over the stored id; the other fields must be those of the
  // replacement.
  replacement.id = kTargetId;
  EXPECT_EQ(stored[0].toModel(), replacement);

  // A category without a target gets the new row as built.
  CategoryTarget first = target();
  // Home has no target in the seed, so nothing is there to take an id from and the random id must
  // be found again.
  first.id = Uuid::random();
  first.categoryID = kHomeId;
  CategoryTargetRecord::fromTarget(first, later).upsertByCategory(db);
  EXPECT_EQ(CategoryTargetRecord::fetchOne(db, first.id.uuidString())->toModel(), first);
}

// The same rows through a real encrypted file, closed and opened again.
TEST(ReferenceRecordFile, RowsWrittenToAnEncryptedFileReadBackAfterReopening) {
  // Owns the folder that holds the database file, so it is declared before the databases that use
  // it and destroyed after them.
  testing::TempFolder folder;
  const std::string path = folder.file("coffer.sqlite");
  const DatabaseKey key = DatabaseKey::fromBytes(testing::keyBytes(9));
  const Timestamp now = at("2024-03-05 14:07:09.250");
  {
    // The inner block ends the life of this database before the file is inspected and opened a
    // second time.
    AppDatabase database = AppDatabase::open(path, key);
    // The fixture is not available in a plain TEST, so the rows of seed() are written out again in
    // the same parent-first order.
    database.writer().write([&](Connection& db) {
      CategoryRecord::fromCategory(home(), now).insert(db);
      CategoryRecord::fromCategory(rent(), now).insert(db);
      PayeeRecord::fromPayee(grocer(), now).insert(db);
      PayeeAliasRecord::fromAlias(alias(), now).insert(db);
      CustomCurrencyRecord::fromCurrency(points(), now).insert(db);
      ExchangeRateRecord::fromRate(usdRate(), now).insert(db);
      CategoryTargetRecord::fromTarget(target(), now).insert(db);
      db.exec(
          "INSERT INTO account (id, name, type, currency, openingBalanceMinor, openingDate, "
          "createdAt, updatedAt) VALUES ('00000000-0000-4000-8000-000000000A01', 'Cuenta', "
          "'checking', 'EUR', 0, '2024-01-01', '2024-01-01 00:00:00.000', "
          "'2024-01-01 00:00:00.000');"
          "INSERT INTO ledgerTransaction (id, date, status, createdAt, updatedAt) VALUES "
          "('00000000-0000-4000-8000-000000000701', '2024-03-01', 'cleared', "
          "'2024-03-01 00:00:00.000', '2024-03-01 00:00:00.000')");
      AttachmentRecord::fromAttachment(warranty(), now).insert(db);
    });
  }
  // The payee's name was written above, so finding it as plain text would mean that the file holds
  // unencrypted rows.
  EXPECT_FALSE(testing::contains(testing::fileBytes(path), "Mercado Sol"));

  // The same key is needed to read the pages again.
  AppDatabase reopened = AppDatabase::open(path, key);
  reopened.writer().read([&](Connection& db) {
    auto categories = CategoryRecord::fetchAll(db);
    // Stops the lambda before two elements are indexed if a category is missing.
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0].toModel(), home());
    EXPECT_EQ(categories[1].toModel(), rent());
    EXPECT_EQ(PayeeRecord::fetchAll(db).at(0).toModel(), grocer());
    EXPECT_EQ(PayeeAliasRecord::fetchAll(db).at(0).toModel(), alias());
    EXPECT_EQ(CustomCurrencyRecord::fetchAll(db).at(0).toModel(), points());
    EXPECT_EQ(ExchangeRateRecord::fetchAll(db).at(0).toModel(), usdRate());
    EXPECT_EQ(CategoryTargetRecord::fetchAll(db).at(0).toModel(), target());
    EXPECT_EQ(AttachmentRecord::fetchAll(db).at(0).toModel(), warranty());
  });
}

}  // namespace
}  // namespace reference_records_test
}  // namespace coffer
