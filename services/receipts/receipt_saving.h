// Saving a transaction with its receipt lines: the new products, the
// transaction, its lines and its papers in one write, then what the receipt
// teaches (printed names, declined suggestions, line kinds), each on its own
// so a step that fails leaves the saved transaction as it is.
#pragma once

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/categories/suggestion_key.h"
#include "core/ledger/ledger_transaction.h"
#include "core/receipts/product.h"
#include "core/receipts/receipt.h"
#include "core/repositories/product_repository.h"
#include "core/repositories/rule_repository.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"

namespace coffer::ReceiptSaving {

struct Request {
  LedgerTransaction transaction;
  std::vector<ReceiptLineItem> lines;
  // Stored first, so the lines may name them; a stored product is saved again.
  std::vector<Product> newProducts;
  std::vector<SuggestionKey> declines;
  // Receipts to add to the transaction; none leaves its stored ones alone.
  std::vector<Receipt> papers;
  // The shop the receipt's lines are learned under, and the papers of
  // another shop (paper id to payee id).
  std::optional<Uuid> receiptPayeeID;
  std::map<Uuid, Uuid> paperShops;
};

// Where the lessons are written.
struct Learners {
  ProductRepository& products;
  SuggestionRepository& suggestions;
  ReceiptKindRepository& receiptKinds;
};

// A lesson not recorded: which (a short English phrase for the log) and why.
struct Unlearned {
  std::string step;
  std::exception_ptr error;
};

// The papers without an account take the transaction's account side when
// it has exactly one account; otherwise they stay as they are.
std::vector<Receipt> fillPaperAccounts(std::vector<Receipt> papers,
                                       const LedgerTransaction& transaction);

// Stores the products, then the transaction with its lines and papers
// (their accounts filled as above), in one write: when any of it fails,
// nothing of it is stored and the failure is thrown. Then records the
// lessons; those that fail are returned, in the order they were tried.
std::vector<Unlearned> save(const AppDatabase& database, const Learners& learners,
                            const Request& request);
// The two halves of save: the stores inside the caller's write, and the
// lessons once it committed.
void store(Connection& db, const Request& request);
std::vector<Unlearned> learn(const Learners& learners, const Request& request);

// Declines each key in turn; those that fail are returned.
std::vector<Unlearned> decline(SuggestionRepository& suggestions,
                               const std::vector<SuggestionKey>& keys);

}  // namespace coffer::ReceiptSaving
