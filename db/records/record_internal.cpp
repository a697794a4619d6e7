/*
 * Builds a record type's SQL texts in one pass over its column names, giving column i the
 * parameter ?(i + 1) so that one binding order fits each statement that takes parameters.
 */
#include "db/records/record_internal.h"

namespace coffer {

RecordStatements buildRecordStatements(std::string_view table,
                                       const std::vector<std::string_view>& columns) {
  std::string names;
  std::string parameters;
  std::string assignments;
  std::string comparisons;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::string parameter = "?" + std::to_string(i + 1);
    const std::string separator = i == 0 ? "" : ", ";
    names += separator;
    names += columns[i];
    parameters += separator + parameter;
    // The first column is the WHERE key, so it is left out here: columns id, name, kind give "name
    // = ?2, kind = ?3".
    if (i > 0) {
      if (!assignments.empty()) assignments += ", ";
      assignments += std::string(columns[i]) + " = " + parameter;
      if (!comparisons.empty()) comparisons += ", ";
      const std::string column(columns[i]);
      // IS makes NULL against NULL yield 1, where = would yield NULL; typeof tells integer 1 from
      // real 1.0.
      comparisons += "(" + column + " IS " + parameter + " COLLATE BINARY AND typeof(" + column +
                     ") = typeof(" + parameter + "))";
    }
  }
  const std::string tableName(table);
  return RecordStatements{
      .selectAll = "SELECT " + names + " FROM " + tableName,
      .insert = "INSERT INTO " + tableName + " (" + names + ") VALUES (" + parameters + ")",
      .update = "UPDATE " + tableName + " SET " + assignments + " WHERE id = ?1",
      .sameAsStored = "SELECT " + comparisons + " FROM " + tableName + " WHERE id = ?1"};
}

}  // namespace coffer
