#include "app/editor/status_presentation.h"

#include "core/support/interface_texts.h"

namespace coffer {

std::string statusName(TransactionStatus status) {
  switch (status) {
    case TransactionStatus::pending:
      return localizedInAppLanguage("Pending");
    case TransactionStatus::cleared:
      return localizedInAppLanguage("Confirmed");
    case TransactionStatus::reconciled:
      return localizedInAppLanguage("Reconciled");
  }
  return localizedInAppLanguage("Pending");
}

std::string_view statusSymbol(TransactionStatus status) {
  switch (status) {
    case TransactionStatus::pending:
      return "clock";
    case TransactionStatus::cleared:
      return "checkmark";
    case TransactionStatus::reconciled:
      return "checkmark.seal.fill";
  }
  return "clock";
}

}  // namespace coffer
