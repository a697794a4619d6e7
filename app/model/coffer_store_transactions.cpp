#include <set>

#include "app/model/coffer_store_internal.h"
#include "app/model/failure_messages.h"
#include "core/support/unicode_text.h"
#include "platform/system_log.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::ready;
using store_internal::readyVoid;

namespace {

// A side step's failure: one line on the store's log with the error's type.
void logSideStepFailure(const char* message) {
  std::string type = "Error";
  try {
    throw;
  } catch (const std::exception& e) {
    type = errorTypeName(e);
  } catch (...) {
  }
  SystemLog::write(SystemLog::Level::error, CofferStore::kLogCategory,
                   std::string(message) + ": " + type);
}

void declineEach(SuggestionRepository& suggestions, const std::vector<SuggestionKey>& keys) {
  for (const auto& key : keys) {
    try {
      suggestions.decline(key);
    } catch (...) {
      logSideStepFailure("declined suggestion not recorded");
    }
  }
}

// The lines of each shop, shops in the order their first line comes.
std::vector<std::pair<Uuid, std::vector<ReceiptLineItem>>> linesByShop(
    const std::vector<ReceiptLineItem>& lines, const std::map<Uuid, Uuid>& paperShops,
    const std::optional<Uuid>& payeeID) {
  std::vector<std::pair<Uuid, std::vector<ReceiptLineItem>>> groups;
  for (const auto& line : lines) {
    const auto shop = shopOfLine(line, paperShops, payeeID);
    if (!shop) continue;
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

struct SaveRequest {
  LedgerTransaction transaction;
  std::vector<ReceiptLineItem> lines;
  std::vector<Product> newProducts;
  std::vector<SuggestionKey> declines;
  std::vector<Receipt> papers;
  std::optional<Uuid> receiptPayeeID;
  std::map<Uuid, Uuid> paperShops;
};

// The save with lines, run off the user-interface thread: products, the
// transaction, then what the receipt teaches. Throws only when the
// transaction was not stored, after taking back the products it created.
void saveWithReceipt(AppEnvironment& env, const SaveRequest& request) {
  std::set<Uuid> existing;
  for (const auto& product : env.products->products()) existing.insert(product.id);
  std::vector<Uuid> created;
  try {
    for (const auto& product : request.newProducts) {
      env.products->saveProduct(product);
      if (!existing.contains(product.id)) created.push_back(product.id);
    }
    if (request.papers.empty()) {
      env.transactions->save(request.transaction, request.lines);
    } else {
      env.transactions->save(request.transaction, request.lines,
                             CofferStore::fillPaperAccounts(request.papers, request.transaction));
    }
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    for (const auto& id : created) {
      try {
        env.products->deleteProductRow(id);
      } catch (...) {
        SystemLog::write(SystemLog::Level::error, CofferStore::kLogCategory,
                         "an unused product could not be taken back out");
      }
    }
    std::rethrow_exception(failure);
  }
  for (const auto& alias :
       productAliasesForLines(request.receiptPayeeID, request.lines, request.paperShops)) {
    try {
      env.products->saveAlias(alias);
    } catch (...) {
      logSideStepFailure("alias not recorded");
    }
  }
  declineEach(*env.suggestions, request.declines);
  for (const auto& [shop, lines] :
       linesByShop(request.lines, request.paperShops, request.receiptPayeeID)) {
    try {
      env.receiptKinds->rememberKinds(shop, lines);
    } catch (...) {
      logSideStepFailure("receipt kinds not recorded");
    }
  }
}

}  // namespace

QFuture<bool> CofferStore::saveTransaction(LedgerTransaction transaction,
                                           std::optional<std::vector<ReceiptLineItem>> lines,
                                           std::vector<Product> newProducts,
                                           std::vector<SuggestionKey> declines,
                                           std::vector<Receipt> papers,
                                           std::optional<Uuid> receiptPayeeID,
                                           std::map<Uuid, Uuid> paperShops) {
  if (!environment_) return ready(false);
  dropUndoOffer(transaction.id);
  std::function<void(AppEnvironment&)> work;
  if (!lines) {
    work = [transaction](AppEnvironment& env) { env.transactions->save(transaction); };
  } else {
    SaveRequest request{std::move(transaction), std::move(*lines), std::move(newProducts),
                        std::move(declines),    std::move(papers), receiptPayeeID,
                        std::move(paperShops)};
    work = [request = std::move(request)](AppEnvironment& env) { saveWithReceipt(env, request); };
  }
  return inBackground(*this, [environment = *environment_, work]() mutable { work(environment); })
      .then(this, [this](Attempt<std::monostate> outcome) {
        if (outcome.error) reportWriteFailure(outcome.error);
        return !outcome.error;
      });
}

QFuture<void> CofferStore::recordDeclinedSuggestions(std::vector<SuggestionKey> keys) {
  if (keys.empty() || !environment_) return readyVoid();
  return inBackground(*this, [suggestions = environment_->suggestions,
                              keys = std::move(keys)] { declineEach(*suggestions, keys); })
      .then([](Attempt<std::monostate>) {});
}

std::vector<Receipt> CofferStore::fillPaperAccounts(std::vector<Receipt> papers,
                                                    const LedgerTransaction& transaction) {
  std::set<Uuid> accounts;
  for (const auto& entry : transaction.entries) {
    if (!entry.categoryID) accounts.insert(entry.accountID);
  }
  if (accounts.size() != 1) return papers;
  for (auto& paper : papers) {
    if (!paper.accountID) paper.accountID = *accounts.begin();
  }
  return papers;
}

QFuture<void> CofferStore::duplicateTransaction(Uuid transactionID) {
  const CalendarDate day = today_;
  if (!environment_) return readyVoid();
  return inBackground(*this,
                      [transactions = environment_->transactions, transactionID, day] {
                        const auto source = transactions->transaction(transactionID);
                        if (!source) return;
                        LedgerTransaction copy = *source;
                        copy.id = Uuid::random();
                        copy.date = day;
                        copy.status = TransactionStatus::pending;
                        copy.refundsTransactionID = std::nullopt;
                        copy.invoiceDate = std::nullopt;
                        for (auto& entry : copy.entries) entry.id = Uuid::random();
                        transactions->save(copy);
                      })
      .then(this, [this](Attempt<std::monostate> outcome) {
        if (outcome.error) reportWriteFailure(outcome.error);
      });
}

QFuture<std::optional<Uuid>> CofferStore::findOrCreatePayee(std::string name,
                                                            std::optional<Uuid> defaultCategoryID) {
  using Result = std::optional<Uuid>;
  std::string trimmed(text::trimmed(name));
  if (trimmed.empty() || !environment_) return ready<Result>(std::nullopt);
  return inBackground(*this,
                      [payees = environment_->payees, trimmed, defaultCategoryID]() -> Uuid {
                        if (auto found = payees->payee(trimmed)) {
                          if (!defaultCategoryID || found->defaultCategoryID == defaultCategoryID) {
                            return found->id;
                          }
                          found->defaultCategoryID = defaultCategoryID;
                          payees->save(*found);
                          return found->id;
                        }
                        const Payee created{Uuid::random(), trimmed, defaultCategoryID};
                        payees->save(created);
                        return created.id;
                      })
      .then(this, [this](Attempt<Uuid> outcome) -> Result {
        if (outcome.error) reportWriteFailure(outcome.error);
        return outcome.value;
      });
}

QFuture<void> CofferStore::setTags(std::vector<std::string> names, Uuid transactionID) {
  if (!environment_) return readyVoid();
  return inBackground(*this, [tags = environment_->tags, names = std::move(names),
                              transactionID] { tags->setTags(names, transactionID); })
      .then(this, [this](Attempt<std::monostate> outcome) {
        if (outcome.error) reportWriteFailure(outcome.error);
      });
}

std::string CofferStore::tagNames(const Uuid& transactionID) const {
  std::string joined;
  auto found = tagsByTransaction_.find(transactionID);
  if (found == tagsByTransaction_.end()) return joined;
  for (std::size_t i = 0; i < found->second.size(); ++i) {
    if (i > 0) joined += ", ";
    joined += found->second[i].name;
  }
  return joined;
}

std::vector<TransactionRowItem> CofferStore::refundCandidates(
    const std::optional<Uuid>& categoryID, const std::optional<Uuid>& accountID, std::size_t limit,
    const std::optional<Uuid>& excluding) const {
  std::vector<TransactionRowItem> rows;
  for (const auto& row : allRows_) {
    if (rows.size() >= limit) break;
    if (row.isTransfer || row.amount.minorUnits >= 0 || row.id == excluding) continue;
    if (categoryID) {
      if (!row.categoryIDs.contains(*categoryID)) continue;
    } else if (accountID && !row.accountIDs.contains(*accountID)) {
      continue;
    }
    rows.push_back(row);
  }
  return rows;
}

namespace {

template <class T>
ScreenResult<T> screenResult(Attempt<T> outcome) {
  if (outcome.error) return outcome.error;
  return std::move(outcome.value);
}

}  // namespace

QFuture<ScreenResult<std::vector<LedgerTransaction>>> CofferStore::transactionsToJoin(
    std::vector<Uuid> ids) {
  using Result = ScreenResult<std::vector<LedgerTransaction>>;
  if (!environment_) return ready<Result>(std::nullopt);
  return inBackground(*this,
                      [transactions = environment_->transactions, ids = std::move(ids)] {
                        std::vector<LedgerTransaction> found;
                        for (const Uuid& id : ids) {
                          if (auto transaction = transactions->transaction(id))
                            found.push_back(std::move(*transaction));
                        }
                        return found;
                      })
      .then(screenResult<std::vector<LedgerTransaction>>);
}

QFuture<ScreenResult<TransactionMergePreview>> CofferStore::joinPreview(std::vector<Uuid> ids) {
  using Result = ScreenResult<TransactionMergePreview>;
  if (!environment_) return ready<Result>(std::nullopt);
  return inBackground(*this, [transactions = environment_->transactions,
                              ids = std::move(ids)] { return transactions->mergePreview(ids); })
      .then(screenResult<TransactionMergePreview>);
}

QFuture<ScreenResult<Uuid>> CofferStore::joinTransactions(std::vector<Uuid> ids,
                                                          TransactionMergeHeader header) {
  using Result = ScreenResult<Uuid>;
  if (!environment_) return ready<Result>(std::nullopt);
  return inBackground(
             *this,
             [transactions = environment_->transactions, ids = std::move(ids),
              header = std::move(header)] { return transactions->mergeWithUndo(ids, header); })
      .then(this,
            [this](Attempt<TransactionMergeOutcome> outcome) -> QFuture<Result> {
              if (!outcome.value) return ready<Result>(outcome.error);
              const Uuid mergedID = outcome.value->merged.id;
              return dismissUndoOffer()
                  .then(this,
                        [this, undo = std::move(outcome.value->undo)] {
                          offerUndo(undo);
                          return reload();
                        })
                  .unwrap()
                  .then([mergedID] { return Result(mergedID); });
            })
      .unwrap();
}

}  // namespace coffer
