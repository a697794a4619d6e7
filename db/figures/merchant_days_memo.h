// What went to each merchant over a period, by day, kept between the reads
// of spendingAndSummaries: after a commit only the days it may have
// touched are walked again (ChangeDates, dated by the transactions' and the
// kept sums' days) and the days whose moved refunds differ, and the
// period's sums follow from the days' parts.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/figures/converted_days_memo.h"
#include "db/figures/other_days_memo.h"

namespace coffer::detail {

// The tables whose changes the merchants' days follow beside the kept sums.
const std::vector<std::pair<std::string, std::string>>& merchantSources();

class MerchantDaysMemo {
 public:
  MerchantDaysMemo();
  ~MerchantDaysMemo();
  MerchantDaysMemo(const MerchantDaysMemo&) = delete;
  MerchantDaysMemo& operator=(const MerchantDaysMemo&) = delete;

  // A payee's sums by (currency as stored, rate bucket), and its number of
  // transactions.
  struct Spent {
    std::map<std::pair<std::string, std::string>, __int128> sums;
    std::int64_t transactions = 0;
  };
  // By the transactions' payee id as stored, none first.
  using Payees = std::map<std::optional<std::string>, Spent>;
  struct Day {
    Payees payees;
    // The sizes of the amounts added up.
    __int128 sizes = 0;
  };
  using Days = std::map<std::string, Day, std::less<>>;
  // Walks the merchants' entries from the first day to the last into the
  // days; false where the walk cannot promise the statements' answers.
  using Walk = std::function<bool(const std::string&, const std::string&, Days&)>;

  // Inside the read `ticket` was taken for: the payees of `first` to
  // `last`, `moved` every moved refund entry of a span holding them,
  // `refunds` the own and purchase's day of each, and `categories` the
  // stored ones. None where `walk` declines or the sums could leave the
  // 64-bit range.
  std::optional<Payees> read(const OtherDaysMemo::Ticket& ticket, const std::string& first,
                             const std::string& last,
                             const ConvertedDaysMemo::Categories& categories,
                             std::vector<ConvertedDaysMemo::Moved> moved,
                             const std::vector<std::pair<std::string, std::string>>& refunds,
                             const Walk& walk);

  struct State;

 private:
  static constexpr std::size_t kKept = 4;

  std::mutex lock_;
  std::vector<std::unique_ptr<State>> kept_;
};

}  // namespace coffer::detail
