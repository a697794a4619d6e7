#include "db/records/reference_records.h"

#include <sqlite3.h>

#include <utility>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/uuid.h"
#include "db/access/coffer_db_error.h"
#include "db/records/row_reader.h"
#include "db/access/stored_time.h"

namespace coffer {

namespace {

// Every column is bound to the parameter of its position: ?1 is the id.
constexpr const char* kInsertCategory =
    "INSERT INTO category (id, parentId, name, kind, colorIndex, symbolName, sortOrder, "
    "isArchived, rollsOver, createdAt, updatedAt, deletedAt) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";
constexpr const char* kUpdateCategory =
    "UPDATE category SET parentId = ?2, name = ?3, kind = ?4, colorIndex = ?5, symbolName = ?6, "
    "sortOrder = ?7, isArchived = ?8, rollsOver = ?9, createdAt = ?10, updatedAt = ?11, "
    "deletedAt = ?12 WHERE id = ?1";

constexpr const char* kInsertPayee =
    "INSERT INTO payee (id, name, defaultCategoryId, createdAt, updatedAt, deletedAt) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
constexpr const char* kUpdatePayee =
    "UPDATE payee SET name = ?2, defaultCategoryId = ?3, createdAt = ?4, updatedAt = ?5, "
    "deletedAt = ?6 WHERE id = ?1";

constexpr const char* kInsertPayeeAlias =
    "INSERT INTO payeeAlias (id, rawText, payeeId, createdAt, updatedAt) "
    "VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr const char* kUpdatePayeeAlias =
    "UPDATE payeeAlias SET rawText = ?2, payeeId = ?3, createdAt = ?4, updatedAt = ?5 "
    "WHERE id = ?1";

constexpr const char* kInsertCustomCurrency =
    "INSERT INTO customCurrency (id, code, name, minorUnitScale, createdAt, updatedAt, deletedAt) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
constexpr const char* kUpdateCustomCurrency =
    "UPDATE customCurrency SET code = ?2, name = ?3, minorUnitScale = ?4, createdAt = ?5, "
    "updatedAt = ?6, deletedAt = ?7 WHERE id = ?1";

constexpr const char* kInsertExchangeRate =
    "INSERT INTO exchangeRate (id, base, quote, rateMinor, scale, date, source, createdAt, "
    "updatedAt) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
constexpr const char* kUpdateExchangeRate =
    "UPDATE exchangeRate SET base = ?2, quote = ?3, rateMinor = ?4, scale = ?5, date = ?6, "
    "source = ?7, createdAt = ?8, updatedAt = ?9 WHERE id = ?1";

constexpr const char* kInsertCategoryTarget =
    "INSERT INTO categoryTarget (id, categoryId, kind, amountMinor, currency, targetMonth, "
    "createdAt, updatedAt) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
constexpr const char* kUpdateCategoryTarget =
    "UPDATE categoryTarget SET categoryId = ?2, kind = ?3, amountMinor = ?4, currency = ?5, "
    "targetMonth = ?6, createdAt = ?7, updatedAt = ?8 WHERE id = ?1";
constexpr const char* kUpsertCategoryTarget =
    "INSERT INTO categoryTarget (id, categoryId, kind, amountMinor, currency, targetMonth, "
    "createdAt, updatedAt) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
    "ON CONFLICT (categoryId) DO UPDATE SET kind = excluded.kind, "
    "amountMinor = excluded.amountMinor, currency = excluded.currency, "
    "targetMonth = excluded.targetMonth, updatedAt = excluded.updatedAt";

constexpr const char* kInsertAttachment =
    "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, documentKind, title, "
    "expiresOn, createdAt, updatedAt) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
constexpr const char* kUpdateAttachment =
    "UPDATE transactionAttachment SET transactionId = ?2, fileName = ?3, kind = ?4, "
    "documentKind = ?5, title = ?6, expiresOn = ?7, createdAt = ?8, updatedAt = ?9 "
    "WHERE id = ?1";

// Each selects a row with id ?1 only when the column holds a value that the
// lenient reading turns into its default. Values of the wrong storage type
// count as unknown too.
constexpr const char* kUnknownCategoryKind =
    "SELECT 1 FROM category WHERE id = ?1 AND kind NOT IN ('expense', 'income', 'valuation')";
constexpr const char* kNegativeRateScale =
    "SELECT 1 FROM exchangeRate WHERE id = ?1 AND typeof(scale) = 'integer' AND scale < 0";
constexpr const char* kUnknownRateSource =
    "SELECT 1 FROM exchangeRate WHERE id = ?1 AND source NOT IN ('typed', 'published', 'legacy')";
constexpr const char* kUnknownDocumentKind =
    "SELECT 1 FROM transactionAttachment WHERE id = ?1 AND kind = 'document' "
    "AND documentKind NOT IN ('invoice', 'warranty', 'contract', 'other')";
// The stored expiry of a document, for the caller to parse.
constexpr const char* kStoredDocumentExpiry =
    "SELECT expiresOn FROM transactionAttachment WHERE id = ?1 AND kind = 'document' "
    "AND expiresOn IS NOT NULL";

constexpr std::string_view kCategoryKindDefault = "expense";
constexpr std::string_view kRateSourceDefault = "legacy";
constexpr std::string_view kDocumentKindDefault = "other";

std::optional<std::string> optionalUuidText(const std::optional<Uuid>& id) {
  if (!id) return std::nullopt;
  return id->uuidString();
}

CofferDBError corruptRow(std::string_view table, const std::string& id, const char* field) {
  return CofferDBError(CofferDBError::CorruptRow{std::string(table), id, field});
}

Uuid requiredUuid(std::string_view table, const std::string& id, const std::string& text,
                  const char* field) {
  auto uuid = Uuid::parse(text);
  if (!uuid) throw corruptRow(table, id, field);
  return *uuid;
}

std::optional<Uuid> optionalUuid(std::string_view table, const std::string& id,
                                 const std::optional<std::string>& text, const char* field) {
  if (!text) return std::nullopt;
  return requiredUuid(table, id, *text, field);
}

bool selectsARow(Connection& db, const char* sql, const std::string& id) {
  Statement statement = db.prepare(sql);
  statement.bind(1, id);
  return statement.step();
}

// Throws CorruptRow(table, id, field) when the stored row holds a value that
// reads as the default the new record is about to write.
void refuseDefaultOverUnknown(Connection& db, bool writesDefault, const char* sql,
                              std::string_view table, const std::string& id, const char* field) {
  if (writesDefault && selectsARow(db, sql, id)) throw corruptRow(table, id, field);
}

void bindCategory(Statement& s, const CategoryRecord& r) {
  s.bindAll(r.id, r.parentId, r.name, r.kind, r.colorIndex, r.symbolName, r.sortOrder, r.isArchived,
            r.rollsOver, storedTimestampText(r.createdAt), storedTimestampText(r.updatedAt),
            storedText(r.deletedAt));
}

void bindPayee(Statement& s, const PayeeRecord& r) {
  s.bindAll(r.id, r.name, r.defaultCategoryId, storedTimestampText(r.createdAt),
            storedTimestampText(r.updatedAt), storedText(r.deletedAt));
}

void bindPayeeAlias(Statement& s, const PayeeAliasRecord& r) {
  s.bindAll(r.id, r.rawText, r.payeeId, storedTimestampText(r.createdAt),
            storedTimestampText(r.updatedAt));
}

void bindCustomCurrency(Statement& s, const CustomCurrencyRecord& r) {
  s.bindAll(r.id, r.code, r.name, r.minorUnitScale, storedTimestampText(r.createdAt),
            storedTimestampText(r.updatedAt), storedText(r.deletedAt));
}

void bindExchangeRate(Statement& s, const ExchangeRateRecord& r) {
  s.bindAll(r.id, r.base, r.quote, r.rateMinor, r.scale, r.date, r.source,
            storedTimestampText(r.createdAt), storedTimestampText(r.updatedAt));
}

void bindCategoryTarget(Statement& s, const CategoryTargetRecord& r) {
  s.bindAll(r.id, r.categoryId, r.kind, r.amountMinor, r.currency, r.targetMonth,
            storedTimestampText(r.createdAt), storedTimestampText(r.updatedAt));
}

void bindAttachment(Statement& s, const AttachmentRecord& r) {
  s.bindAll(r.id, r.transactionId, r.fileName, r.kind, r.documentKind, r.title, r.expiresOn,
            storedTimestampText(r.createdAt), storedTimestampText(r.updatedAt));
}

}  // namespace

// MARK: category

CategoryRecord CategoryRecord::fromCategory(const Category& category, Timestamp now) {
  CategoryRecord r;
  r.id = category.id.uuidString();
  r.parentId = optionalUuidText(category.parentID);
  r.name = category.name;
  r.kind = std::string(toText(category.kind));
  r.colorIndex = category.colorIndex;
  r.symbolName = category.symbolName;
  r.sortOrder = category.sortOrder;
  r.isArchived = category.isArchived;
  r.rollsOver = category.rollsOver;
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

Category CategoryRecord::toCategory() const {
  Category category;
  category.id = requiredUuid(databaseTableName, id, id, "id");
  category.parentID = optionalUuid(databaseTableName, id, parentId, "parentId");
  if (kind == "income")
    category.kind = CategoryKind::income;
  else if (kind == "valuation")
    category.kind = CategoryKind::valuation;
  else
    category.kind = CategoryKind::expense;
  category.name = name;
  category.colorIndex = colorIndex;
  category.symbolName = symbolName;
  category.sortOrder = sortOrder;
  category.isArchived = isArchived;
  category.rollsOver = rollsOver;
  return category;
}

CategoryRecord CategoryRecord::fromRow(const Statement& row) {
  RowReader read(row, databaseTableName);
  CategoryRecord r;
  r.id = read.text("id");
  r.parentId = read.optionalText("parentId");
  r.name = read.text("name");
  r.kind = read.text("kind");
  r.colorIndex = read.int64("colorIndex");
  r.symbolName = read.text("symbolName");
  r.sortOrder = read.int64("sortOrder");
  r.isArchived = read.boolean("isArchived");
  r.rollsOver = read.boolean("rollsOver");
  r.createdAt = read.timestamp("createdAt");
  r.updatedAt = read.timestamp("updatedAt");
  r.deletedAt = read.optionalTimestamp("deletedAt");
  return r;
}

std::optional<CategoryRecord> CategoryRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<CategoryRecord>(db, id);
}

std::vector<CategoryRecord> CategoryRecord::fetchAll(Connection& db) {
  return fetchAllRecords<CategoryRecord>(db);
}

void CategoryRecord::insert(Connection& db) const {
  runInsert(db, kInsertCategory, *this, bindCategory);
}

bool CategoryRecord::update(Connection& db) const {
  refuseDefaultOverUnknown(db, kind == kCategoryKindDefault, kUnknownCategoryKind,
                           databaseTableName, id, "kind");
  return runUpdate(db, kUpdateCategory, *this, bindCategory);
}

void CategoryRecord::save(Connection& db) const {
  if (!update(db)) insert(db);
}

// MARK: payee

PayeeRecord PayeeRecord::fromPayee(const Payee& payee, Timestamp now) {
  PayeeRecord r;
  r.id = payee.id.uuidString();
  r.name = payee.name;
  r.defaultCategoryId = optionalUuidText(payee.defaultCategoryID);
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

Payee PayeeRecord::model() const {
  Payee payee;
  payee.id = requiredUuid(databaseTableName, id, id, "id");
  payee.defaultCategoryID =
      optionalUuid(databaseTableName, id, defaultCategoryId, "defaultCategoryId");
  payee.name = name;
  return payee;
}

PayeeRecord PayeeRecord::fromRow(const Statement& row) {
  RowReader read(row, databaseTableName);
  PayeeRecord r;
  r.id = read.text("id");
  r.name = read.text("name");
  r.defaultCategoryId = read.optionalText("defaultCategoryId");
  r.createdAt = read.timestamp("createdAt");
  r.updatedAt = read.timestamp("updatedAt");
  r.deletedAt = read.optionalTimestamp("deletedAt");
  return r;
}

std::optional<PayeeRecord> PayeeRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<PayeeRecord>(db, id);
}

std::vector<PayeeRecord> PayeeRecord::fetchAll(Connection& db) {
  return fetchAllRecords<PayeeRecord>(db);
}

void PayeeRecord::insert(Connection& db) const { runInsert(db, kInsertPayee, *this, bindPayee); }

bool PayeeRecord::update(Connection& db) const {
  return runUpdate(db, kUpdatePayee, *this, bindPayee);
}

void PayeeRecord::save(Connection& db) const {
  if (!update(db)) insert(db);
}

// MARK: payeeAlias

PayeeAliasRecord PayeeAliasRecord::fromAlias(const PayeeAlias& alias, Timestamp now) {
  PayeeAliasRecord r;
  r.id = alias.id.uuidString();
  r.rawText = alias.rawText;
  r.payeeId = alias.payeeID.uuidString();
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

PayeeAlias PayeeAliasRecord::model() const {
  PayeeAlias alias;
  alias.id = requiredUuid(databaseTableName, id, id, "id");
  alias.payeeID = requiredUuid(databaseTableName, id, payeeId, "payeeId");
  alias.rawText = rawText;
  return alias;
}

PayeeAliasRecord PayeeAliasRecord::fromRow(const Statement& row) {
  RowReader read(row, databaseTableName);
  PayeeAliasRecord r;
  r.id = read.text("id");
  r.rawText = read.text("rawText");
  r.payeeId = read.text("payeeId");
  r.createdAt = read.timestamp("createdAt");
  r.updatedAt = read.timestamp("updatedAt");
  return r;
}

std::optional<PayeeAliasRecord> PayeeAliasRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<PayeeAliasRecord>(db, id);
}

std::vector<PayeeAliasRecord> PayeeAliasRecord::fetchAll(Connection& db) {
  return fetchAllRecords<PayeeAliasRecord>(db);
}

void PayeeAliasRecord::insert(Connection& db) const {
  runInsert(db, kInsertPayeeAlias, *this, bindPayeeAlias);
}

bool PayeeAliasRecord::update(Connection& db) const {
  return runUpdate(db, kUpdatePayeeAlias, *this, bindPayeeAlias);
}

void PayeeAliasRecord::save(Connection& db) const {
  if (!update(db)) insert(db);
}

// MARK: customCurrency

CustomCurrencyRecord CustomCurrencyRecord::fromCurrency(const CustomCurrency& currency,
                                                        Timestamp now) {
  CustomCurrencyRecord r;
  r.id = currency.id.uuidString();
  r.code = currency.code.code();
  r.name = currency.name;
  r.minorUnitScale = currency.minorUnitScale;
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

CustomCurrency CustomCurrencyRecord::model() const {
  Uuid uuid = requiredUuid(databaseTableName, id, id, "id");
  return CustomCurrency{
      .id = uuid, .code = CurrencyCode(code), .name = name, .minorUnitScale = minorUnitScale};
}

CustomCurrencyRecord CustomCurrencyRecord::fromRow(const Statement& row) {
  RowReader read(row, databaseTableName);
  CustomCurrencyRecord r;
  r.id = read.text("id");
  r.code = read.text("code");
  r.name = read.text("name");
  r.minorUnitScale = read.int64("minorUnitScale");
  r.createdAt = read.timestamp("createdAt");
  r.updatedAt = read.timestamp("updatedAt");
  r.deletedAt = read.optionalTimestamp("deletedAt");
  return r;
}

std::optional<CustomCurrencyRecord> CustomCurrencyRecord::fetchOne(Connection& db,
                                                                   std::string_view id) {
  return fetchOneRecord<CustomCurrencyRecord>(db, id);
}

std::vector<CustomCurrencyRecord> CustomCurrencyRecord::fetchAll(Connection& db) {
  return fetchAllRecords<CustomCurrencyRecord>(db);
}

void CustomCurrencyRecord::insert(Connection& db) const {
  runInsert(db, kInsertCustomCurrency, *this, bindCustomCurrency);
}

bool CustomCurrencyRecord::update(Connection& db) const {
  return runUpdate(db, kUpdateCustomCurrency, *this, bindCustomCurrency);
}

void CustomCurrencyRecord::save(Connection& db) const {
  if (!update(db)) insert(db);
}

// MARK: exchangeRate

ExchangeRateRecord ExchangeRateRecord::fromRate(const FXRate& rate, Timestamp now) {
  ExchangeRateRecord r;
  r.id = rate.id.uuidString();
  r.base = rate.base.code();
  r.quote = rate.quote.code();
  r.rateMinor = rate.rateMinor;
  r.scale = rate.scale;
  r.date = rate.date.isoString();
  r.source = std::string(toText(rate.source));
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

FXRate ExchangeRateRecord::model() const {
  Uuid uuid = requiredUuid(databaseTableName, id, id, "id");
  auto day = CalendarDate::fromISOString(date);
  if (!day) throw corruptRow(databaseTableName, id, "date");
  FXRate::Source origin = FXRate::Source::legacy;
  if (source == "typed")
    origin = FXRate::Source::typed;
  else if (source == "published")
    origin = FXRate::Source::published;
  return FXRate(uuid, CurrencyCode(base), CurrencyCode(quote), rateMinor, scale > 0 ? scale : 0,
                *day, origin);
}

ExchangeRateRecord ExchangeRateRecord::fromRow(const Statement& row) {
  RowReader read(row, databaseTableName);
  ExchangeRateRecord r;
  r.id = read.text("id");
  r.base = read.text("base");
  r.quote = read.text("quote");
  r.rateMinor = read.int64("rateMinor");
  r.scale = read.int64("scale");
  r.date = read.text("date");
  r.source = read.text("source");
  r.createdAt = read.timestamp("createdAt");
  r.updatedAt = read.timestamp("updatedAt");
  return r;
}

std::optional<ExchangeRateRecord> ExchangeRateRecord::fetchOne(Connection& db,
                                                               std::string_view id) {
  return fetchOneRecord<ExchangeRateRecord>(db, id);
}

std::vector<ExchangeRateRecord> ExchangeRateRecord::fetchAll(Connection& db) {
  return fetchAllRecords<ExchangeRateRecord>(db);
}

void ExchangeRateRecord::insert(Connection& db) const {
  runInsert(db, kInsertExchangeRate, *this, bindExchangeRate);
}

bool ExchangeRateRecord::update(Connection& db) const {
  refuseDefaultOverUnknown(db, scale == 0, kNegativeRateScale, databaseTableName, id, "scale");
  refuseDefaultOverUnknown(db, source == kRateSourceDefault, kUnknownRateSource, databaseTableName,
                           id, "source");
  return runUpdate(db, kUpdateExchangeRate, *this, bindExchangeRate);
}

void ExchangeRateRecord::save(Connection& db) const {
  if (!update(db)) insert(db);
}

// MARK: categoryTarget

CategoryTargetRecord CategoryTargetRecord::fromTarget(const CategoryTarget& target, Timestamp now) {
  CategoryTargetRecord r;
  r.id = target.id.uuidString();
  r.categoryId = target.categoryID.uuidString();
  r.kind = std::string(toText(target.kind));
  r.amountMinor = target.amount.minorUnits;
  r.currency = target.amount.currency.code();
  if (target.targetMonth) r.targetMonth = target.targetMonth->isoString();
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

CategoryTarget CategoryTargetRecord::model() const {
  Uuid uuid = requiredUuid(databaseTableName, id, id, "id");
  Uuid category = requiredUuid(databaseTableName, id, categoryId, "categoryId");
  auto targetKind = categoryTargetKindFromText(kind);
  if (!targetKind) throw corruptRow(databaseTableName, id, "kind");
  std::optional<YearMonth> month;
  if (targetMonth) {
    month = YearMonth::fromISOString(*targetMonth);
    if (!month) throw corruptRow(databaseTableName, id, "targetMonth");
  }
  return CategoryTarget{.id = uuid,
                        .categoryID = category,
                        .kind = *targetKind,
                        .amount = Money(amountMinor, CurrencyCode(currency)),
                        .targetMonth = month};
}

CategoryTargetRecord CategoryTargetRecord::fromRow(const Statement& row) {
  RowReader read(row, databaseTableName);
  CategoryTargetRecord r;
  r.id = read.text("id");
  r.categoryId = read.text("categoryId");
  r.kind = read.text("kind");
  r.amountMinor = read.int64("amountMinor");
  r.currency = read.text("currency");
  r.targetMonth = read.optionalText("targetMonth");
  r.createdAt = read.timestamp("createdAt");
  r.updatedAt = read.timestamp("updatedAt");
  return r;
}

std::optional<CategoryTargetRecord> CategoryTargetRecord::fetchOne(Connection& db,
                                                                   std::string_view id) {
  return fetchOneRecord<CategoryTargetRecord>(db, id);
}

std::vector<CategoryTargetRecord> CategoryTargetRecord::fetchAll(Connection& db) {
  return fetchAllRecords<CategoryTargetRecord>(db);
}

void CategoryTargetRecord::insert(Connection& db) const {
  runInsert(db, kInsertCategoryTarget, *this, bindCategoryTarget);
}

bool CategoryTargetRecord::update(Connection& db) const {
  return runUpdate(db, kUpdateCategoryTarget, *this, bindCategoryTarget);
}

void CategoryTargetRecord::save(Connection& db) const {
  if (!update(db)) insert(db);
}

void CategoryTargetRecord::upsertByCategory(Connection& db) const {
  runInsert(db, kUpsertCategoryTarget, *this, bindCategoryTarget);
}

// MARK: transactionAttachment

AttachmentRecord AttachmentRecord::fromAttachment(const TransactionAttachment& attachment,
                                                  Timestamp now) {
  AttachmentRecord r;
  r.id = attachment.id.uuidString();
  r.transactionId = attachment.transactionID.uuidString();
  r.fileName = attachment.fileName;
  r.kind = std::string(toText(attachment.kind));
  if (const auto& details = attachment.document) {
    r.documentKind = std::string(toText(details->kind));
    r.title = details->title;
    if (details->expiresOn) r.expiresOn = details->expiresOn->isoString();
  }
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

TransactionAttachment AttachmentRecord::model() const {
  auto attachmentKind = attachmentKindFromText(kind);
  if (!attachmentKind) throw corruptRow(databaseTableName, id, "kind");
  TransactionAttachment attachment;
  attachment.id = requiredUuid(databaseTableName, id, id, "id");
  attachment.transactionID = requiredUuid(databaseTableName, id, transactionId, "transactionId");
  attachment.kind = *attachmentKind;
  if (attachment.kind == AttachmentKind::document) {
    DocumentKind detailsKind = DocumentKind::other;
    if (documentKind)
      detailsKind = documentKindFromText(*documentKind).value_or(DocumentKind::other);
    std::optional<CalendarDate> expiry;
    if (expiresOn) expiry = CalendarDate::fromISOString(*expiresOn);
    std::optional<std::string_view> titleText;
    if (title) titleText = *title;
    attachment.document = DocumentDetails::make(detailsKind, titleText, expiry);
  }
  attachment.fileName = fileName;
  attachment.validateFileName();
  return attachment;
}

AttachmentRecord AttachmentRecord::fromRow(const Statement& row) {
  RowReader read(row, databaseTableName);
  AttachmentRecord r;
  r.id = read.text("id");
  r.transactionId = read.text("transactionId");
  r.fileName = read.text("fileName");
  r.kind = read.text("kind");
  r.documentKind = read.optionalText("documentKind");
  r.title = read.optionalText("title");
  r.expiresOn = read.optionalText("expiresOn");
  r.createdAt = read.timestamp("createdAt");
  r.updatedAt = read.timestamp("updatedAt");
  return r;
}

std::optional<AttachmentRecord> AttachmentRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<AttachmentRecord>(db, id);
}

std::vector<AttachmentRecord> AttachmentRecord::fetchAll(Connection& db) {
  return fetchAllRecords<AttachmentRecord>(db);
}

void AttachmentRecord::insert(Connection& db) const {
  runInsert(db, kInsertAttachment, *this, bindAttachment);
}

bool AttachmentRecord::update(Connection& db) const {
  const bool document = kind == "document";
  const bool writesDefaultKind =
      document && (!documentKind || *documentKind == kDocumentKindDefault);
  refuseDefaultOverUnknown(db, writesDefaultKind, kUnknownDocumentKind, databaseTableName, id,
                           "documentKind");
  if (document && !expiresOn) {
    Statement stored = db.prepare(kStoredDocumentExpiry);
    stored.bind(1, id);
    if (stored.step()) {
      const bool readable = sqlite3_column_type(stored.handle(), 0) == SQLITE_TEXT &&
                            CalendarDate::fromISOString(stored.text(0)).has_value();
      if (!readable) throw corruptRow(databaseTableName, id, "expiresOn");
    }
  }
  return runUpdate(db, kUpdateAttachment, *this, bindAttachment);
}

void AttachmentRecord::save(Connection& db) const {
  if (!update(db)) insert(db);
}

}  // namespace coffer
