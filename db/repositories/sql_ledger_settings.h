// Settings that travel with one ledger, kept as texts under fixed keys of
// table ledgerSetting: the base currency, the tax rules, the tax payments of
// each year and the layout of each panel place; and whether the ledger is
// still fresh.
//
// Reads run on the pool's readers, so they never wait behind a write; each
// write is one transaction on the writer. No change here is signalled to
// the ledger's observers: callers refresh what depends on a setting.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "core/dates/timestamp.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/reports/panel_layout.h"
#include "core/taxes/tax_rule.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"

namespace coffer {

class SqlLedgerSettings {
 public:
  explicit SqlLedgerSettings(AppDatabase database) : database(std::move(database)) {}

  // The stored code upper-cased; without one, the currency of the account
  // created first (deleted ones included); else none.
  std::optional<CurrencyCode> baseCurrency();
  void setBaseCurrency(const CurrencyCode& code, Timestamp at);

  // The stored rules when they decode (a cap stored without its currency in
  // the base currency, else `currency`); else, when a tax profile exists,
  // the rules of a ledger from before stored rules, for `currency`; else
  // none.
  std::optional<TaxRules> taxSetup(const CurrencyCode& currency);
  // Throws the rules' TaxError before writing anything.
  void setTaxRules(const TaxRules& rules, Timestamp at);

  // The payments recorded for the year by key. Amounts stored before they
  // kept their currency read in the base currency, and are left out while
  // the ledger has none. An unreadable object reads as no payments.
  std::map<std::int64_t, Money> taxPaid(std::int64_t year);
  // Records the amount under the key (replacing an earlier one), or with
  // none forgets the key. A negative amount is TaxError NegativePayment and
  // nothing is written. Other payments stored without a currency are written
  // with the base currency of this moment (kept bare while there is none).
  void setTaxPaid(std::int64_t year, std::int64_t key, const std::optional<Money>& amount,
                  Timestamp at);

  // None when nothing or nothing readable is stored.
  std::optional<PanelLayout> panelLayout(PanelPlace place);
  void savePanelLayout(const PanelLayout& layout, PanelPlace place, Timestamp at);

  // True while the ledger holds no setting but panel layouts, and no
  // account, category or transaction, deleted ones included.
  bool isLedgerEmpty();

  // Inside the caller's write (or read), so that a start of the ledger
  // commits as one.
  static bool isLedgerEmpty(Connection& db);
  static void setBaseCurrency(Connection& db, const CurrencyCode& code, Timestamp at);

 private:
  AppDatabase database;
};

}  // namespace coffer
