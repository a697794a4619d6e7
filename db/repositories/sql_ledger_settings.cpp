/*
 * Stores each setting as one text row, read by setting and written by upsertSetting, while
 * ledger_setting_values converts between texts and values. Public methods open a read or write on
 * the database's writer and run these helpers inside it. The base currency underlies other
 * settings: amounts and caps stored without a currency are read in it.
 */
#include "db/repositories/sql_ledger_settings.h"

#include <string>
#include <string_view>

#include "core/ledger/tax_error.h"
#include "db/access/connection.h"
#include "db/access/stored_time.h"
#include "db/repositories/ledger_setting_values.h"

namespace coffer {

namespace values = ledger_setting_values;

namespace {

// On conflict only value and updatedAt change, so createdAt keeps the time of the first write even
// though the same time is bound to both columns.
constexpr const char* kUpsertSetting =
    "INSERT INTO ledgerSetting (key, value, createdAt, updatedAt) VALUES (?, ?, ?, ?)\n"
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value, updatedAt = excluded.updatedAt";
constexpr const char* kSelectSetting = "SELECT value FROM ledgerSetting WHERE key = ?";

constexpr std::string_view kLedgerSettingsBaseCurrency = "baseCurrency";
constexpr std::string_view kTaxRules = "taxRules";
constexpr std::string_view kTaxSimplifiedEstimation = "taxSimplifiedEstimation";

// Each year has a row of its own: 2024 is stored under "taxPaid.2024".
std::string taxPaidKey(std::int64_t year) { return "taxPaid." + std::to_string(year); }

std::optional<std::string> setting(Connection& db, std::string_view key) {
  Statement row = db.prepare(kSelectSetting);
  row.bind(1, key);
  if (!row.step()) return std::nullopt;
  return row.text(0);
}

void upsertSetting(Connection& db, std::string_view key, std::string_view value, Timestamp at) {
  std::string time = storedTimestampText(at);
  db.prepare(kUpsertSetting).bindAll(key, value, time, time).run();
}

// The stored setting wins over the accounts. The rowid decides between accounts created at the
// same time, so the answer doesn't vary between calls.
std::optional<CurrencyCode> baseCurrencyIn(Connection& db) {
  if (auto stored = setting(db, kLedgerSettingsBaseCurrency)) return CurrencyCode(*stored);
  Statement first = db.prepare("SELECT currency FROM account ORDER BY createdAt, rowid LIMIT 1");
  if (first.step()) return CurrencyCode(first.text(0));
  return std::nullopt;
}

// A missing row and an unreadable text both give an empty map. After an unreadable text,
// setTaxPaid therefore starts from no payments and replaces it.
std::map<std::int64_t, values::StoredTaxPayment> storedPayments(Connection& db, std::int64_t year) {
  auto text = setting(db, taxPaidKey(year));
  if (!text) return {};
  return values::readTaxPayments(*text).value_or(
      std::map<std::int64_t, values::StoredTaxPayment>{});
}

}  // namespace

std::optional<CurrencyCode> SqlLedgerSettings::baseCurrency() {
  return database.writer().read([](Connection& db) { return baseCurrencyIn(db); });
}

void SqlLedgerSettings::setBaseCurrency(const CurrencyCode& code, Timestamp at) {
  database.writer().write([&](Connection& db) { setBaseCurrency(db, code, at); });
}

void SqlLedgerSettings::setBaseCurrency(Connection& db, const CurrencyCode& code, Timestamp at) {
  upsertSetting(db, kLedgerSettingsBaseCurrency, code.code(), at);
}

std::optional<TaxRules> SqlLedgerSettings::taxSetup(const CurrencyCode& currency) {
  struct Stored {
    std::optional<std::string> rules;
    std::optional<CurrencyCode> base;
    bool hasProfiles = false;
  };
  // Rules, base currency and the profile check come from one read, so they describe the same
  // state.
  Stored stored = database.writer().read([](Connection& db) {
    return Stored{setting(db, kTaxRules), baseCurrencyIn(db),
                  db.queryInt64("SELECT EXISTS (SELECT 1 FROM taxProfile)").value_or(0) != 0};
  });
  if (stored.rules) {
    // Rules that don't decode are not an error: control falls through to the defaults, as if none
    // were stored.
    if (auto rules = values::readTaxRules(*stored.rules, stored.base.value_or(currency)))
      return rules;
  }
  if (!stored.hasProfiles) return std::nullopt;
  auto flag =
      database.writer().read([](Connection& db) { return setting(db, kTaxSimplifiedEstimation); });
  // An absent flag counts as true; a stored one counts as true only when its text is exactly
  // "true".
  return TaxRules::defaults(!flag || *flag == "true", currency);
}

void SqlLedgerSettings::setTaxRules(const TaxRules& rules, Timestamp at) {
  if (auto error = rules.validationError()) throw *error;
  std::string text = values::taxRulesText(rules);
  database.writer().write([&](Connection& db) { upsertSetting(db, kTaxRules, text, at); });
}

std::map<std::int64_t, Money> SqlLedgerSettings::taxPaid(std::int64_t year) {
  return database.writer().read([&](Connection& db) {
    std::map<std::int64_t, Money> paid;
    // The outer optional tells whether the base currency was looked up, the inner whether there is
    // one. The lookup thus runs at most once, and only if some amount lacks its currency.
    std::optional<std::optional<CurrencyCode>> base;
    for (auto& [key, amount] : storedPayments(db, year)) {
      if (auto* money = std::get_if<Money>(&amount)) {
        paid.emplace(key, std::move(*money));
        continue;
      }
      if (!base) base = baseCurrencyIn(db);
      if (*base) paid.emplace(key, Money(std::get<std::int64_t>(amount), **base));
    }
    return paid;
  });
}

void SqlLedgerSettings::setTaxPaid(std::int64_t year, std::int64_t key,
                                   const std::optional<Money>& amount, Timestamp at) {
  if (amount && amount->minorUnits < 0) throw TaxError(TaxError::NegativePayment{});
  database.writer().write([&](Connection& db) {
    // Read inside the write, so the stored map can't change between this read and the upsert that
    // replaces it whole.
    auto payments = storedPayments(db, year);
    // Amounts stored without a currency take the base currency now, so that
    // a later change of it does not re-denominate them.
    if (const auto base = baseCurrencyIn(db))
      for (auto& [stored, value] : payments)
        if (const auto* units = std::get_if<std::int64_t>(&value)) value = Money(*units, *base);
    if (amount)
      payments.insert_or_assign(key, *amount);
    else
      payments.erase(key);
    // Erasing the last payment still writes a row for the year, and isLedgerEmpty counts that row
    // as a setting.
    upsertSetting(db, taxPaidKey(year), values::taxPaymentsText(payments), at);
  });
}

std::optional<PanelLayout> SqlLedgerSettings::panelLayout(PanelPlace place) {
  auto text =
      database.writer().read([&](Connection& db) { return setting(db, panelSettingKey(place)); });
  if (!text) return std::nullopt;
  return values::readPanelLayout(*text);
}

void SqlLedgerSettings::savePanelLayout(const PanelLayout& layout, PanelPlace place, Timestamp at) {
  // The text is built before the write opens, which keeps the writer busy only for the upsert.
  std::string text = values::panelLayoutText(layout);
  database.writer().write(
      [&](Connection& db) { upsertSetting(db, panelSettingKey(place), text, at); });
}

bool SqlLedgerSettings::isLedgerEmpty() {
  return database.writer().read([](Connection& db) { return isLedgerEmpty(db); });
}

bool SqlLedgerSettings::isLedgerEmpty(Connection& db) {
  // Keys beginning with "panel." are left out, so arranging panels alone doesn't make a fresh
  // ledger count as used.
  Statement settings = db.prepare("SELECT COUNT(*) FROM ledgerSetting WHERE key NOT LIKE ?");
  settings.bind(1, "panel.%");
  if (settings.step() && settings.int64(0) > 0) return false;
  for (const char* sql : {"SELECT COUNT(*) FROM account", "SELECT COUNT(*) FROM category",
                          "SELECT COUNT(*) FROM ledgerTransaction"}) {
    if (db.queryInt64(sql).value_or(0) > 0) return false;
  }
  return true;
}

}  // namespace coffer
