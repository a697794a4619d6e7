// Saving a transaction as the editor does: the payee found or made by its
// typed name, the transaction (with its receipt lines, new products and
// papers when it carries them) and its tags in one write, so a failure in
// any of them leaves none stored. Then what the receipt teaches, each lesson
// on its own (ReceiptSaving).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"
#include "services/receipts/receipt_saving.h"

namespace coffer::TransactionSaving {

// A payee named by its text.
struct PayeeByName {
  std::string name;
  std::optional<Uuid> defaultCategoryID;
};

// Inside the caller's write: the live payee of the trimmed name ignoring
// case, taking `defaultCategoryID` when one is given and it has another, or
// else a new payee of the trimmed name with it. None for a blank name.
std::optional<Uuid> findOrCreatePayee(Connection& db, const PayeeByName& payee);

struct Request {
  // The transaction and what its receipt carries; its payee becomes the one
  // `payee` names when given.
  ReceiptSaving::Request receipt;
  std::optional<PayeeByName> payee;
  // Whether the lines replace the stored ones, with the new products and
  // papers; without, the transaction alone is saved and its stored lines
  // stay.
  bool withLines = false;
  // The receipt's lines are learned under the payee `payee` names rather
  // than `receipt.receiptPayeeID`.
  bool learnedUnderPayee = false;
  // The transaction's tags become these (see SqlTagRepository::setTags);
  // none leaves its stored tags.
  std::optional<std::vector<std::string>> tags;
};

struct Outcome {
  // The transaction as stored, its payee filled in.
  LedgerTransaction transaction;
  std::vector<ReceiptSaving::Unlearned> unlearned;
};

// The payee, the transaction and the tags in one write; when any fails,
// nothing of it is stored and the failure is thrown. The lessons follow
// (only with lines).
Outcome save(const AppDatabase& database, const ReceiptSaving::Learners& learners, Request request);

}  // namespace coffer::TransactionSaving
