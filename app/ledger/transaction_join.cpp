/*
 * Orders, names and totals the transactions of a join and turns an error into the sentence the
 * user reads. The functions keep no state between calls: they work from their arguments, and the
 * payee lookup also asks the store. Errors come in as an exception pointer, so that one function
 * can sort them by type wherever they were caught.
 */
#include "app/ledger/transaction_join.h"

#include "app/model/coffer_store.h"
#include "app/model/failure_messages.h"
#include "core/receipts/receipt.h"
#include "core/support/interface_texts.h"

namespace coffer {

// Two passes: the first finds the kept transaction and stops, the second appends those with
// another identifier in their old order. With A, B, C and B kept, the result is B, A, C.
std::vector<LedgerTransaction> keptFirst(const std::vector<LedgerTransaction>& movements,
                                         const std::optional<Uuid>& survivorID) {
  if (!survivorID) return movements;
  std::vector<LedgerTransaction> ordered;
  ordered.reserve(movements.size());
  for (const auto& transaction : movements) {
    if (transaction.id == *survivorID) {
      ordered.push_back(transaction);
      break;
    }
  }
  if (ordered.empty()) return movements;
  for (const auto& transaction : movements) {
    if (transaction.id != *survivorID) ordered.push_back(transaction);
  }
  return ordered;
}

std::string movementTitle(const LedgerTransaction& transaction, const CofferStore& store) {
  if (auto name = store.payeeName(transaction.payeeID)) return *name;
  if (transaction.memo && !transaction.memo->empty()) return *transaction.memo;
  return localizedInAppLanguage("Unknown");
}

// The first entry without a category sets the currency, and later ones must match it. Entries of
// -3000 and -2000 minor units in one currency give -5000; a second currency gives no amount rather
// than a partial sum.
std::optional<Money> movementAmount(const LedgerTransaction& transaction) {
  std::optional<Money> total;
  for (const auto& entry : transaction.entries) {
    if (entry.categoryID) continue;
    if (!total) {
      total = entry.amount;
      continue;
    }
    if (total->currency != entry.amount.currency) return std::nullopt;
    // Entries of one transaction are bounded by its validation.
    total = Money(total->minorUnits + entry.amount.minorUnits, total->currency);
  }
  return total;
}

std::string joinRefusalMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const TransactionMergeError& e) {
    using C = TransactionMergeErrorCases;
    if (e.is<C::TooFewMovements>())
      return localizedInAppLanguage("Choose two transactions to join.");
    if (e.is<C::RepeatedMovement>()) {
      return localizedInAppLanguage("A transaction cannot be joined to itself.");
    }
    if (e.is<C::ReconciledMovement>()) {
      return localizedInAppLanguage(
          "This transaction is reconciled. Mark it as Confirmed again to join it.");
    }
    if (e.is<C::TransferMovement>()) {
      return localizedInAppLanguage("Transfers cannot be joined to other transactions.");
    }
    // Reached by whichever merge error none of the tests above matched, so a newly added case
    // would get this sentence until it has a test of its own.
    return localizedInAppLanguage("A refund cannot be joined to the purchase it refunds.");
  } catch (const ReceiptLineError& e) {
    if (e.is<ReceiptLineErrorCases::UnbalancedCategory>()) {
      return localizedInAppLanguage(
          "These transactions cannot be joined: the receipt items would no longer add up to what "
          "that category spent.");
    }
    return failureMessage(e);
  } catch (...) {
    return failureMessage(std::current_exception());
  }
}

}  // namespace coffer
