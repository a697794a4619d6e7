// The kept account day sums the net-worth trend read last (those of its
// months' days, and one sum per account and currency of the days before),
// kept between its reads: a read of the same months and accounts takes the
// days no commit since has changed from here and reads the rest, so that
// after a save it costs the days the save touched, not the ledger's. The
// writer dates the changes of the kept sums by their day (netWorthSources(),
// change_dates.h).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "db/access/connection.h"
#include "db/figures/dated_balances_internal.h"
#include "db/figures/other_days_memo.h"

namespace coffer::detail {

// The tables the trend's kept sums come from, each with the column that
// dates its rows.
const std::vector<std::pair<std::string, std::string>>& netWorthSources();

class NetWorthMemo {
 public:
  using Ticket = OtherDaysMemo::Ticket;

  // Inside the read `ticket` was taken for: the visits
  // eachKeptAccountDayFrom(db, accounts, fromDay, dayText, each) gives, and
  // its answer (the kept days' visits in another order within an account).
  bool each(Connection& db, const Ticket& ticket, const std::vector<std::string>& accounts,
            const std::string& fromDay, const std::string& dayText,
            const KeptAccountDayVisit& visit);

 private:
  struct Visit {
    std::size_t account = 0;
    std::string currency;
    // Empty for the sum of the days before the first.
    std::string day;
    std::int64_t total = 0;
    std::int64_t magnitude = 0;
  };
  struct Kept {
    std::uint64_t settled = 0;
    std::vector<std::string> accounts;
    std::string fromDay;
    std::string dayText;
    std::vector<Visit> visits;
  };

  std::mutex lock_;
  std::shared_ptr<const Kept> kept_;
};

}  // namespace coffer::detail
