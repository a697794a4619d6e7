// The Spanish example ledger: accounts, a category tree, payees, products
// and a tag, then months of seeded household spending with supermarket
// receipts, then commitments and closing items, written record by record
// into an empty database. Nothing dated after `today` is written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/accounts/account.h"
#include "core/categories/category.h"
#include "core/categories/payee.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/currency_code.h"
#include "core/receipts/product.h"
#include "core/receipts/receipt.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/repositories/sql_transaction_repository.h"
#include "services/demo/seeded_generator.h"

namespace coffer {

struct SpanishDemoData {
  struct Summary {
    // Written by the months and by the closing items together.
    std::int64_t transactions = 0;
    // Written by the months.
    std::int64_t receiptLines = 0;
    std::int64_t months = 0;
    friend bool operator==(const Summary&, const Summary&) = default;
  };

  // What the closing items book on and find by name.
  struct Places {
    Account checking;
    Account card;
    NameTable<Category> category;
    NameTable<Payee> payee;
  };

  // One entry of the grocery price list: a product and its base price in
  // minor units.
  struct PriceEntry {
    std::string_view name;
    std::int64_t basePrice = 0;
    friend bool operator==(const PriceEntry&, const PriceEntry&) = default;
  };

  struct BasketLine {
    std::string product;
    // Whole units, 1 to 3.
    std::int64_t quantity = 1;
    std::int64_t unitPrice = 0;
    friend bool operator==(const BasketLine&, const BasketLine&) = default;
  };

  // What a build writes through and counts with; owned by one build.
  struct Ledger {
    SqlTransactionRepository transactions;
    NameTable<Category> categories;
    NameTable<Payee> payees;
    std::int64_t transactionsWritten = 0;
  };

  CurrencyCode currency;
  CalendarDate today;
  // At least 1: the months ending with today's that get activity.
  std::int64_t monthCount = 1;

  // Each write awaited before the next; the first error ends the build and
  // what was written before it stays. std::invalid_argument for a
  // monthCount below 1, before anything is written.
  Summary populate(const AppDatabase& database, std::uint64_t seed) const;

  // The 15 products with their base prices, in their fixed order.
  static const std::vector<PriceEntry>& groceryPriceList();

  // An expense of |amount| on `accountID` with the named category and payee
  // (none when the payee is not in the table), pending while fewer than
  // three days old. Nothing is written, and none returned, for a date after
  // today or a category that is not in the table. Counts what it writes.
  std::optional<LedgerTransaction> recordExpense(std::int64_t amount, const CalendarDate& date,
                                                 std::string_view categoryName,
                                                 std::string_view payeeName, const Uuid& accountID,
                                                 Ledger& ledger) const;
  // One line per entry, each taking two draws: a price factor of 94 to 108
  // percent, then a quantity of 1 to 3.
  static std::vector<BasketLine> basketLines(std::span<const PriceEntry> entries,
                                             SeededGenerator& generator, std::int64_t priceIndex);
  static ReceiptLineItem receiptLine(const BasketLine& line, const Uuid& transactionID,
                                     const NameTable<Product>& products, const Uuid& categoryID,
                                     const CurrencyCode& currency);

  // The payee stored under exactly `named` in the places, else a new one
  // saved (and not entered into the places).
  static Payee existingOrNewPayee(std::string_view named, const Places& places,
                                  const AppDatabase& database);
  // Commitments, subscription charges, two one-off expenses, this month's
  // budget, two targets, an exchange rate and a reconciliation of the card.
  // Returns the number of transactions written.
  std::int64_t addExtras(const Places& places, const std::vector<YearMonth>& months,
                         const AppDatabase& database) const;
};

// Front to back: for each position j but the last, swaps in the element at
// j + a draw below the number left. Fewer than two elements take no draw.
void seededShuffle(std::vector<SpanishDemoData::PriceEntry>& entries, SeededGenerator& generator);

}  // namespace coffer
