// The whole ledger as an export takes it, read in one read transaction so
// that every list comes from the same committed state: a write that lands
// while it reads shows in none of the lists or in all of them.
#pragma once

#include <vector>

#include "core/accounts/account.h"
#include "core/categories/category.h"
#include "core/categories/payee.h"
#include "core/categories/tag.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_transaction.h"
#include "core/receipts/product.h"
#include "core/receipts/receipt.h"
#include "db/access/app_database.h"

namespace coffer {

struct SqlLedgerSnapshot {
  struct Lists {
    // Archived ones included.
    std::vector<Account> accounts;
    std::vector<Category> categories;
    std::vector<Payee> payees;
    std::vector<Tag> tags;
    // Every live transaction with its entries, newest date first, then
    // newest created.
    std::vector<LedgerTransaction> transactions;
    // The lines of those transactions, grouped by transaction in that order.
    std::vector<ReceiptLineItem> receiptLines;
    std::vector<Product> products;

    friend bool operator==(const Lists&, const Lists&) = default;
  };

  // Without receipt items, receiptLines and products stay empty and are not
  // read. Ids go to the engine in batches, never as one list, so a ledger of
  // any size reads. Throws what the reads throw (CofferDBError).
  static Lists read(const AppDatabase& database, bool includeReceiptItems,
                    const CalendarDate& today);
};

}  // namespace coffer
