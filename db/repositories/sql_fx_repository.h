// Exchange rates stored in a space's database, and the choice of the rate
// that applies between two currencies on a day.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"
#include "core/repositories/currency_repository.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/figures/currency_rollup.h"

namespace coffer {

class SqlFXRepository final : public FXRepository {
 public:
  explicit SqlFXRepository(AppDatabase database) : database_(std::move(database)) {}

  // Every stored rate. Throws CofferDBError CorruptRow at the first row that
  // cannot be read.
  std::vector<FXRate> allRates() override;
  // Stores the rate under its id (keeping a stored row's createdAt) and, in
  // the same write, removes the other rates of its date and ordered pair from
  // its family: published ones for a published rate, typed and legacy ones
  // for the others.
  void save(const FXRate& rate) override;
  bool deleteRate(const Uuid& id) override;
  std::int64_t deleteRates(const std::vector<Uuid>& ids) override;
  // The stored rate as it is, so its base may be either currency.
  std::optional<FXRate> rate(const CurrencyCode& from, const CurrencyCode& to,
                             const CalendarDate& on) override;
  // In one read, the rates that convert amounts of the reach's currencies on
  // its dates into `base`: the table picks for each the rate rate() gives.
  RateTable ratesWithin(const CurrencyCode& base, const CurrencyRollup::Reach& reach);

 private:
  AppDatabase database_;
};

}  // namespace coffer
