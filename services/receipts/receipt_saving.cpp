/*
 * Writes a receipt's transaction to the database and afterwards records what the receipt teaches.
 * Storing runs on the caller's open connection and lets failures through, so the surrounding write
 * decides what is kept. Learning goes through the repositories instead and turns each failed step
 * into a returned entry. It must therefore come after the write has returned, when a failed lesson
 * can no longer undo the transaction.
 */
#include "services/receipts/receipt_saving.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

#include "core/receipts/pending_itemization.h"
#include "db/repositories/sql_product_repository.h"
#include "db/repositories/sql_transaction_repository.h"

namespace coffer::ReceiptSaving {

namespace {

// The lines of each shop, shops in the order their first line comes.
std::vector<std::pair<Uuid, std::vector<ReceiptLineItem>>> linesByShop(
    const std::vector<ReceiptLineItem>& lines, const std::map<Uuid, Uuid>& paperShops,
    const std::optional<Uuid>& payeeID) {
  std::vector<std::pair<Uuid, std::vector<ReceiptLineItem>>> groups;
  for (const auto& line : lines) {
    const auto shop = shopOfLine(line, paperShops, payeeID);
    // A line with no shop has nothing to be learned under, so it joins no group.
    if (!shop) continue;
    // A linear search over a vector keeps the shops in first-line order, which a map keyed by id
    // would lose.
    auto found = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& group) { return group.first == *shop; });
    if (found == groups.end()) {
      groups.push_back({*shop, {}});
      found = std::prev(groups.end());
    }
    found->second.push_back(line);
  }
  return groups;
}

// Catches whatever the step throws and keeps the exception itself, so the steps after it still run
// and the caller can inspect or rethrow the cause.
template <class Step>
void tryStep(std::vector<Unlearned>& unlearned, const char* name, Step&& step) {
  try {
    step();
  } catch (...) {
    unlearned.push_back({name, std::current_exception()});
  }
}

}  // namespace

std::vector<Receipt> fillPaperAccounts(std::vector<Receipt> papers,
                                       const LedgerTransaction& transaction) {
  std::set<Uuid> accounts;
  for (const auto& entry : transaction.entries) {
    // Entries with a category are the category side and name no account here. The set folds
    // repeats: two entries on one account still count as one, while a transfer between two
    // accounts gives two and leaves the papers as they were.
    if (!entry.categoryID) accounts.insert(entry.accountID);
  }
  if (accounts.size() != 1) return papers;
  for (auto& paper : papers) {
    if (!paper.accountID) paper.accountID = *accounts.begin();
  }
  return papers;
}

std::vector<Unlearned> decline(SuggestionRepository& suggestions,
                               const std::vector<SuggestionKey>& keys) {
  std::vector<Unlearned> unlearned;
  for (const auto& key : keys)
    tryStep(unlearned, "declined suggestion not recorded", [&] { suggestions.decline(key); });
  return unlearned;
}

void store(Connection& db, const Request& request) {
  const std::vector<Receipt> papers = fillPaperAccounts(request.papers, request.transaction);
  for (const Product& product : request.newProducts)
    SqlProductRepository::storeProduct(db, product);
  if (papers.empty()) {
    SqlTransactionRepository::storeWithLines(db, request.transaction, request.lines);
  } else {
    SqlTransactionRepository::storeWithReceipts(db, request.transaction, request.lines, papers);
  }
}

std::vector<Unlearned> learn(const Learners& learners, const Request& request) {
  std::vector<Unlearned> unlearned;
  for (const auto& alias :
       productAliasesForLines(request.receiptPayeeID, request.lines, request.paperShops))
    tryStep(unlearned, "alias not recorded", [&] { learners.products.saveAlias(alias); });
  std::vector<Unlearned> declines = decline(learners.suggestions, request.declines);
  std::move(declines.begin(), declines.end(), std::back_inserter(unlearned));
  // The init captures give the lambda ordinary variables for the structured bindings, which not
  // every compiler lets a lambda capture directly.
  for (const auto& [shop, lines] :
       linesByShop(request.lines, request.paperShops, request.receiptPayeeID))
    tryStep(unlearned, "receipt kinds not recorded", [&, &shop = shop, &lines = lines] {
      learners.receiptKinds.rememberKinds(shop, lines);
    });
  return unlearned;
}

std::vector<Unlearned> save(const AppDatabase& database, const Learners& learners,
                            const Request& request) {
  // A failure in the write leaves this function here, so nothing is learned from a transaction
  // that was not stored.
  database.writer().write([&](Connection& db) { store(db, request); });
  return learn(learners, request);
}

}  // namespace coffer::ReceiptSaving
