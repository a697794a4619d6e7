// Every row record's column list against its table in a database that ran
// every migration: the same names, each with the declared type and
// nullability its field implies, and no column of the table left out
// unless the record is meant never to write it.
#include "db/records/record_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "core/support/overloaded.h"
#include "db/access/connection.h"
#include "db/records/account_record.h"
#include "db/records/ledger_records.h"
#include "db/records/reference_records.h"
#include "db/records/rule_records.h"
#include "db/tests/support/record_test_support.h"

namespace coffer {
namespace record_columns_test {
namespace {

// Describes a column in the same three terms for a record's field and for the table, so both sides
// can be compared directly. The ordering exists for sorting the lists, and the stream operator
// makes a failed comparison print readable columns.
struct ColumnShape {
  std::string name;
  std::string declaredType;
  bool notNull = false;

  friend bool operator==(const ColumnShape&, const ColumnShape&) = default;
  friend bool operator<(const ColumnShape& a, const ColumnShape& b) {
    return std::tie(a.name, a.declaredType, a.notNull) <
           std::tie(b.name, b.declaredType, b.notNull);
  }
  friend std::ostream& operator<<(std::ostream& out, const ColumnShape& c) {
    return out << c.name << " " << c.declaredType << (c.notNull ? " NOT NULL" : "");
  }
};

// The shape of the column each field implies, in the schema's conventions.
template <class Record>
std::vector<ColumnShape> recordShape() {
  std::vector<ColumnShape> shape;
  for (const auto& column : Record::columns) {
    // The member pointer's type decides the shape: a std::int64_t field gives INTEGER and NOT
    // NULL, its optional form INTEGER and nullable. std::visit needs a match for every
    // alternative, so a new kind of field does not compile until its shape is added here.
    auto [type, notNull] = std::visit(
        Overloaded{
            [](std::string Record::*) { return std::pair("TEXT", true); },
            [](std::optional<std::string> Record::*) { return std::pair("TEXT", false); },
            [](std::int64_t Record::*) { return std::pair("INTEGER", true); },
            [](std::optional<std::int64_t> Record::*) { return std::pair("INTEGER", false); },
            [](bool Record::*) { return std::pair("BOOLEAN", true); },
            [](Timestamp Record::*) { return std::pair("DATETIME", true); },
            [](std::optional<Timestamp> Record::*) { return std::pair("DATETIME", false); }},
        column.field);
    shape.push_back({std::string(column.name), type, notNull});
  }
  return shape;
}

struct TableCase {
  std::string table;
  std::vector<ColumnShape> recordColumns;
  // Columns of the table the record never writes.
  std::set<std::string> unwritten;
};

// Reduces each record type to plain data, so that records of different types fit in one list and
// share one loop.
template <class Record>
TableCase tableCase(std::set<std::string> unwritten = {}) {
  return {std::string(Record::databaseTableName), recordShape<Record>(), std::move(unwritten)};
}

TEST(RecordColumns, EveryRecordListsItsTablesColumnsWithTheirTypes) {
  Connection db = testing::migratedMemory();
  const std::vector<TableCase> cases = {
      tableCase<AccountRecord>(),
      tableCase<AccountTypeRecord>(),
      tableCase<TransactionRecord>({"appImportId"}),
      tableCase<EntryRecord>(),
      tableCase<TagRecord>(),
      tableCase<CategoryRecord>(),
      tableCase<PayeeRecord>(),
      tableCase<PayeeAliasRecord>(),
      tableCase<CustomCurrencyRecord>(),
      tableCase<ExchangeRateRecord>(),
      tableCase<CategoryTargetRecord>(),
      tableCase<AttachmentRecord>(),
      tableCase<RuleRecord>(),
      tableCase<ScheduledTransactionRecord>(),
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.table);
    ASSERT_FALSE(c.recordColumns.empty());
    EXPECT_EQ(c.recordColumns.front().name, "id");

    std::vector<ColumnShape> table;
    std::set<std::string> unwrittenSeen;
    // notnull is quoted because NOTNULL is an SQL operator. The last column tells whether a
    // default exists, and upper() makes the declared type comparable however the schema spells it.
    Statement info = db.prepare(
        "SELECT name, upper(type), \"notnull\", dflt_value IS NOT NULL FROM pragma_table_info(?1) "
        "ORDER BY cid");
    info.bind(1, c.table);
    while (info.step()) {
      // In an ordinary SQLite table a TEXT primary key counts as nullable unless it says NOT NULL,
      // so a string id matches its field only if the schema spells that out.
      ColumnShape column{info.text(0), info.text(1), info.int64(2) != 0};
      if (c.unwritten.contains(column.name)) {
        // An INSERT that leaves it out must still succeed.
        EXPECT_TRUE(!column.notNull || info.int64(3) != 0) << column;
        unwrittenSeen.insert(column.name);
        continue;
      }
      table.push_back(column);
    }
    ASSERT_FALSE(table.empty()) << "no such table";
    // An exempted column must really be in the table, so an exemption can't outlive a column that
    // was renamed or dropped.
    EXPECT_EQ(unwrittenSeen, c.unwritten);

    // Sorting both sides leaves column order out of the comparison. A column missing on either
    // side, listed twice, or differing in type or nullability still makes the lists unequal.
    std::vector<ColumnShape> listed = c.recordColumns;
    std::sort(listed.begin(), listed.end());
    std::sort(table.begin(), table.end());
    EXPECT_EQ(listed, table);
  }
}

}  // namespace
}  // namespace record_columns_test
}  // namespace coffer
