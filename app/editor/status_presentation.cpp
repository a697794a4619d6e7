/*
 * Takes a status's name from the status dot's label, so both read alike, and picks its symbol.
 */
#include "app/editor/status_presentation.h"

#include "app/kit/transaction_row.h"

namespace coffer {

std::string statusName(TransactionStatus status) { return kit::StatusDot::label(status); }

std::string_view statusSymbol(TransactionStatus status) {
  switch (status) {
    case TransactionStatus::pending:
      return "clock";
    case TransactionStatus::cleared:
      return "checkmark";
    case TransactionStatus::reconciled:
      return "checkmark.seal.fill";
  }
  // Any value without a case above shows as pending.
  return "clock";
}

}  // namespace coffer
