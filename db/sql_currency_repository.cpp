/*
 * Reads the rows of customCurrency whose deletedAt is null, taking each column by its position in
 * the SELECT.
 */
#include "db/sql_currency_repository.h"

#include "db/coffer_db_error.h"

namespace coffer {

namespace {
constexpr const char* kLiveCurrencies =
    "SELECT id, code, name, minorUnitScale FROM customCurrency WHERE deletedAt IS NULL ORDER BY code";
}

std::vector<CustomCurrency> SqlCurrencyRepository::customCurrencies(Connection& db) {
  std::vector<CustomCurrency> currencies;
  Statement rows = db.prepare(kLiveCurrencies);
  while (rows.step()) {
    std::string idText = rows.text(0);
    auto id = Uuid::parse(idText);
    // One bad id fails the whole read, so the caller never gets a list that lacks a currency.
    if (!id) throw CofferDBError(CofferDBError::CorruptRow{"customCurrency", idText, "id"});
    currencies.push_back({*id, CurrencyCode(rows.text(1)), rows.text(2), rows.int64(3)});
  }
  return currencies;
}

}  // namespace coffer
