#include <cstdint>
#include <string>
#include <utility>

#include "db/schema/schema.h"

namespace coffer::schema {

namespace {

// The format characters (general category Cf) of Unicode 15.0, as ranges.
// The engine's own tables predate some of them and read those as parts of
// words; the matcher in memory reads every one as a separator.
constexpr std::pair<char32_t, char32_t> kFormatCharacters[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The tokenizer of both full-text tables: the engine's, with every format
// character a separator.
std::string tokenizer() {
  std::string separators;
  for (const auto& [first, last] : kFormatCharacters)
    for (char32_t c = first; c <= last; ++c) appendUtf8(separators, c);
  return "tokenize = \"unicode61 separators '" + separators + "'\"";
}

// Makes `table` again with `columns` and the tokenizer, its rows kept under
// their rowids (the key tables point at them).
void remakeSearchTable(Connection& db, const std::string& table, const std::string& columns,
                       const std::string& values) {
  db.exec("CREATE TEMP TABLE searchRowsBefore AS SELECT rowid AS searchRowid, " + values +
          " FROM " + table);
  db.exec("DROP TABLE " + table);
  db.exec("CREATE VIRTUAL TABLE " + table + " USING fts5(" + columns + ", " + tokenizer() + ")");
  db.exec("INSERT INTO " + table + " (rowid, " + values + ") SELECT searchRowid, " + values +
          " FROM temp.searchRowsBefore ORDER BY searchRowid");
  db.exec("DROP TABLE temp.searchRowsBefore");
}

}  // namespace

void v074_searchFormatSeparators(Connection& db) {
  remakeSearchTable(db, "transactionSearch", "transactionId UNINDEXED, memo",
                    "transactionId, memo");
  remakeSearchTable(db, "receiptLineSearch", "lineId UNINDEXED, transactionId UNINDEXED, text",
                    "lineId, transactionId, text");
}

}  // namespace coffer::schema
