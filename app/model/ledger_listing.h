// A list of the ledger held lean: for each transaction a list shows, in its
// order, only what the list's order, its totals, its day headings, its
// selection and its scroll bar need (its id, day, amounts and payee), so
// that a list of the whole ledger is known without its rows. The rows
// themselves are read by id as they come into view.
//
// What a row's amount and payee text are, shared with the full rows
// (CofferStore::rowItem), and the builder that makes the lean rows from
// the transactions a read hands over, on any thread. No Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/uuid.h"

namespace coffer {

// What a row's payee text is made from.
struct RowWords {
  const std::unordered_map<Uuid, std::string>* payees = nullptr;
  const std::set<Uuid>* valuationCategories = nullptr;
  std::function<std::optional<std::string>(const Uuid&)> accountName;
  std::string transfer;
  std::string unknown;
};

// The amount a row shows for the transaction: its one account entry (or a
// transfer's first), the sum of several account entries in one currency,
// else its first category entry turned over.
Money rowAmountOf(const LedgerTransaction& t);
// The payee's name; else "Transfer" for a transfer, the memo trimmed of
// blanks, the account of a valuation, or "Unknown".
std::string rowPayeeOf(const LedgerTransaction& t, const RowWords& words);

struct ListedRow {
  Uuid id;
  // The row's amount, and the amount as drawn (its movement on the account
  // shown, where it moves that account), in minor units of their currencies.
  std::int64_t amount = 0;
  std::int64_t shown = 0;
  std::uint32_t payee = 0;
  // The day packed: year * 512 + month * 32 + day.
  std::uint32_t day = 0;
  std::uint16_t currency = 0;
  std::uint16_t shownCurrency = 0;
  bool isTransfer = false;

  CalendarDate date() const noexcept {
    return {static_cast<std::int64_t>(day >> 9), static_cast<std::int64_t>((day >> 5) & 15),
            static_cast<std::int64_t>(day & 31)};
  }
  static std::uint32_t packed(const CalendarDate& date) noexcept {
    return static_cast<std::uint32_t>(date.year << 9 | date.month << 5 | date.day);
  }
};

class LedgerListing {
 public:
  const std::vector<ListedRow>& rows() const noexcept { return rows_; }
  std::size_t size() const noexcept { return rows_.size(); }
  bool empty() const noexcept { return rows_.empty(); }
  const ListedRow& operator[](std::size_t at) const { return rows_[at]; }

  Money amountOf(const ListedRow& row) const { return {row.amount, currencies_[row.currency]}; }
  Money shownOf(const ListedRow& row) const { return {row.shown, currencies_[row.shownCurrency]}; }
  const std::string& payeeOf(const ListedRow& row) const { return payees_[row.payee]; }
  const std::vector<std::string>& payeeTexts() const noexcept { return payees_; }
  // The position of the row with this id, or none.
  std::optional<std::size_t> positionOf(const Uuid& id) const;

  // The account whose movements `shown` holds.
  const std::optional<Uuid>& shownAccount() const noexcept { return shownAccount_; }

  // Builds a listing from transactions handed over in list order.
  class Builder {
   public:
    Builder(RowWords words, std::optional<Uuid> shownAccount);
    void add(const LedgerTransaction& t);
    LedgerListing finish();

   private:
    std::uint16_t currencyIndex(const CurrencyCode& currency);
    RowWords words_;
    std::optional<Uuid> shownAccount_;
    std::vector<ListedRow> rows_;
    std::vector<CurrencyCode> currencies_;
    std::vector<std::string> payees_;
    std::unordered_map<std::string, std::uint32_t> payeeIndex_;
  };

 private:
  std::vector<ListedRow> rows_;
  std::vector<CurrencyCode> currencies_;
  std::vector<std::string> payees_;
  std::optional<Uuid> shownAccount_;
  // Positions sorted by id, for finding a row by id.
  std::vector<std::uint32_t> byID_;
};

}  // namespace coffer
