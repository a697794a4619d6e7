// The rows of the ledger's reference tables as plain records: categories,
// payees, payee aliases, custom currencies, exchange rates, category targets
// and transaction attachments, with their conversion to and from the model.
//
// A record holds one field per column, under the column's name. Optional
// fields are NULL columns, booleans 0/1, time stamps the stored UTC text
// "yyyy-MM-dd HH:mm:ss.SSS" (millisecond precision), identifiers upper-case
// UUID texts when built from the model, dates "%04d-%02d-%02d" and months
// "%04d-%02d".
//
// Reading a row is strict about storage types: a NULL where the column
// allows none, a value of the wrong storage type or a time stamp that does
// not parse is CofferDBError CorruptRow naming the table, the row's id text as
// stored and the column. The conversions to the model then check what the
// schema cannot (UUIDs, real dates, closed sets of texts), in a fixed order.
//
// A few columns are read leniently: an unknown category kind reads as
// expense, an unknown rate source as legacy, a negative rate scale as 0, an
// unknown document kind as other and an unreadable expiry date as none. The
// default must never be written back over the stored value as if nothing had
// happened: update() (and so save()) refuses, as CorruptRow naming that
// column, to overwrite such a stored value with the very default it was read
// as. Writing another value (the user's explicit choice) is allowed.
//
// Each record lists its columns once (`columns`, id first); the statements
// that select, insert and update its rows are built from that list and bind
// every value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/budget/category_target.h"
#include "core/categories/category.h"
#include "core/categories/payee.h"
#include "core/dates/timestamp.h"
#include "core/money/custom_currency.h"
#include "core/money/exchange_rate.h"
#include "core/receipts/attachment.h"
#include "db/access/connection.h"
#include "db/records/record_columns.h"

namespace coffer {

struct CategoryRecord {
  static constexpr std::string_view databaseTableName = "category";

  std::string id;
  std::optional<std::string> parentId;
  std::string name;
  // "expense", "income" or "valuation".
  std::string kind;
  std::int64_t colorIndex = 0;
  std::string symbolName;
  std::int64_t sortOrder = 0;
  bool isArchived = false;
  bool rollsOver = false;
  Timestamp createdAt;
  Timestamp updatedAt;
  std::optional<Timestamp> deletedAt;

  static constexpr RecordColumn<CategoryRecord> columns[] = {
      {"id", &CategoryRecord::id},
      {"parentId", &CategoryRecord::parentId},
      {"name", &CategoryRecord::name},
      {"kind", &CategoryRecord::kind},
      {"colorIndex", &CategoryRecord::colorIndex},
      {"symbolName", &CategoryRecord::symbolName},
      {"sortOrder", &CategoryRecord::sortOrder},
      {"isArchived", &CategoryRecord::isArchived},
      {"rollsOver", &CategoryRecord::rollsOver},
      {"createdAt", &CategoryRecord::createdAt},
      {"updatedAt", &CategoryRecord::updatedAt},
      {"deletedAt", &CategoryRecord::deletedAt},
  };

  // createdAt = updatedAt = `now` (cut to the millisecond), no deletedAt.
  static CategoryRecord fromCategory(const Category& category, Timestamp now);
  // CorruptRow("category", id, field) for "id", then "parentId". Any kind
  // text but exactly "income" or "valuation" reads as expense.
  Category toModel() const;

  static CategoryRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();
  // The row with this id text, live or soft-deleted.
  static std::optional<CategoryRecord> fetchOne(Connection& db, std::string_view id);
  // Every row, in rowid order.
  static std::vector<CategoryRecord> fetchAll(Connection& db);

  // A plain INSERT; an existing id fails with the engine's constraint error.
  void insert(Connection& db) const;
  // Writes every column of the row with this id; false when there is none.
  // Refuses to turn a stored unknown kind into "expense" (CorruptRow "kind").
  [[nodiscard]] bool update(Connection& db) const;
  // Update, else insert.
  void save(Connection& db) const;

  friend bool operator==(const CategoryRecord&, const CategoryRecord&) = default;
};

struct PayeeRecord {
  static constexpr std::string_view databaseTableName = "payee";

  std::string id;
  std::string name;
  std::optional<std::string> defaultCategoryId;
  Timestamp createdAt;
  Timestamp updatedAt;
  std::optional<Timestamp> deletedAt;

  static constexpr RecordColumn<PayeeRecord> columns[] = {
      {"id", &PayeeRecord::id},
      {"name", &PayeeRecord::name},
      {"defaultCategoryId", &PayeeRecord::defaultCategoryId},
      {"createdAt", &PayeeRecord::createdAt},
      {"updatedAt", &PayeeRecord::updatedAt},
      {"deletedAt", &PayeeRecord::deletedAt},
  };

  static PayeeRecord fromPayee(const Payee& payee, Timestamp now);
  // CorruptRow("payee", id, field) for "id", then "defaultCategoryId".
  Payee toModel() const;

  static PayeeRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();
  static std::optional<PayeeRecord> fetchOne(Connection& db, std::string_view id);
  static std::vector<PayeeRecord> fetchAll(Connection& db);

  void insert(Connection& db) const;
  [[nodiscard]] bool update(Connection& db) const;
  void save(Connection& db) const;

  friend bool operator==(const PayeeRecord&, const PayeeRecord&) = default;
};

struct PayeeAliasRecord {
  static constexpr std::string_view databaseTableName = "payeeAlias";

  std::string id;
  std::string rawText;
  std::string payeeId;
  Timestamp createdAt;
  Timestamp updatedAt;

  static constexpr RecordColumn<PayeeAliasRecord> columns[] = {
      {"id", &PayeeAliasRecord::id},
      {"rawText", &PayeeAliasRecord::rawText},
      {"payeeId", &PayeeAliasRecord::payeeId},
      {"createdAt", &PayeeAliasRecord::createdAt},
      {"updatedAt", &PayeeAliasRecord::updatedAt},
  };

  static PayeeAliasRecord fromAlias(const PayeeAlias& alias, Timestamp now);
  // CorruptRow("payeeAlias", id, field) for "id", then "payeeId".
  PayeeAlias toModel() const;

  static PayeeAliasRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();
  static std::optional<PayeeAliasRecord> fetchOne(Connection& db, std::string_view id);
  static std::vector<PayeeAliasRecord> fetchAll(Connection& db);

  void insert(Connection& db) const;
  [[nodiscard]] bool update(Connection& db) const;
  void save(Connection& db) const;

  friend bool operator==(const PayeeAliasRecord&, const PayeeAliasRecord&) = default;
};

struct CustomCurrencyRecord {
  static constexpr std::string_view databaseTableName = "customCurrency";

  std::string id;
  std::string code;
  std::string name;
  std::int64_t minorUnitScale = 0;
  Timestamp createdAt;
  Timestamp updatedAt;
  std::optional<Timestamp> deletedAt;

  static constexpr RecordColumn<CustomCurrencyRecord> columns[] = {
      {"id", &CustomCurrencyRecord::id},
      {"code", &CustomCurrencyRecord::code},
      {"name", &CustomCurrencyRecord::name},
      {"minorUnitScale", &CustomCurrencyRecord::minorUnitScale},
      {"createdAt", &CustomCurrencyRecord::createdAt},
      {"updatedAt", &CustomCurrencyRecord::updatedAt},
      {"deletedAt", &CustomCurrencyRecord::deletedAt},
  };

  static CustomCurrencyRecord fromCurrency(const CustomCurrency& currency, Timestamp now);
  // CorruptRow("customCurrency", id, "id"). The code is upper-cased; neither
  // it nor the scale is validated.
  CustomCurrency toModel() const;

  static CustomCurrencyRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();
  static std::optional<CustomCurrencyRecord> fetchOne(Connection& db, std::string_view id);
  static std::vector<CustomCurrencyRecord> fetchAll(Connection& db);

  void insert(Connection& db) const;
  [[nodiscard]] bool update(Connection& db) const;
  void save(Connection& db) const;

  friend bool operator==(const CustomCurrencyRecord&, const CustomCurrencyRecord&) = default;
};

struct ExchangeRateRecord {
  static constexpr std::string_view databaseTableName = "exchangeRate";

  std::string id;
  std::string base;
  std::string quote;
  std::int64_t rateMinor = 0;
  std::int64_t scale = 0;
  std::string date;
  // "typed", "published" or "legacy".
  std::string source;
  Timestamp createdAt;
  Timestamp updatedAt;

  static constexpr RecordColumn<ExchangeRateRecord> columns[] = {
      {"id", &ExchangeRateRecord::id},
      {"base", &ExchangeRateRecord::base},
      {"quote", &ExchangeRateRecord::quote},
      {"rateMinor", &ExchangeRateRecord::rateMinor},
      {"scale", &ExchangeRateRecord::scale},
      {"date", &ExchangeRateRecord::date},
      {"source", &ExchangeRateRecord::source},
      {"createdAt", &ExchangeRateRecord::createdAt},
      {"updatedAt", &ExchangeRateRecord::updatedAt},
  };

  static ExchangeRateRecord fromRate(const FXRate& rate, Timestamp now);
  // CorruptRow("exchangeRate", id, field) for "id", then "date". Codes are
  // upper-cased, a scale below 0 reads as 0, and any source text but exactly
  // "typed" or "published" reads as legacy.
  FXRate toModel() const;

  static ExchangeRateRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();
  static std::optional<ExchangeRateRecord> fetchOne(Connection& db, std::string_view id);
  static std::vector<ExchangeRateRecord> fetchAll(Connection& db);

  void insert(Connection& db) const;
  // Refuses to turn a stored negative scale into 0 (CorruptRow "scale") or
  // a stored unknown source into "legacy" (CorruptRow "source").
  [[nodiscard]] bool update(Connection& db) const;
  void save(Connection& db) const;

  friend bool operator==(const ExchangeRateRecord&, const ExchangeRateRecord&) = default;
};

struct CategoryTargetRecord {
  static constexpr std::string_view databaseTableName = "categoryTarget";

  std::string id;
  std::string categoryId;
  // "byDate", "monthlyContribution" or "spendingCap".
  std::string kind;
  std::int64_t amountMinor = 0;
  std::string currency;
  std::optional<std::string> targetMonth;
  Timestamp createdAt;
  Timestamp updatedAt;

  static constexpr RecordColumn<CategoryTargetRecord> columns[] = {
      {"id", &CategoryTargetRecord::id},
      {"categoryId", &CategoryTargetRecord::categoryId},
      {"kind", &CategoryTargetRecord::kind},
      {"amountMinor", &CategoryTargetRecord::amountMinor},
      {"currency", &CategoryTargetRecord::currency},
      {"targetMonth", &CategoryTargetRecord::targetMonth},
      {"createdAt", &CategoryTargetRecord::createdAt},
      {"updatedAt", &CategoryTargetRecord::updatedAt},
  };

  static CategoryTargetRecord fromTarget(const CategoryTarget& target, Timestamp now);
  // CorruptRow("categoryTarget", id, field) for "id", "categoryId", "kind"
  // (exact texts only), then "targetMonth". Not validated further.
  CategoryTarget toModel() const;

  static CategoryTargetRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();
  static std::optional<CategoryTargetRecord> fetchOne(Connection& db, std::string_view id);
  static std::vector<CategoryTargetRecord> fetchAll(Connection& db);

  void insert(Connection& db) const;
  [[nodiscard]] bool update(Connection& db) const;
  void save(Connection& db) const;
  // One target per category: inserts the row, or, when the category already
  // has a target, writes kind, amount, currency, month and updatedAt over it
  // and keeps the stored id and createdAt.
  void upsertByCategory(Connection& db) const;

  friend bool operator==(const CategoryTargetRecord&, const CategoryTargetRecord&) = default;
};

struct AttachmentRecord {
  static constexpr std::string_view databaseTableName = "transactionAttachment";

  std::string id;
  std::string transactionId;
  std::string fileName;
  // "receipt" or "document".
  std::string kind;
  // "invoice", "warranty", "contract" or "other"; NULL without details.
  std::optional<std::string> documentKind;
  std::optional<std::string> title;
  std::optional<std::string> expiresOn;
  Timestamp createdAt;
  Timestamp updatedAt;

  static constexpr RecordColumn<AttachmentRecord> columns[] = {
      {"id", &AttachmentRecord::id},
      {"transactionId", &AttachmentRecord::transactionId},
      {"fileName", &AttachmentRecord::fileName},
      {"kind", &AttachmentRecord::kind},
      {"documentKind", &AttachmentRecord::documentKind},
      {"title", &AttachmentRecord::title},
      {"expiresOn", &AttachmentRecord::expiresOn},
      {"createdAt", &AttachmentRecord::createdAt},
      {"updatedAt", &AttachmentRecord::updatedAt},
  };

  // The details' columns are filled whenever the attachment has details,
  // whatever its kind.
  static AttachmentRecord fromAttachment(const TransactionAttachment& attachment, Timestamp now);
  // CorruptRow("transactionAttachment", id, field) for "kind" (first),
  // "id", then "transactionId"; then AttachmentError InvalidFileName
  // unchanged. A receipt has no details whatever the row holds; a document's
  // details take an unknown or NULL documentKind as other, an unreadable
  // expiry as none, and the title trimmed and cut to 120 characters.
  TransactionAttachment toModel() const;

  static AttachmentRecord fromRow(const Statement& row);
  static const std::string& selectAllSQL();
  static std::optional<AttachmentRecord> fetchOne(Connection& db, std::string_view id);
  static std::vector<AttachmentRecord> fetchAll(Connection& db);

  void insert(Connection& db) const;
  // For a stored document, refuses to turn an unknown documentKind into
  // "other" or NULL (CorruptRow "documentKind") and an unreadable expiresOn
  // into NULL (CorruptRow "expiresOn") while the new row is a document.
  [[nodiscard]] bool update(Connection& db) const;
  void save(Connection& db) const;

  friend bool operator==(const AttachmentRecord&, const AttachmentRecord&) = default;
};

}  // namespace coffer
