// The transactions of the flows a filter asks for, read once from their
// categorised entries, for the reads of every live transaction that would
// otherwise test each one with the filter's flow condition.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ledger/ledger_flow.h"
#include "core/search/transaction_filter.h"
#include "db/access/connection.h"
#include "db/figures/dated_entries_internal.h"

namespace coffer::detail {

class FlowTransactions {
 public:
  // The flows of every transaction from its categorised entries, as the
  // filter's SQL condition finds them; with `within`, only of the
  // transactions whose day it contains (the others are not told apart).
  // Nothing when an entry is not stored as a save stores it (an id that is
  // no text, an amount that is no integer), where the condition's
  // comparisons could differ. The whole ledger's come from the kept flows
  // (transactionFlow) while their triggers are stored.
  static std::optional<FlowTransactions> read(Connection& db, std::set<LedgerFlow> flows,
                                              const PlainDates* within = nullptr);

  // The same, from the kept flows, of the transactions `ids` alone (any
  // other is not among them); nothing where read(db, flows) would give
  // nothing for them, or while the kept flows' triggers are not stored.
  static std::optional<FlowTransactions> readKeptOf(Connection& db, std::set<LedgerFlow> flows,
                                                    std::vector<std::string> ids);

  // Whether the transaction `id` makes one of the flows.
  bool contains(std::string_view id) const;

 private:
  static std::optional<FlowTransactions> readKept(Connection& db, std::set<LedgerFlow> flows);
  // byID_ from ids_ and each transaction's end in it with its flows.
  void index(const std::vector<std::pair<std::size_t, std::uint8_t>>& ends);

  std::set<LedgerFlow> flows_;
  std::string ids_;
  // Each transaction with a categorised entry: its id in ids_ and its flows.
  std::vector<std::pair<std::string_view, std::uint8_t>> byID_;
};

// A filter of its dates and flows alone: its dates and the transactions of
// its flows within them.
struct PlainFlows {
  PlainDates dates;
  FlowTransactions transactions;
  // Whether the period is long enough that every live transaction is read
  // (plainDates); else the reads take the period's kept rows.
  bool whole = false;

  // What the reads that take a transaction id keep.
  std::function<bool(std::string_view)> keep() const {
    return [this](std::string_view id) { return transactions.contains(id); };
  }
};

// Nothing for any other filter, or where the flows are left to the
// filter's condition (FlowTransactions::read).
std::optional<PlainFlows> plainFlows(Connection& db, const TransactionFilter& filter,
                                     const CalendarDate& today);

}  // namespace coffer::detail
