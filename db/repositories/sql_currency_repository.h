// Custom currencies stored in a space's database, and the guard on their
// lifetime: a currency the ledger uses keeps its code and decimals and
// cannot be deleted.
#pragma once

#include <utility>
#include <vector>

#include "core/money/currency_code.h"
#include "core/money/custom_currency.h"
#include "core/repositories/currency_repository.h"
#include "core/repositories/usage_records.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"

namespace coffer {

class SqlCurrencyRepository final : public CurrencyRepository {
 public:
  explicit SqlCurrencyRepository(AppDatabase database) : database_(std::move(database)) {}

  // The live custom currencies ordered by code. Throws CofferDBError
  // CorruptRow for a row that cannot be read (an id that is not a UUID among
  // them).
  std::vector<CustomCurrency> customCurrencies() override;
  // Creates the currency or replaces the stored one with its id, reviving a
  // deleted one. Throws the validation's CurrencyError, CodeTaken when
  // another row (deleted ones included) has the code, and InUse with the
  // stored code when a used currency's code or decimals would change. The
  // scale is registered for the process once the write has committed.
  void save(const CustomCurrency& currency) override;
  CurrencyUsage usage(const CurrencyCode& code) override;
  // Soft-deletes the currency and removes its exchange rates. InUse while
  // accounts, transactions or planning use it; an unknown id changes nothing.
  void deleteCurrency(const Uuid& id) override;

 private:
  AppDatabase database_;
};

}  // namespace coffer
