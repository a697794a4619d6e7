// Rule and commitment rows against a database that ran every migration: the
// JSON texts the rows hold, the round trip of every field, and the order in
// which unreadable rows fail.
#include "db/records/rule_records.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/money/money.h"
#include "core/support/json_support.h"
#include "core/tests/support/json_test_support.h"
#include "db/access/app_database.h"
#include "db/access/coffer_db_error.h"
#include "db/access/connection.h"
#include "db/access/stored_time.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace rule_records_test {
namespace {

using testing::at;
using testing::migratedMemory;
using testing::rentCommitment;
using testing::uuid;

// kRuleId is the id of groceries(). kScheduleId has to equal the id of rentCommitment(), because
// the commitment tests look that value up by it.
const Uuid kRuleId = uuid("00000000-0000-4000-8000-000000000003");
const Uuid kScheduleId = uuid("00000000-0000-4000-8000-000000000001");
const Uuid kAccountId = uuid("6F9619FF-8B86-4011-B42D-00C04FC964FF");
const Uuid kCategoryId = uuid("00000000-0000-4000-8000-0000000000C1");

// Chosen so that careless storage would show: a negative priority, a disabled rule, a memo of one
// space that must not be trimmed, and tags out of alphabetical order. kAccountId serves both as
// condition text and as payee, so one id appears in both JSON columns.
Rule groceries() {
  const CurrencyCode eur = CurrencyCode::eur();
  return {
      .id = kRuleId,
      .name = "Súper",
      .priority = -3,
      .isEnabled = false,
      .conditions = {{.field = RuleCondition::Field::payee,
                      .comparison = RuleCondition::Comparison::contains,
                      .text = "mercado"},
                     {.field = RuleCondition::Field::amount,
                      .comparison = RuleCondition::Comparison::greaterThan,
                      .amount = Money(5'000, eur)},
                     {.field = RuleCondition::Field::account,
                      .comparison = RuleCondition::Comparison::equals,
                      .text = kAccountId.uuidString()}},
      .action = {
          .categoryID = kCategoryId, .payeeID = kAccountId, .memo = " ", .tagNames = {"b", "a"}}};
}

// Keys are sorted within each object and there is no white space between tokens, while the
// conditions keep their own order. A condition without an amount has no "amount" key at all.
constexpr const char* kConditionsText =
    R"([{"comparison":"contains","field":"payee","text":"mercado"},)"
    R"({"amount":{"currency":{"code":"EUR"},"minorUnits":5000},"comparison":"greaterThan",)"
    R"("field":"amount","text":""},)"
    R"({"comparison":"equals","field":"account","text":"6F9619FF-8B86-4011-B42D-00C04FC964FF"}])";
// Sorting applies to keys, not to array elements: the tags stay "b", "a".
constexpr const char* kActionText =
    R"({"categoryID":"00000000-0000-4000-8000-0000000000C1","memo":" ",)"
    R"("payeeID":"6F9619FF-8B86-4011-B42D-00C04FC964FF","tagNames":["b","a"]})";

// What a conversion is expected to throw: a corrupt row naming `field`, or,
// without a field, the JSON decoder's own error.
void expectFailure(const std::function<void()>& read, const std::string& table,
                   const std::string& id, const char* field) {
  if (field != nullptr) {
    testing::expectCorruptRow(read, table, id, field);
  } else {
    // The decoder's error names no table or column, so its type is all that can be checked and
    // `table` and `id` go unused here.
    EXPECT_THROW(read(), DecodingError);
  }
}

class RuleRecordTest : public ::testing::Test {
 protected:
  // The two times differ, so swapping createdAt and updatedAt on the way in or out would be
  // noticed. The .999 in the second would expose rounding to whole seconds.
  const Timestamp created = at("2024-03-05 14:07:09.250");
  const Timestamp updated = at("2024-06-30 23:59:59.999");
  Connection db = migratedMemory();

  // A NULL result is shown as "<null>", so queries wrap a nullable column in ifnull to keep the
  // other columns readable.
  std::string column(const std::string& sql) { return db.queryText(sql).value_or("<null>"); }
};

// The JSON is compared as text, not as parsed values, because the stored bytes themselves have to
// be stable for equal rules.
TEST_F(RuleRecordTest, RulesAreStoredAsSortedCompactJSONAndRoundTrip) {
  RuleRecord record = RuleRecord::fromRule(groceries(), created, updated);
  EXPECT_EQ(record.conditionsJSON, kConditionsText);
  EXPECT_EQ(record.actionJSON, kActionText);
  record.insert(db);
  auto fetched = RuleRecord::fetchOne(db, kRuleId.uuidString());
  ASSERT_TRUE(fetched);
  EXPECT_EQ(*fetched, record);
  EXPECT_EQ(fetched->toModel(), groceries());
  EXPECT_EQ(column("SELECT id || '|' || name || '|' || priority || '|' || isEnabled || '|' || "
                   "createdAt || '|' || updatedAt || '|' || ifnull(deletedAt, 'NULL') FROM rule"),
            "00000000-0000-4000-8000-000000000003|Súper|-3|0|"
            "2024-03-05 14:07:09.250|2024-06-30 23:59:59.999|NULL");

  // The same rule decoded from text whose keys came in another order
  // encodes to the same bytes.
  const Rule decoded = Rule::fromJson(json::parse(
      R"({"name":"Súper","isEnabled":false,"priority":-3,"id":"00000000-0000-4000-8000-000000000003",)"
      R"("action":{"tagNames":["b","a"],"payeeID":"6f9619ff-8b86-4011-b42d-00c04fc964ff",)"
      R"("memo":" ","categoryID":"00000000-0000-4000-8000-0000000000c1"},)"
      R"("conditions":[{"text":"mercado","field":"payee","comparison":"contains"},)"
      R"({"text":"","comparison":"greaterThan","field":"amount",)"
      R"("amount":{"minorUnits":5000,"currency":{"code":"EUR"}}},)"
      R"({"field":"account","text":"6F9619FF-8B86-4011-B42D-00C04FC964FF","comparison":"equals"}]})"));
  // The action's ids came in lower case and still give the same record: they are parsed as
  // identifiers and written back in upper case.
  EXPECT_EQ(RuleRecord::fromRule(decoded, created, updated), record);

  // Statements find references by searching the texts for identifiers.
  for (const Uuid& id : {kAccountId, kCategoryId}) {
    // The count is of rows, so kAccountId gives 1 although both columns contain it, while
    // kCategoryId is found in the action alone. The search works because identifiers are written
    // in full in the JSON.
    Statement search = db.prepare(
        "SELECT count(*) FROM rule WHERE conditionsJSON LIKE '%' || ?1 || '%' "
        "OR actionJSON LIKE '%' || ?1 || '%'");
    search.bind(1, id.uuidString());
    ASSERT_TRUE(search.step());
    EXPECT_EQ(search.int64(0), 1);
  }

  // A rule that would not pass validation reads back as stored.
  Rule empty{.id = Uuid::random(), .name = "Vacía", .priority = 9};
  // Absent action fields leave no key behind, but the list of tags is written even when it has no
  // elements.
  RuleRecord emptyRecord = RuleRecord::fromRule(empty, created, created);
  EXPECT_EQ(emptyRecord.conditionsJSON, "[]");
  EXPECT_EQ(emptyRecord.actionJSON, R"({"tagNames":[]})");
  emptyRecord.insert(db);
  // Index 1 is the second rule inserted; groceries is at 0.
  EXPECT_EQ(RuleRecord::fetchAll(db).at(1).toModel(), empty);

  // Saving again writes every column over the row.
  Rule edited = groceries();
  // One scalar column and one JSON column change, so both kinds must be rewritten by the save.
  edited.isEnabled = true;
  edited.conditions.pop_back();
  // Saved under the same id, so the table still holds two rules afterwards.
  RuleRecord::fromRule(edited, created, updated + std::chrono::seconds(1)).save(db);
  EXPECT_EQ(RuleRecord::fetchOne(db, kRuleId.uuidString())->toModel(), edited);
  EXPECT_EQ(column("SELECT count(*) FROM rule"), "2");
}

TEST_F(RuleRecordTest, RuleConversionFailsInItsOrder) {
  struct Case {
    const char* change;
    const char* storedId;  // null: the rule's own id
    const char* field;     // null: the JSON decoder's error
  };
  // CAST(... AS TEXT) stores the bytes as text, so the row is read and the failure comes in
  // toModel(); the same kind of literal without the cast is a blob and fails while the row is
  // read. The first case also has a bad id, which shows that the encoding is tested before the
  // identifier. Key names and field names must match exactly: "Payee" is refused.
  const Case cases[] = {
      // Text that is not UTF-8 is reported first, for either column, under one name.
      {"UPDATE rule SET id = 'x', conditionsJSON = CAST(X'5BFF5D' AS TEXT)", "x", "conditionsJSON"},
      {"UPDATE rule SET actionJSON = CAST(X'7B22C0AF227D' AS TEXT)", nullptr, "conditionsJSON"},
      {"UPDATE rule SET actionJSON = CAST(X'7B22EDA080227D' AS TEXT)", nullptr, "conditionsJSON"},
      // The identifier before any JSON is decoded.
      {"UPDATE rule SET id = 'rule-1', conditionsJSON = 'not json'", "rule-1", "id"},
      {"UPDATE rule SET conditionsJSON = 'not json'", nullptr, nullptr},
      {"UPDATE rule SET conditionsJSON = '{}'", nullptr, nullptr},
      {"UPDATE rule SET conditionsJSON = "
       "'[{\"field\":\"Payee\",\"comparison\":\"contains\",\"text\":\"m\"}]'",
       nullptr, nullptr},
      {"UPDATE rule SET actionJSON = '[]'", nullptr, nullptr},
      {"UPDATE rule SET actionJSON = '{\"categoryID\":\"x\",\"tagNames\":[]}'", nullptr, nullptr},
      // Storage types fail as the row is read.
      {"UPDATE rule SET conditionsJSON = X'5B5D'", nullptr, "conditionsJSON"},
      {"UPDATE rule SET priority = 1.5", nullptr, "priority"},
      {"UPDATE rule SET isEnabled = 'no'", nullptr, "isEnabled"},
      {"UPDATE rule SET updatedAt = 'later'", nullptr, "updatedAt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // A new pair of rules for each case, since the change has damaged the last one.
    db.exec("DELETE FROM rule");
    RuleRecord::fromRule(groceries(), created, updated).insert(db);
    // A second, sound rule: reading the list fails all the same.
    RuleRecord::fromRule(Rule{.id = Uuid::random(), .name = "Otra"}, created, updated).insert(db);
    // The condition is appended to the statement, so the entries above must end where a WHERE
    // clause can follow. Only the groceries rule is touched.
    db.exec(std::string(c.change) + " WHERE name = 'Súper'");
    expectFailure(
        [&] {
          // Converting each record makes the errors of toModel() count too; fetchAll alone would
          // raise just those found while reading rows.
          for (const RuleRecord& record : RuleRecord::fetchAll(db)) record.toModel();
        },
        "rule", c.storedId ? c.storedId : kRuleId.uuidString(), c.field);
  }
}

// Encoding fails when the record is built, before any statement runs, so such text cannot reach
// the database through these factories.
TEST_F(RuleRecordTest, TextThatIsNotUTF8CannotBeEncoded) {
  Rule rule = groceries();
  // In UTF-8 the byte E9 announces further bytes, and here the string ends instead.
  rule.conditions[0].text = "caf\xE9";
  EXPECT_THROW(RuleRecord::fromRule(rule, created, updated), nlohmann::json::exception);
  ScheduledTransaction schedule = rentCommitment();
  // C0 cannot occur in UTF-8 text. The schedule's template goes through the same JSON encoding as
  // a rule and fails with the same error.
  schedule.template_.memo = "\xC0\xAF";
  EXPECT_THROW(ScheduledTransactionRecord::fromSchedule(schedule, created, updated),
               nlohmann::json::exception);
}

// The next due date is worked out when the record is built and stored in a column of its own; the
// model does not carry it.
TEST_F(RuleRecordTest, CommitmentsRoundTripWithTheirNextDueDate) {
  ScheduledTransactionRecord record =
      ScheduledTransactionRecord::fromSchedule(rentCommitment(), created, updated);
  EXPECT_EQ(record.recurrenceJSON, testing::kFortnightlyUntilYearEndJson);
  EXPECT_EQ(record.templateJSON, testing::kRentTemplateJson);
  // The start is 2025-01-03, the step is two weeks and four occurrences are posted, so the next is
  // four steps on: 17 January, 31 January, 14 February, 28 February.
  EXPECT_EQ(record.nextDueDate, "2025-02-28");
  record.insert(db);
  auto fetched = ScheduledTransactionRecord::fetchOne(db, kScheduleId.uuidString());
  ASSERT_TRUE(fetched);
  EXPECT_EQ(*fetched, record);
  EXPECT_EQ(fetched->toModel(), rentCommitment());
  EXPECT_EQ(column("SELECT startDate || '|' || nextDueDate || '|' || autoPost || '|' || "
                   "postedCount || '|' || isPaused || '|' || remindDaysBefore || '|' || "
                   "createdAt || '|' || updatedAt || '|' || ifnull(deletedAt, 'NULL') "
                   "FROM scheduledTransaction"),
            "2025-01-03|2025-02-28|1|4|0|2|2024-03-05 14:07:09.250|"
            "2024-06-30 23:59:59.999|NULL");

  // Without a reminder, and with a template that does not balance: read
  // back as stored.
  ScheduledTransaction odd = rentCommitment();
  // A new id lets this commitment stand beside the first one in the table.
  odd.id = Uuid::random();
  odd.remindDaysBefore.reset();
  odd.template_.entries[1].amount = Money(4'000, CurrencyCode::eur());
  ScheduledTransactionRecord::fromSchedule(odd, created, updated).insert(db);
  EXPECT_EQ(ScheduledTransactionRecord::fetchOne(db, odd.id.uuidString())->toModel(), odd);
}

// Paused and finished commitments are told apart by nothing in the date column: both hold NULL.
TEST_F(RuleRecordTest, PausedAndFinishedCommitmentsHaveNoNextDateAndSortLast) {
  ScheduledTransaction paused = rentCommitment();
  paused.id = Uuid::random();
  paused.name = "A paused";
  paused.isPaused = true;
  ScheduledTransaction finished = rentCommitment();
  finished.id = Uuid::random();
  finished.name = "B finished";
  // rentCommitment() has four occurrences posted already, so an end after four leaves none to
  // come.
  finished.recurrence.end = Recurrence::End::after(4);
  ScheduledTransaction later = rentCommitment();
  later.id = Uuid::random();
  later.name = "Later";
  // One posting more than rentCommitment() moves the next date on by one step, from 28 February to
  // 14 March.
  later.postedCount = 5;
  for (const auto& schedule : {paused, finished, later, rentCommitment()})
    ScheduledTransactionRecord::fromSchedule(schedule, created, created).insert(db);

  std::vector<std::string> order;
  // SQLite sorts NULL before other values. The first sort term is 0 for a dated row and 1 for one
  // without, which puts the undated rows last; ISO dates then sort correctly as text, and the name
  // settles ties.
  Statement rows = db.prepare(
      "SELECT name || '|' || ifnull(nextDueDate, 'NULL') FROM scheduledTransaction "
      "WHERE deletedAt IS NULL ORDER BY nextDueDate IS NULL, nextDueDate, name");
  while (rows.step()) order.push_back(rows.text(0));
  // Rent was inserted last and comes first, so the order is the query's and not that of insertion.
  EXPECT_EQ(order, (std::vector<std::string>{"Rent|2025-02-28", "Later|2025-03-14", "A paused|NULL",
                                             "B finished|NULL"}));
}

// The column serves queries; a wrong value in it must not stop a commitment from being read.
TEST_F(RuleRecordTest, TheStoredNextDueDateIsNeverRead) {
  ScheduledTransactionRecord::fromSchedule(rentCommitment(), created, updated).insert(db);
  // The values are SQL literals of several storage types. An integer or a blob would be refused if
  // the column were read as text.
  for (const char* stored : {"NULL", "'whenever'", "42", "X'00'", "'1999-01-01'"}) {
    SCOPED_TRACE(stored);
    db.exec(std::string("UPDATE scheduledTransaction SET nextDueDate = ") + stored);
    EXPECT_EQ(ScheduledTransactionRecord::fetchAll(db).at(0).toModel(), rentCommitment());
  }
}

TEST_F(RuleRecordTest, CommitmentConversionFailsInItsOrder) {
  struct Case {
    const char* change;
    const char* storedId;
    const char* field;
  };
  // Encoding is tested before the id, and a bad template is reported under recurrenceJSON too.
  // Next come the id, the recurrence, the start date and the template: a bad recurrence with
  // startDate 'x' gives the decoder's error, while a bad date with a 'null' template names
  // startDate. Well-formed JSON can still be refused, as with an end that has both "never" and
  // "after".
  const Case cases[] = {
      {"UPDATE scheduledTransaction SET id = 's', templateJSON = CAST(X'7BFF7D' AS TEXT)", "s",
       "recurrenceJSON"},
      {"UPDATE scheduledTransaction SET recurrenceJSON = CAST(X'7B2280227D' AS TEXT)", nullptr,
       "recurrenceJSON"},
      {"UPDATE scheduledTransaction SET id = 's', recurrenceJSON = '{'", "s", "id"},
      // The recurrence is decoded before the start date is read.
      {"UPDATE scheduledTransaction SET recurrenceJSON = '{', startDate = 'x'", nullptr, nullptr},
      {"UPDATE scheduledTransaction SET recurrenceJSON = "
       "'{\"end\":{\"never\":{}},\"frequency\":\"fortnightly\",\"interval\":1}'",
       nullptr, nullptr},
      {"UPDATE scheduledTransaction SET recurrenceJSON = "
       "'{\"end\":{\"never\":{},\"after\":{\"occurrences\":2}},\"frequency\":\"daily\","
       "\"interval\":1}'",
       nullptr, nullptr},
      // The start date before the template.
      {"UPDATE scheduledTransaction SET startDate = '2025-02-30', templateJSON = 'null'", nullptr,
       "startDate"},
      {"UPDATE scheduledTransaction SET templateJSON = 'null'", nullptr, nullptr},
      {"UPDATE scheduledTransaction SET templateJSON = '{\"id\":\"x\"}'", nullptr, nullptr},
      {"UPDATE scheduledTransaction SET postedCount = 'four'", nullptr, "postedCount"},
      {"UPDATE scheduledTransaction SET remindDaysBefore = 'x'", nullptr, "remindDaysBefore"},
      {"UPDATE scheduledTransaction SET templateJSON = X'7B7D'", nullptr, "templateJSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    db.exec("DELETE FROM scheduledTransaction");
    ScheduledTransactionRecord::fromSchedule(rentCommitment(), created, updated).insert(db);
    // No WHERE clause is needed, as the commitment just inserted is the only row.
    db.exec(c.change);
    // The first row is taken by position because the change may have replaced its id.
    expectFailure([&] { ScheduledTransactionRecord::fetchAll(db).at(0).toModel(); },
                  "scheduledTransaction", c.storedId ? c.storedId : kScheduleId.uuidString(),
                  c.field);
  }
}

TEST(RuleRecordFile, RulesAndCommitmentsWrittenToAnEncryptedFileReadBackAfterReopening) {
  testing::TempFolder folder;
  const std::string path = folder.file("coffer.sqlite");
  const DatabaseKey key = DatabaseKey::fromBytes(testing::keyBytes(11));
  const Timestamp now = at("2024-03-05 14:07:09.250");
  {
    // Closed at the end of this block, so the second open below starts from what is in the file.
    AppDatabase database = AppDatabase::open(path, key);
    database.writer().write([&](Connection& db) {
      RuleRecord::fromRule(groceries(), now, now).insert(db);
      ScheduledTransactionRecord::fromSchedule(rentCommitment(), now, now).insert(db);
    });
  }
  // The word occurs in a rule condition, inside the JSON text, and must not be readable in the
  // encrypted file.
  EXPECT_FALSE(testing::contains(testing::fileBytes(path), "mercado"));

  AppDatabase reopened = AppDatabase::open(path, key);
  reopened.writer().read([&](Connection& db) {
    EXPECT_EQ(RuleRecord::fetchAll(db).at(0).toModel(), groceries());
    EXPECT_EQ(ScheduledTransactionRecord::fetchAll(db).at(0).toModel(), rentCommitment());
  });
}

}  // namespace
}  // namespace rule_records_test
}  // namespace coffer
