// The other currencies' part of spendingAndSummaries' figures, converted
// and added up by period, kept between its reads: the day sums of the
// currencies other than the base (kKeptCategoryOtherDays) and the refunds
// moved to their purchase's day are grouped per day, converted at the
// day's rate once, and each period's sums follow from the days' parts.
// After a commit only the days it may have touched (ChangeDates, dated by
// the kept sums' bucket; rates and currencies from the start) and the days
// whose moved refunds differ are read, converted and added again.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/money/currency_code.h"
#include "db/access/connection.h"
#include "db/figures/other_days_memo.h"

namespace coffer::detail {

class ConvertedDaysMemo {
 public:
  ConvertedDaysMemo();
  ~ConvertedDaysMemo();
  ConvertedDaysMemo(const ConvertedDaysMemo&) = delete;
  ConvertedDaysMemo& operator=(const ConvertedDaysMemo&) = delete;

  // A stored category as the figures count it: its kind's text, and
  // whether the kind is stored as text.
  struct Category {
    std::string kind;
    bool kindIsText = false;
    friend bool operator==(const Category&, const Category&) = default;
  };
  using Categories = std::map<std::string, Category, std::less<>>;

  // Periods as stored dates compare, first and last day.
  using Periods = std::vector<std::pair<std::string, std::string>>;

  // An entry of a refund moved to its purchase's day, or taken back from
  // its own, in a currency other than the base.
  struct Moved {
    std::string day;
    std::string categoryID;
    std::string currency;
    std::int64_t amount = 0;
    std::int64_t magnitude = 0;
    std::int64_t entries = 0;
    friend auto operator<=>(const Moved&, const Moved&) = default;
  };

  // The converted groups of a category (spending) or a kind (summaries)
  // over one period: a group is a currency on one day with entries.
  struct Sum {
    __int128 total = 0;
    // The sizes of the converted amounts added up.
    __int128 magnitude = 0;
    // By currency, the groups left out for want of a rate.
    std::map<std::string, std::int64_t> unconvertible;
    std::int64_t groups = 0;
  };
  using Sums = std::map<std::string, Sum, std::less<>>;
  struct Figures {
    // Per spending period by category id, per summary period by kind.
    std::vector<Sums> spending;
    std::vector<Sums> summaries;
    // The sizes of every amount read for a stored category.
    __int128 sizes = 0;
  };

  // Inside the read `ticket` was taken for: the figures of the rows from
  // `first` to `last` (holding every period) and of `moved` (every moved
  // entry of that span in another currency than `base`). None where
  // a row is not stored as the triggers store it or a category's kind is
  // not text: the figures are then read otherwise. Throws what a
  // conversion throws.
  std::optional<Figures> read(Connection& db, const OtherDaysMemo::Ticket& ticket,
                              const CurrencyCode& base, const std::string& first,
                              const std::string& last, const Periods& spending,
                              const Periods& summaries, const Categories& categories,
                              std::vector<Moved> moved);

  struct State;

 private:
  // The states read last, newest last.
  static constexpr std::size_t kKept = 8;

  std::mutex lock_;
  std::vector<std::unique_ptr<State>> kept_;
};

}  // namespace coffer::detail
