// The rows of the investments, `security`, `securityPrice` and `trade`, as
// plain records, and their conversion to and from Security, SecurityPrice
// and Trade.
//
// Reading a row is strict about storage types, NULLs and time stamps
// (CofferDBError CorruptRow naming the column). The conversions to the model
// are lenient instead: a row whose identifiers, kind or date do not parse
// gives nothing, and the lists of the investments leave it out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/timestamp.h"
#include "core/investments/investment.h"
#include "db/access/connection.h"
#include "db/records/record_columns.h"

namespace coffer {

struct SecurityRecord {
  static constexpr std::string_view databaseTableName = "security";

  std::string id;
  std::string name;
  std::optional<std::string> symbol;
  // One of the six kind texts.
  std::string kind;
  std::string currency;
  Timestamp createdAt;
  Timestamp updatedAt;
  std::optional<Timestamp> deletedAt;

  static constexpr RecordColumn<SecurityRecord> columns[] = {
      {"id", &SecurityRecord::id},
      {"name", &SecurityRecord::name},
      {"symbol", &SecurityRecord::symbol},
      {"kind", &SecurityRecord::kind},
      {"currency", &SecurityRecord::currency},
      {"createdAt", &SecurityRecord::createdAt},
      {"updatedAt", &SecurityRecord::updatedAt},
      {"deletedAt", &SecurityRecord::deletedAt},
  };

  // The normalised security (name and symbol trimmed, a blank symbol
  // absent); createdAt = updatedAt = `now` cut to the millisecond.
  static SecurityRecord fromSecurity(const Security& security, Timestamp now);
  // Nothing when the id does not parse or the kind is not exactly one of
  // the six texts. The currency is upper-cased.
  std::optional<Security> toModel() const;

  static SecurityRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();
  static std::optional<SecurityRecord> fetchOne(Connection& db, std::string_view id);
  void insert(Connection& db) const;

  friend bool operator==(const SecurityRecord&, const SecurityRecord&) = default;
};

struct SecurityPriceRecord {
  static constexpr std::string_view databaseTableName = "securityPrice";

  std::string id;
  std::string securityId;
  std::string date;
  // Millionths of a minor unit per whole unit.
  std::int64_t priceMicros = 0;
  std::string currency;
  Timestamp createdAt;
  Timestamp updatedAt;

  static constexpr RecordColumn<SecurityPriceRecord> columns[] = {
      {"id", &SecurityPriceRecord::id},
      {"securityId", &SecurityPriceRecord::securityId},
      {"date", &SecurityPriceRecord::date},
      {"priceMicros", &SecurityPriceRecord::priceMicros},
      {"currency", &SecurityPriceRecord::currency},
      {"createdAt", &SecurityPriceRecord::createdAt},
      {"updatedAt", &SecurityPriceRecord::updatedAt},
  };

  static SecurityPriceRecord fromPrice(const SecurityPrice& price, Timestamp now);
  // Nothing when an id or the date does not parse. The currency is
  // upper-cased.
  std::optional<SecurityPrice> toModel() const;

  static SecurityPriceRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();
  void insert(Connection& db) const;

  friend bool operator==(const SecurityPriceRecord&, const SecurityPriceRecord&) = default;
};

struct TradeRecord {
  static constexpr std::string_view databaseTableName = "trade";

  std::string id;
  std::string accountId;
  std::string securityId;
  // "buy", "sell" or "dividend".
  std::string kind;
  std::string date;
  std::int64_t quantityUnits = 0;
  std::int64_t amountMinor = 0;
  std::string currency;
  std::optional<std::string> counterAccountId;
  std::optional<std::string> categoryId;
  std::optional<std::string> transactionId;
  std::optional<std::string> memo;
  Timestamp createdAt;
  Timestamp updatedAt;

  static constexpr RecordColumn<TradeRecord> columns[] = {
      {"id", &TradeRecord::id},
      {"accountId", &TradeRecord::accountId},
      {"securityId", &TradeRecord::securityId},
      {"kind", &TradeRecord::kind},
      {"date", &TradeRecord::date},
      {"quantityUnits", &TradeRecord::quantityUnits},
      {"amountMinor", &TradeRecord::amountMinor},
      {"currency", &TradeRecord::currency},
      {"counterAccountId", &TradeRecord::counterAccountId},
      {"categoryId", &TradeRecord::categoryId},
      {"transactionId", &TradeRecord::transactionId},
      {"memo", &TradeRecord::memo},
      {"createdAt", &TradeRecord::createdAt},
      {"updatedAt", &TradeRecord::updatedAt},
  };

  // The memo trimmed, absent when blank.
  static TradeRecord fromTrade(const Trade& trade, Timestamp now);
  // Nothing when the id, account or security does not parse, the kind is
  // not exactly one of the three texts or the date does not parse. Optional
  // references that do not parse read as absent; the currency is
  // upper-cased.
  std::optional<Trade> toModel() const;

  static TradeRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();
  void insert(Connection& db) const;

  friend bool operator==(const TradeRecord&, const TradeRecord&) = default;
};

}  // namespace coffer
