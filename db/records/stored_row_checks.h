// The row readers' checks run over rows as they are stored, for rows that
// came from outside (a synced record, a restored file) before anything
// relies on them: a row these refuse would make every later list of its
// table unreadable.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "db/access/connection.h"

namespace coffer::stored_rows {

// Reads the rows of `table` whose `column` equals `value` (every row when
// `column` is empty) through the table's record: strictly, column by
// column, then into the model (ids, dates, file names, a transaction's
// status among the known ones). Throws CofferDBError::CorruptRow naming the
// first bad row, or the model's own error. A table without a record
// passes. `table` and `column` are names from this program, never input.
void check(Connection& db, std::string_view table, std::string_view column = {},
           std::string_view value = {});

// Every table with a record, checked whole as above.
void checkAll(Connection& db);

// Whether the transaction's entries sum to exactly zero in each currency
// (within 64 bits, each amount an integer) and it has at least two.
bool isBalanced(Connection& db, std::string_view transactionID);

// The id of a transaction whose entries do not sum to exactly zero in
// some currency (or whose amounts are not integers), or none.
std::optional<std::string> firstUnbalanced(Connection& db);

}  // namespace coffer::stored_rows
