/*
 * Converts categories, payees, payee aliases, custom currencies, exchange rates, category targets
 * and attachments between model values and table rows, and reads and writes those rows. A model
 * value becomes a record of storable fields, which the shared templates bind by the record's
 * column list; a row is read back through the same list, and toModel then parses its texts.
 * Malformed ids throw CorruptRow, but a few columns fall back to a default when their value is
 * unknown. For those, update first queries the stored row and refuses to write the default over
 * such a value; save goes through update, so it refuses too.
 */
#include "db/records/reference_records.h"

#include <sqlite3.h>

#include <utility>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/uuid.h"
#include "db/access/coffer_db_error.h"
#include "db/records/record_internal.h"

namespace coffer {

namespace {

// One target per category: a second target of a category writes over the
// first and keeps its id, category and creation.
const std::string& upsertCategoryTargetSQL() {
  // Built once, on the first call, from the column list, so a column added to the record joins the
  // upsert without a change here. A column named kind contributes "kind = excluded.kind", where
  // excluded is the row the insert tried to add.
  static const std::string sql = [] {
    std::string assignments;
    for (const auto& column : CategoryTargetRecord::columns) {
      if (column.name == "id" || column.name == "categoryId" || column.name == "createdAt")
        continue;
      if (!assignments.empty()) assignments += ", ";
      assignments += std::string(column.name) + " = excluded." + std::string(column.name);
    }
    // The text starts with the plain insert, so its parameters keep the column order that
    // runWithColumns binds. The conflict clause covers categoryId alone and needs a unique
    // constraint or index on that column; a clash on another unique column still fails the
    // statement.
    return recordStatements<CategoryTargetRecord>().insert +
           " ON CONFLICT (categoryId) DO UPDATE SET " + assignments;
  }();
  return sql;
}

// Each selects a row with id ?1 only when the column holds a value that the
// lenient reading turns into its default. Values of the wrong storage type
// count as unknown too.
constexpr const char* kUnknownCategoryKind =
    "SELECT 1 FROM category WHERE id = ?1 AND kind NOT IN ('expense', 'income', 'valuation')";
// The typeof test limits this to integers, so a stored real such as -1.5 is not matched here.
constexpr const char* kNegativeRateScale =
    "SELECT 1 FROM exchangeRate WHERE id = ?1 AND typeof(scale) = 'integer' AND scale < 0";
// A NULL source is not selected: NULL NOT IN (...) is NULL, which WHERE treats as no match. The
// same holds for the other NOT IN queries here.
constexpr const char* kUnknownRateSource =
    "SELECT 1 FROM exchangeRate WHERE id = ?1 AND source NOT IN ('typed', 'published', 'legacy')";
// The list has to hold each text that documentKindFromText accepts. A kind added there but not
// here would count as unknown, and an update writing the default over it would be refused.
constexpr const char* kUnknownDocumentKind =
    "SELECT 1 FROM transactionAttachment WHERE id = ?1 AND kind = 'document' "
    "AND documentKind NOT IN ('invoice', 'warranty', 'contract', 'other')";
// The stored expiry of a document, for the caller to parse.
constexpr const char* kStoredDocumentExpiry =
    "SELECT expiresOn FROM transactionAttachment WHERE id = ?1 AND kind = 'document' "
    "AND expiresOn IS NOT NULL";

// These texts must name the same values that the toModel methods fall back to. If a fallback
// changed without its constant, update would guard the wrong value and let the new default replace
// an unknown one.
constexpr std::string_view kCategoryKindDefault = "expense";
constexpr std::string_view kRateSourceDefault = "legacy";
constexpr std::string_view kDocumentKindDefault = "other";

// False also when no row has the id, so a guard built on this lets the update go on and report the
// missing row itself.
bool selectsARow(Connection& db, const char* sql, const std::string& id) {
  Statement statement = db.prepare(sql);
  statement.bind(1, id);
  return statement.step();
}

// Throws CorruptRow(table, id, field) when the stored row holds a value that
// reads as the default the new record is about to write.
void refuseDefaultOverUnknown(Connection& db, bool writesDefault, const char* sql,
                              std::string_view table, const std::string& id, const char* field) {
  // The flag is tested first, so the extra query runs only when the record is about to write the
  // default.
  if (writesDefault && selectsARow(db, sql, id)) throw corruptRow(table, id, field);
}

}  // namespace

// MARK: category

CategoryRecord CategoryRecord::fromCategory(const Category& category, Timestamp now) {
  // Both timestamps take one value, already passed through toStoredPrecision, so a fresh record
  // has createdAt equal to updatedAt. An absent parent stays an empty optional rather than
  // becoming an empty text.
  CategoryRecord r;
  r.id = category.id.uuidString();
  r.parentId = uuidText(category.parentID);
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

Category CategoryRecord::toModel() const {
  // The converter keeps a reference to this record's id for its error messages, so it must not
  // outlive the record.
  RecordConversion convert(databaseTableName, id);
  Category category;
  category.id = convert.uuid(id, "id");
  category.parentID = convert.optionalUuid(parentId, "parentId");
  // An unknown kind does not throw but reads as expense. With "transfer" stored, the model says
  // expense; updating with expense then throws CorruptRow, while updating with income replaces the
  // text.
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
  return readColumns<CategoryRecord>(row);
}

const std::string& CategoryRecord::selectAllSQL() {
  return recordStatements<CategoryRecord>().selectAll;
}

// Empty when no row has the id. A row that exists but cannot be decoded is a different outcome and
// is not reported as empty.
std::optional<CategoryRecord> CategoryRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<CategoryRecord>(db, id);
}

// Rows come in rowid order, not by sortOrder or name, so a caller that shows them has to sort
// them.
std::vector<CategoryRecord> CategoryRecord::fetchAll(Connection& db) {
  return fetchAllRecords<CategoryRecord>(db);
}

void CategoryRecord::insert(Connection& db) const { insertRecord(db, *this); }

bool CategoryRecord::update(Connection& db) const {
  // The check has to come before the write, because afterwards the unknown text it looks for would
  // be gone.
  refuseDefaultOverUnknown(db, kind == kCategoryKindDefault, kUnknownCategoryKind,
                           databaseTableName, id, "kind");
  return updateRecord(db, *this);
}

// Tries update first and inserts only when that finds no row. A refusal is thrown out of update,
// so it never leads to an insert.
void CategoryRecord::save(Connection& db) const { saveRecord(db, *this); }

// MARK: payee

PayeeRecord PayeeRecord::fromPayee(const Payee& payee, Timestamp now) {
  PayeeRecord r;
  r.id = payee.id.uuidString();
  r.name = payee.name;
  r.defaultCategoryId = uuidText(payee.defaultCategoryID);
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

// A payee without a default category converts to one with none, but a category id that is present
// and malformed throws CorruptRow naming defaultCategoryId.
Payee PayeeRecord::toModel() const {
  RecordConversion convert(databaseTableName, id);
  Payee payee;
  payee.id = convert.uuid(id, "id");
  payee.defaultCategoryID = convert.optionalUuid(defaultCategoryId, "defaultCategoryId");
  payee.name = name;
  return payee;
}

PayeeRecord PayeeRecord::fromRow(const Statement& row) { return readColumns<PayeeRecord>(row); }

const std::string& PayeeRecord::selectAllSQL() { return recordStatements<PayeeRecord>().selectAll; }

std::optional<PayeeRecord> PayeeRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<PayeeRecord>(db, id);
}

std::vector<PayeeRecord> PayeeRecord::fetchAll(Connection& db) {
  return fetchAllRecords<PayeeRecord>(db);
}

void PayeeRecord::insert(Connection& db) const { insertRecord(db, *this); }

// No check comes before this write, since toModel replaces no payee column by a default: a bad id
// throws there instead.
bool PayeeRecord::update(Connection& db) const { return updateRecord(db, *this); }

void PayeeRecord::save(Connection& db) const { saveRecord(db, *this); }

// MARK: payeeAlias

PayeeAliasRecord PayeeAliasRecord::fromAlias(const PayeeAlias& alias, Timestamp now) {
  PayeeAliasRecord r;
  r.id = alias.id.uuidString();
  r.rawText = alias.rawText;
  r.payeeId = alias.payeeID.uuidString();
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

PayeeAlias PayeeAliasRecord::toModel() const {
  RecordConversion convert(databaseTableName, id);
  PayeeAlias alias;
  alias.id = convert.uuid(id, "id");
  // The payee is required, so this uses the plain uuid check; an empty or malformed text is
  // corrupt rather than absent.
  alias.payeeID = convert.uuid(payeeId, "payeeId");
  alias.rawText = rawText;
  return alias;
}

PayeeAliasRecord PayeeAliasRecord::fromRow(const Statement& row) {
  return readColumns<PayeeAliasRecord>(row);
}

const std::string& PayeeAliasRecord::selectAllSQL() {
  return recordStatements<PayeeAliasRecord>().selectAll;
}

std::optional<PayeeAliasRecord> PayeeAliasRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<PayeeAliasRecord>(db, id);
}

std::vector<PayeeAliasRecord> PayeeAliasRecord::fetchAll(Connection& db) {
  return fetchAllRecords<PayeeAliasRecord>(db);
}

void PayeeAliasRecord::insert(Connection& db) const { insertRecord(db, *this); }

bool PayeeAliasRecord::update(Connection& db) const { return updateRecord(db, *this); }

void PayeeAliasRecord::save(Connection& db) const { saveRecord(db, *this); }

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

CustomCurrency CustomCurrencyRecord::toModel() const {
  // The converter is a temporary that ends with this statement; the parsed id is a value of its
  // own and stays usable below. The code and scale are passed on without a check here.
  Uuid uuid = RecordConversion(databaseTableName, id).uuid(id, "id");
  return CustomCurrency{
      .id = uuid, .code = CurrencyCode(code), .name = name, .minorUnitScale = minorUnitScale};
}

CustomCurrencyRecord CustomCurrencyRecord::fromRow(const Statement& row) {
  return readColumns<CustomCurrencyRecord>(row);
}

const std::string& CustomCurrencyRecord::selectAllSQL() {
  return recordStatements<CustomCurrencyRecord>().selectAll;
}

std::optional<CustomCurrencyRecord> CustomCurrencyRecord::fetchOne(Connection& db,
                                                                   std::string_view id) {
  return fetchOneRecord<CustomCurrencyRecord>(db, id);
}

std::vector<CustomCurrencyRecord> CustomCurrencyRecord::fetchAll(Connection& db) {
  return fetchAllRecords<CustomCurrencyRecord>(db);
}

void CustomCurrencyRecord::insert(Connection& db) const { insertRecord(db, *this); }

bool CustomCurrencyRecord::update(Connection& db) const { return updateRecord(db, *this); }

void CustomCurrencyRecord::save(Connection& db) const { saveRecord(db, *this); }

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

// The id and the date are strict and checked in that order, so a row with both malformed is
// reported for its id. The scale and the source are lenient.
FXRate ExchangeRateRecord::toModel() const {
  RecordConversion convert(databaseTableName, id);
  Uuid uuid = convert.uuid(id, "id");
  CalendarDate day = convert.date(date, "date");
  // Starting from legacy makes it the result for "legacy" and for any text not matched below.
  FXRate::Source origin = FXRate::Source::legacy;
  if (source == "typed")
    origin = FXRate::Source::typed;
  else if (source == "published")
    origin = FXRate::Source::published;
  // A negative stored scale reads as 0: -2 becomes 0, while 3 stays 3. The rate itself is not
  // adjusted to match.
  return FXRate(uuid, CurrencyCode(base), CurrencyCode(quote), rateMinor, scale > 0 ? scale : 0,
                day, origin);
}

ExchangeRateRecord ExchangeRateRecord::fromRow(const Statement& row) {
  return readColumns<ExchangeRateRecord>(row);
}

const std::string& ExchangeRateRecord::selectAllSQL() {
  return recordStatements<ExchangeRateRecord>().selectAll;
}

std::optional<ExchangeRateRecord> ExchangeRateRecord::fetchOne(Connection& db,
                                                               std::string_view id) {
  return fetchOneRecord<ExchangeRateRecord>(db, id);
}

std::vector<ExchangeRateRecord> ExchangeRateRecord::fetchAll(Connection& db) {
  return fetchAllRecords<ExchangeRateRecord>(db);
}

void ExchangeRateRecord::insert(Connection& db) const { insertRecord(db, *this); }

bool ExchangeRateRecord::update(Connection& db) const {
  refuseDefaultOverUnknown(db, scale == 0, kNegativeRateScale, databaseTableName, id, "scale");
  refuseDefaultOverUnknown(db, source == kRateSourceDefault, kUnknownRateSource, databaseTableName,
                           id, "source");
  return updateRecord(db, *this);
}

void ExchangeRateRecord::save(Connection& db) const { saveRecord(db, *this); }

// MARK: categoryTarget

CategoryTargetRecord CategoryTargetRecord::fromTarget(const CategoryTarget& target, Timestamp now) {
  CategoryTargetRecord r;
  r.id = target.id.uuidString();
  r.categoryId = target.categoryID.uuidString();
  r.kind = std::string(toText(target.kind));
  r.amountMinor = target.amount.minorUnits;
  r.currency = target.amount.currency.code();
  // Without a month the column's field stays empty and is written as NULL, which toModel reads
  // back as no month.
  if (target.targetMonth) r.targetMonth = target.targetMonth->isoString();
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

CategoryTarget CategoryTargetRecord::toModel() const {
  RecordConversion convert(databaseTableName, id);
  Uuid uuid = convert.uuid(id, "id");
  Uuid category = convert.uuid(categoryId, "categoryId");
  auto targetKind = categoryTargetKindFromText(kind);
  // Unlike a category's kind, an unknown target kind is corrupt. The corrupt call does not return,
  // so targetKind certainly holds a value when it is dereferenced below.
  if (!targetKind) convert.corrupt("kind");
  std::optional<YearMonth> month;
  if (targetMonth) {
    month = YearMonth::fromISOString(*targetMonth);
    // An absent month is valid, a present one that does not parse is not; testing month alone
    // would mix up the two cases.
    if (!month) convert.corrupt("targetMonth");
  }
  return CategoryTarget{.id = uuid,
                        .categoryID = category,
                        .kind = *targetKind,
                        .amount = Money(amountMinor, CurrencyCode(currency)),
                        .targetMonth = month};
}

CategoryTargetRecord CategoryTargetRecord::fromRow(const Statement& row) {
  return readColumns<CategoryTargetRecord>(row);
}

const std::string& CategoryTargetRecord::selectAllSQL() {
  return recordStatements<CategoryTargetRecord>().selectAll;
}

std::optional<CategoryTargetRecord> CategoryTargetRecord::fetchOne(Connection& db,
                                                                   std::string_view id) {
  return fetchOneRecord<CategoryTargetRecord>(db, id);
}

std::vector<CategoryTargetRecord> CategoryTargetRecord::fetchAll(Connection& db) {
  return fetchAllRecords<CategoryTargetRecord>(db);
}

void CategoryTargetRecord::insert(Connection& db) const { insertRecord(db, *this); }

// This matches by id and writes createdAt as well, so a record fresh from fromTarget would replace
// the stored creation time. upsertByCategory matches by category and leaves that time alone.
bool CategoryTargetRecord::update(Connection& db) const { return updateRecord(db, *this); }

void CategoryTargetRecord::save(Connection& db) const { saveRecord(db, *this); }

// If category C already has a target with id A, upserting one with id B changes the row of A and B
// is never stored. The caller is not told which case occurred, so it should look the target up by
// category afterwards, not by this record's id.
void CategoryTargetRecord::upsertByCategory(Connection& db) const {
  runWithColumns(db, upsertCategoryTargetSQL(), *this);
}

// MARK: transactionAttachment

AttachmentRecord AttachmentRecord::fromAttachment(const TransactionAttachment& attachment,
                                                  Timestamp now) {
  AttachmentRecord r;
  r.id = attachment.id.uuidString();
  r.transactionId = attachment.transactionID.uuidString();
  r.fileName = attachment.fileName;
  r.kind = std::string(toText(attachment.kind));
  // Without details, the document kind, title and expiry all stay empty. With details, the kind is
  // always written, but the expiry only when there is one.
  if (const auto& details = attachment.document) {
    r.documentKind = std::string(toText(details->kind));
    r.title = details->title;
    if (details->expiresOn) r.expiresOn = details->expiresOn->isoString();
  }
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

TransactionAttachment AttachmentRecord::toModel() const {
  RecordConversion convert(databaseTableName, id);
  // The kind is checked before the ids, so a row with both an unknown kind and a malformed id is
  // reported for its kind.
  auto attachmentKind = attachmentKindFromText(kind);
  if (!attachmentKind) convert.corrupt("kind");
  TransactionAttachment attachment;
  attachment.id = convert.uuid(id, "id");
  attachment.transactionID = convert.uuid(transactionId, "transactionId");
  attachment.kind = *attachmentKind;
  // Document columns are read only for documents; whatever they hold in a row of another kind is
  // ignored and raises no error.
  if (attachment.kind == AttachmentKind::document) {
    DocumentKind detailsKind = DocumentKind::other;
    if (documentKind)
      detailsKind = documentKindFromText(*documentKind).value_or(DocumentKind::other);
    std::optional<CalendarDate> expiry;
    // An expiry that does not parse becomes no expiry instead of an error. This loses the stored
    // text from the model, which is why update looks at the column again before clearing it.
    if (expiresOn) expiry = CalendarDate::fromISOString(*expiresOn);
    // The view points into this record's title, so it is valid only while the record lives and its
    // title is unchanged.
    std::optional<std::string_view> titleText;
    if (title) titleText = *title;
    attachment.document = DocumentDetails::make(detailsKind, titleText, expiry);
  }
  attachment.fileName = fileName;
  // The check takes no argument and works on the attachment itself, so the name has to be assigned
  // first.
  attachment.validateFileName();
  return attachment;
}

AttachmentRecord AttachmentRecord::fromRow(const Statement& row) {
  return readColumns<AttachmentRecord>(row);
}

const std::string& AttachmentRecord::selectAllSQL() {
  return recordStatements<AttachmentRecord>().selectAll;
}

std::optional<AttachmentRecord> AttachmentRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<AttachmentRecord>(db, id);
}

std::vector<AttachmentRecord> AttachmentRecord::fetchAll(Connection& db) {
  return fetchAllRecords<AttachmentRecord>(db);
}

void AttachmentRecord::insert(Connection& db) const { insertRecord(db, *this); }

bool AttachmentRecord::update(Connection& db) const {
  const bool document = kind == "document";
  // A missing document kind counts as the default too, because toModel reads both NULL and "other"
  // as other. Overwriting a stored NULL is still allowed, since the query does not select it.
  const bool writesDefaultKind =
      document && (!documentKind || *documentKind == kDocumentKindDefault);
  refuseDefaultOverUnknown(db, writesDefaultKind, kUnknownDocumentKind, databaseTableName, id,
                           "documentKind");
  // Clearing an expiry is allowed when the stored one is readable, as the model then showed it. A
  // stored "soon" would have been read as none, so writing none over it is refused. Writing a new
  // date skips this check and replaces the old value.
  if (document && !expiresOn) {
    Statement stored = db.prepare(kStoredDocumentExpiry);
    stored.bind(1, id);
    if (stored.step()) {
      // The storage class is tested first, so the text is fetched and parsed only if the column
      // really holds text. A number or blob counts as unreadable.
      const bool readable = sqlite3_column_type(stored.handle(), 0) == SQLITE_TEXT &&
                            CalendarDate::fromISOString(stored.text(0)).has_value();
      if (!readable) throw corruptRow(databaseTableName, id, "expiresOn");
    }
  }
  return updateRecord(db, *this);
}

void AttachmentRecord::save(Connection& db) const { saveRecord(db, *this); }

}  // namespace coffer
