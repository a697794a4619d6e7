/*
 * Saves an edited transaction by resolving its payee first, then storing it and its tags on the
 * same connection. The request is taken by value because saving fills it in: the resolved payee id
 * is written into the transaction that is stored, learned from and finally returned.
 */
#include "services/receipts/transaction_saving.h"

#include <utility>

#include "core/support/unicode_text.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_tag_repository.h"
#include "db/repositories/sql_transaction_repository.h"

namespace coffer::TransactionSaving {

std::optional<Uuid> findOrCreatePayee(Connection& db, const PayeeByName& payee) {
  const std::string trimmed(text::trimmed(payee.name));
  if (trimmed.empty()) return std::nullopt;
  if (std::optional<Payee> found = SqlPayeeRepository::payeeNamed(db, trimmed)) {
    // The payee is written again only when a default is given and differs; giving none keeps the
    // stored default.
    if (payee.defaultCategoryID && found->defaultCategoryID != payee.defaultCategoryID) {
      found->defaultCategoryID = payee.defaultCategoryID;
      SqlPayeeRepository::savePayee(db, *found);
    }
    return found->id;
  }
  const Payee created{Uuid::timeOrdered(), trimmed, payee.defaultCategoryID};
  SqlPayeeRepository::savePayee(db, created);
  return created.id;
}

Outcome save(const AppDatabase& database, const ReceiptSaving::Learners& learners,
             Request request) {
  ReceiptSaving::Request& receipt = request.receipt;
  database.writer().write([&](Connection& db) {
    if (request.payee) {
      // Must come before the stores below, which write this id. A blank name gives none and so
      // clears the payee.
      receipt.transaction.payeeID = findOrCreatePayee(db, *request.payee);
      if (request.learnedUnderPayee) receipt.receiptPayeeID = receipt.transaction.payeeID;
    }
    if (request.withLines) {
      ReceiptSaving::store(db, receipt);
    } else {
      SqlTransactionRepository::store(db, receipt.transaction);
    }
    if (request.tags) SqlTagRepository::setTags(db, *request.tags, receipt.transaction.id);
  });
  std::vector<ReceiptSaving::Unlearned> unlearned;
  // Learning reads the receipt, so it has to finish before the transaction is moved out of it.
  if (request.withLines) unlearned = ReceiptSaving::learn(learners, receipt);
  return {std::move(receipt.transaction), std::move(unlearned)};
}

}  // namespace coffer::TransactionSaving
