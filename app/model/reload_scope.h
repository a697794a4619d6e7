// What a reload of the app model reads again. After a commit it reads only
// what the observed tables that the commit changed can affect; a change
// that names no table (a rebuild, an operation's own reload, an observer
// that cannot say) reads everything. The start reads in two: what the first
// screens show, and the rest once they are drawn.
#pragma once

#include <bitset>
#include <cstddef>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace coffer {

// The reads of a reload, in the order it runs them.
enum class ReloadRead : std::size_t {
  fresh,
  categories,
  payees,
  payeeAliases,
  declinedSuggestions,
  tags,
  rules,
  schedules,
  rates,
  categoryTargets,
  accountTypes,
  customCurrencies,
  ruleSuggestions,
  accounts,
  netWorthTrend,
  rows,
  subscriptions,
  alerts,
  mostUsedCategories,
};
inline constexpr std::size_t kReloadReadCount =
    static_cast<std::size_t>(ReloadRead::mostUsedCategories) + 1;

class ReloadScope {
 public:
  // Nothing read.
  ReloadScope() = default;
  static ReloadScope everything();
  // The reads that depend on one of `tables`.
  static ReloadScope forTables(const std::set<std::string>& tables);
  // The start's first reads: everything the first screens show (the
  // reference data but the rates and the rule suggestions, the balances and
  // the newest rows), as after a change of every table.
  static ReloadScope firstScreen();
  // The rest of the start, read after the first frame: the rates, the rule
  // suggestions, the net-worth trend and today's summary, the subscriptions,
  // the alerts and the most used categories. It answers no change, so it
  // lands without moving the revision.
  static ReloadScope afterFirstScreen();

  // The observed tables whose rows `read` depends on.
  static std::span<const std::string_view> tablesOf(ReloadRead read);

  bool includes(ReloadRead read) const { return reads_.test(static_cast<std::size_t>(read)); }
  bool isEverything() const { return reads_.all(); }
  bool isEmpty() const { return reads_.none(); }
  // Whether the reload moves the revision when its reads landed: all but
  // the rest of the start do.
  bool movesRevision() const { return !quiet_; }
  void add(const ReloadScope& other);

  // Whether the change this scope answers may have touched one of
  // `tables`: always for everything, never for nothing, else when a table
  // it was made for is among them. Other readers of the ledger (the
  // reports) decide with it what to read again.
  bool touchesAny(std::span<const std::string_view> tables) const;

  friend bool operator==(const ReloadScope&, const ReloadScope&) = default;

 private:
  std::bitset<kReloadReadCount> reads_;
  // The tables of forTables, joined by add; every table for everything.
  std::set<std::string, std::less<>> tables_;
  bool allTables_ = false;
  bool quiet_ = false;
};

}  // namespace coffer
