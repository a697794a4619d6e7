// Hand-made records of the other device for the apply tests: an account, a
// category, a tag and a ledger transaction with its entries.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/sync/sql_sync_store.h"
#include "db/tests/support/test_space.h"

namespace coffer::testing {

inline constexpr const char* kEarly = "2024-03-01 10:00:00.000";
inline constexpr const char* kLate = "2024-03-02 10:00:00.000";

inline SyncValue textValue(const std::string& value) { return SyncValue::text(value); }

// The id these tests give a name: a UUID whose digits are the name's bytes
// (up to 16 of them), so that a row reads as one the app wrote.
inline std::string uid(const std::string& name) {
  // An id that is a whole UUID already, in either case, stays as it is.
  if (name.size() == 36 && name[8] == '-' && name[13] == '-') return name;
  // A longer name (an entry's, made from a UUID) folds its bytes into 16.
  unsigned char bytes[16] = {};
  const std::size_t offset = name.size() < 16 ? 16 - name.size() : 0;
  for (std::size_t i = 0; i < name.size(); ++i)
    bytes[(offset + i) % 16] ^= static_cast<unsigned char>(name[i]);
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  for (unsigned char c : bytes) {
    digits += kDigits[c >> 4];
    digits += kDigits[c & 15];
  }
  return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" +
         digits.substr(16, 4) + "-" + digits.substr(20);
}

// `name`'s id quoted for SQL.
inline std::string quotedUid(const std::string& name) { return "'" + uid(name) + "'"; }

// The text with every id made by uid() turned back into its name.
inline std::string named(std::string text) {
  const auto value = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  for (std::size_t at = 0; at + 36 <= text.size(); ++at) {
    std::string digits;
    bool shaped = true;
    for (std::size_t i = 0; i < 36 && shaped; ++i) {
      const char c = text[at + i];
      if (i == 8 || i == 13 || i == 18 || i == 23)
        shaped = c == '-';
      else if (value(c) < 0)
        shaped = false;
      else
        digits += c;
    }
    if (!shaped) continue;
    std::string name;
    for (std::size_t i = 0; i < 32; i += 2) {
      const char c = static_cast<char>(value(digits[i]) * 16 + value(digits[i + 1]));
      if (c == 0 && name.empty()) continue;
      if (c < 0x21 || c > 0x7e) shaped = false;
      name += c;
    }
    if (!shaped || name.empty()) continue;
    text.replace(at, 36, name);
  }
  return text;
}

inline SyncChange record(const std::string& type, const std::string& id,
                         std::map<std::string, std::vector<SyncRow>> rows,
                         const std::string& stamp = kEarly) {
  SyncPayload payload;
  payload.schema = SqlSyncStore::schemaVersion;
  payload.modifiedAt = stamp;
  payload.rows = std::move(rows);
  return {type, id, std::move(payload)};
}

inline SyncChange deletion(const std::string& type, const std::string& id) {
  return {type, uid(id), std::nullopt};
}

inline SyncChange accountRecord(const std::string& id, const std::string& stamp = kEarly) {
  return record("account", uid(id),
                {{"account",
                  {{{"id", textValue(uid(id))},
                    {"name", textValue("Cash " + id)},
                    {"type", textValue("cash")},
                    {"currency", textValue("EUR")},
                    {"openingDate", textValue("2024-01-01")},
                    {"createdAt", textValue(stamp)},
                    {"updatedAt", textValue(stamp)}}}}},
                stamp);
}

inline SyncChange categoryRecord(const std::string& id, const std::string& name,
                                 const std::string& stamp = kEarly,
                                 const std::optional<std::string>& parent = std::nullopt) {
  SyncRow row{{"id", textValue(uid(id))},
              {"name", textValue(name)},
              {"kind", textValue("expense")},
              {"createdAt", textValue(stamp)},
              {"updatedAt", textValue(stamp)}};
  if (parent) row["parentId"] = textValue(uid(*parent));
  return record("category", uid(id), {{"category", {row}}}, stamp);
}

inline SyncChange tagRecord(const std::string& id, const std::string& name,
                            const std::string& stamp = kEarly) {
  return record("tag", uid(id),
                {{"tag",
                  {{{"id", textValue(uid(id))},
                    {"name", textValue(name)},
                    {"createdAt", textValue(stamp)},
                    {"updatedAt", textValue(stamp)}}}}},
                stamp);
}

// A transaction on `account` with one entry per amount, each in `category`.
inline SyncChange transactionRecord(const std::string& id, const std::string& account,
                                    const std::string& category,
                                    const std::vector<std::int64_t>& amounts,
                                    const std::string& stamp = kEarly) {
  std::vector<SyncRow> entries;
  for (std::size_t at = 0; at < amounts.size(); ++at)
    entries.push_back({{"id", textValue(uid(id + "-e" + std::to_string(at)))},
                       {"transactionId", textValue(uid(id))},
                       {"accountId", textValue(uid(account))},
                       {"categoryId", textValue(uid(category))},
                       {"amountMinor", SyncValue::integer(amounts[at])},
                       {"currency", textValue("EUR")},
                       {"createdAt", textValue(stamp)},
                       {"updatedAt", textValue(stamp)}});
  return record("ledgerTransaction", uid(id),
                {{"ledgerTransaction",
                  {{{"id", textValue(uid(id))},
                    {"date", textValue("2024-03-01")},
                    {"status", textValue("cleared")},
                    {"createdAt", textValue(stamp)},
                    {"updatedAt", textValue(stamp)}}}},
                 {"entry", entries}},
                stamp);
}

}  // namespace coffer::testing
