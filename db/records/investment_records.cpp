/*
 * Turns securities, their prices and trades into rows and back. Writing flattens a model object
 * into texts and integers, with both time stamps set from one instant, and insert hands the record
 * to the shared column helpers. Reading takes two steps: fromRow fills the record, then toModel
 * parses its texts and returns an empty optional if a required one fails. A caller must therefore
 * test the result of toModel before using it.
 */
#include "db/records/investment_records.h"

#include "core/support/unicode_text.h"
#include "db/records/record_internal.h"

namespace coffer {

namespace {

// Blank text becomes NULL rather than an empty string, so "no value" has one stored form: " AB "
// gives "AB", and "  " gives nothing. The trimmed view points into the argument, hence the copy
// into a new string on return.
std::optional<std::string> trimmedOrNone(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string_view kept = text::trimmed(*text);
  if (kept.empty()) return std::nullopt;
  return std::string(kept);
}

// Absent and unparsable text end the same way here, so a caller cannot tell them apart.
std::optional<Uuid> lenientUuid(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return Uuid::parse(*text);
}

}  // namespace

// MARK: security

SecurityRecord SecurityRecord::fromSecurity(const Security& security, Timestamp now) {
  // The fields below are read from this normalised copy; reading from the argument instead would
  // store the name untrimmed.
  const Security kept = security.normalised();
  SecurityRecord r;
  r.id = kept.id.uuidString();
  r.name = kept.name;
  r.symbol = trimmedOrNone(kept.symbol);
  r.kind = std::string(toText(kept.kind));
  r.currency = kept.currency.code();
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

std::optional<Security> SecurityRecord::toModel() const {
  auto parsedID = Uuid::parse(id);
  auto parsedKind = securityKindFromText(kind);
  // Both optionals are tested before they are dereferenced below. The currency has no such test,
  // and deletedAt is not looked at, so a soft-deleted row converts like a live one and filtering
  // is left to the caller.
  if (!parsedID || !parsedKind) return std::nullopt;
  return Security{.id = *parsedID,
                  .name = name,
                  .symbol = symbol,
                  .kind = *parsedKind,
                  .currency = CurrencyCode(currency)};
}

SecurityRecord SecurityRecord::fromRow(const Statement& row) {
  return readColumns<SecurityRecord>(row);
}

const std::string& SecurityRecord::selectAllSQL() {
  return recordStatements<SecurityRecord>().selectAll;
}

std::optional<SecurityRecord> SecurityRecord::fetchOne(Connection& db, std::string_view id) {
  return fetchOneRecord<SecurityRecord>(db, id);
}

void SecurityRecord::insert(Connection& db) const { insertRecord(db, *this); }

// MARK: securityPrice

SecurityPriceRecord SecurityPriceRecord::fromPrice(const SecurityPrice& price, Timestamp now) {
  SecurityPriceRecord r;
  r.id = price.id.uuidString();
  r.securityId = price.securityID.uuidString();
  r.date = price.date.isoString();
  // A price is split over two columns, the integer here and the currency code next to it; toModel
  // joins them again, so neither has meaning without the other.
  r.priceMicros = price.price.micros;
  r.currency = price.price.currency.code();
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

std::optional<SecurityPrice> SecurityPriceRecord::toModel() const {
  auto parsedID = Uuid::parse(id);
  auto parsedSecurity = Uuid::parse(securityId);
  auto parsedDate = CalendarDate::fromISOString(date);
  // A price that has lost its security or its day cannot be placed, so one failed parse drops the
  // whole row rather than giving a partial price.
  if (!parsedID || !parsedSecurity || !parsedDate) return std::nullopt;
  return SecurityPrice{
      .id = *parsedID,
      .securityID = *parsedSecurity,
      .date = *parsedDate,
      .price = UnitPrice{.micros = priceMicros, .currency = CurrencyCode(currency)}};
}

SecurityPriceRecord SecurityPriceRecord::fromRow(const Statement& row) {
  return readColumns<SecurityPriceRecord>(row);
}

const std::string& SecurityPriceRecord::selectAllSQL() {
  return recordStatements<SecurityPriceRecord>().selectAll;
}

void SecurityPriceRecord::insert(Connection& db) const { insertRecord(db, *this); }

// MARK: trade

TradeRecord TradeRecord::fromTrade(const Trade& trade, Timestamp now) {
  TradeRecord r;
  r.id = trade.id.uuidString();
  r.accountId = trade.accountID.uuidString();
  r.securityId = trade.securityID.uuidString();
  r.kind = std::string(toText(trade.kind));
  r.date = trade.date.isoString();
  // Quantity and amount are stored as the integers the model holds, with no rounding on the way
  // out or back.
  r.quantityUnits = trade.quantity.units;
  r.amountMinor = trade.amount.minorUnits;
  r.currency = trade.amount.currency.code();
  r.counterAccountId = uuidText(trade.counterAccountID);
  r.categoryId = uuidText(trade.categoryID);
  r.transactionId = uuidText(trade.transactionID);
  r.memo = trimmedOrNone(trade.memo);
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

std::optional<Trade> TradeRecord::toModel() const {
  auto parsedID = Uuid::parse(id);
  auto parsedAccount = Uuid::parse(accountId);
  auto parsedSecurity = Uuid::parse(securityId);
  auto parsedKind = tradeKindFromText(kind);
  auto parsedDate = CalendarDate::fromISOString(date);
  // These five fields are required. The three optional references are left out of the test: a
  // trade whose categoryId is "x" still comes back, only without a category, so its quantity and
  // amount still count.
  if (!parsedID || !parsedAccount || !parsedSecurity || !parsedKind || !parsedDate) {
    return std::nullopt;
  }
  return Trade{.id = *parsedID,
               .accountID = *parsedAccount,
               .securityID = *parsedSecurity,
               .kind = *parsedKind,
               .date = *parsedDate,
               .quantity = Quantity{quantityUnits},
               .amount = Money(amountMinor, CurrencyCode(currency)),
               .counterAccountID = lenientUuid(counterAccountId),
               .categoryID = lenientUuid(categoryId),
               .transactionID = lenientUuid(transactionId),
               .memo = memo};
}

TradeRecord TradeRecord::fromRow(const Statement& row) { return readColumns<TradeRecord>(row); }

const std::string& TradeRecord::selectAllSQL() { return recordStatements<TradeRecord>().selectAll; }

void TradeRecord::insert(Connection& db) const { insertRecord(db, *this); }

}  // namespace coffer
