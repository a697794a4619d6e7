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

inline SyncValue text(const std::string& value) { return SyncValue::text(value); }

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
  return {type, id, std::nullopt};
}

inline SyncChange accountRecord(const std::string& id, const std::string& stamp = kEarly) {
  return record("account", id,
                {{"account",
                  {{{"id", text(id)},
                    {"name", text("Cash " + id)},
                    {"type", text("cash")},
                    {"currency", text("EUR")},
                    {"openingDate", text("2024-01-01")},
                    {"createdAt", text(stamp)},
                    {"updatedAt", text(stamp)}}}}},
                stamp);
}

inline SyncChange categoryRecord(const std::string& id, const std::string& name,
                                 const std::string& stamp = kEarly,
                                 const std::optional<std::string>& parent = std::nullopt) {
  SyncRow row{{"id", text(id)},
              {"name", text(name)},
              {"kind", text("expense")},
              {"createdAt", text(stamp)},
              {"updatedAt", text(stamp)}};
  if (parent) row["parentId"] = text(*parent);
  return record("category", id, {{"category", {row}}}, stamp);
}

inline SyncChange tagRecord(const std::string& id, const std::string& name,
                            const std::string& stamp = kEarly) {
  return record("tag", id,
                {{"tag",
                  {{{"id", text(id)},
                    {"name", text(name)},
                    {"createdAt", text(stamp)},
                    {"updatedAt", text(stamp)}}}}},
                stamp);
}

// A transaction on `account` with one entry per amount, each in `category`.
inline SyncChange transactionRecord(const std::string& id, const std::string& account,
                                    const std::string& category,
                                    const std::vector<std::int64_t>& amounts,
                                    const std::string& stamp = kEarly) {
  std::vector<SyncRow> entries;
  for (std::size_t at = 0; at < amounts.size(); ++at)
    entries.push_back({{"id", text(id + "-e" + std::to_string(at))},
                       {"transactionId", text(id)},
                       {"accountId", text(account)},
                       {"categoryId", text(category)},
                       {"amountMinor", SyncValue::integer(amounts[at])},
                       {"currency", text("EUR")},
                       {"createdAt", text(stamp)},
                       {"updatedAt", text(stamp)}});
  return record("ledgerTransaction", id,
                {{"ledgerTransaction",
                  {{{"id", text(id)},
                    {"date", text("2024-03-01")},
                    {"status", text("cleared")},
                    {"createdAt", text(stamp)},
                    {"updatedAt", text(stamp)}}}},
                 {"entry", entries}},
                stamp);
}

}  // namespace coffer::testing
