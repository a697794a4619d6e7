/*
 * Gives an exception a short fixed name by trying it against a table of known types from top to
 * bottom; the first match wins. The overload for an exception_ptr rethrows to reach the object and
 * passes it to the table lookup. Whatever the table does not cover comes out as "Error". The names
 * are literals and what() is not read, so an error's message cannot slip into a log line through
 * here.
 */
#include "app/support/error_type_name.h"

#include <filesystem>
#include <new>
#include <stdexcept>

#include "app/support/no_open_space.h"
#include "core/accounts/bank_connection.h"
#include "core/accounts/reconciliation.h"
#include "core/budget/category_target.h"
#include "core/categories/tag.h"
#include "core/debts/debt.h"
#include "core/investments/investment.h"
#include "core/ledger/ledger_error.h"
#include "core/ledger/tax_error.h"
#include "core/ledger/trash.h"
#include "core/money/custom_currency.h"
#include "core/money/money.h"
#include "core/receipts/attachment.h"
#include "core/receipts/product.h"
#include "core/receipts/receipt.h"
#include "core/reports/grouped_query.h"
#include "core/reports/saved_view.h"
#include "core/repositories/usage_records.h"
#include "core/rules/rule.h"
#include "core/sharing/sharing.h"
#include "core/support/interface_texts.h"
#include "core/support/json_support.h"
#include "db/access/coffer_db_error.h"
#include "db/cipher/cipher_key.h"
#include "db/files/database_encryption_migrator.h"
#include "db/files/database_restorer.h"
#include "db/files/portable_backup.h"
#include "db/keys/bank_key.h"
#include "db/keys/bank_panel_keychain.h"
#include "db/keys/database_key.h"
#include "db/repositories/sql_statement_import_repository.h"
#include "db/sync/sql_sync_store.h"
#include "platform/cloud_backend.h"
#include "platform/cloud_record_codec.h"
#include "platform/secret_store.h"
#include "platform/user_defaults.h"
#include "services/banks/bank_error.h"
#include "services/banks/bank_panel.h"
#include "services/demo/ledger_start.h"

namespace coffer {

std::string errorTypeName(const std::exception& error) {
  struct Named {
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    bool (*matches)(const std::exception&);
    const char* name;
  };
// The name is written out beside the type because a nested type drops its encloser:
// BankKey::Failure is listed as "Failure". dynamic_cast needs the complete type, hence the include
// for each error listed.
#define COFFER_NAMED(Type, Name)                                                           \
  Named {                                                                                  \
    [](const std::exception& e) { return dynamic_cast<const Type*>(&e) != nullptr; }, Name \
  }
  // Order matters, since dynamic_cast also accepts derived types. A row for a type derived from
  // one higher up would not be reached, so put the derived type first. std::logic_error stands
  // last for this reason: a std::invalid_argument that no earlier row matches is named
  // "logic_error", while an error of your own derived from it keeps its name if its row is above.
  // Several rows share the name "Failure", so that name alone does not tell which class was
  // thrown.
  static const Named kNames[] = {
      COFFER_NAMED(NoOpenSpaceError, "NoOpenSpaceError"),
      COFFER_NAMED(ReadCancelledError, "ReadCancelledError"),
      COFFER_NAMED(LedgerError, "LedgerError"),
      COFFER_NAMED(RuleError, "RuleError"),
      COFFER_NAMED(CategoryTargetError, "CategoryTargetError"),
      COFFER_NAMED(AccountMoveError, "AccountMoveError"),
      COFFER_NAMED(ReconciliationError, "ReconciliationError"),
      COFFER_NAMED(TagError, "TagError"),
      COFFER_NAMED(CurrencyError, "CurrencyError"),
      COFFER_NAMED(StatementImportError, "StatementImportError"),
      COFFER_NAMED(InvestmentError, "InvestmentError"),
      COFFER_NAMED(DebtError, "DebtError"),
      COFFER_NAMED(SharingError, "SharingError"),
      COFFER_NAMED(AttachmentError, "AttachmentError"),
      COFFER_NAMED(TaxError, "TaxError"),
      COFFER_NAMED(SavedViewError, "SavedViewError"),
      COFFER_NAMED(TransactionUndoError, "TransactionUndoError"),
      COFFER_NAMED(MoneyError, "MoneyError"),
      COFFER_NAMED(GroupingError, "GroupingError"),
      COFFER_NAMED(ReceiptLineError, "ReceiptLineError"),
      COFFER_NAMED(ProductError, "ProductError"),
      COFFER_NAMED(BankError, "BankError"),
      COFFER_NAMED(BankConnectionError, "BankConnectionError"),
      COFFER_NAMED(BankPanelError, "BankPanelError"),
      COFFER_NAMED(BankPanelKeychain::Failure, "Failure"),
      COFFER_NAMED(BankKey::Failure, "Failure"),
      COFFER_NAMED(LedgerStartFailure, "Failure"),
      COFFER_NAMED(CofferDBError, "CofferDBError"),
      COFFER_NAMED(DatabaseKey::Failure, "Failure"),
      COFFER_NAMED(DatabaseRestorer::Failure, "Failure"),
      COFFER_NAMED(PortableBackup::Failure, "Failure"),
      COFFER_NAMED(DatabaseEncryptionMigrator::Failure, "Failure"),
      COFFER_NAMED(SecretStoreError, "SecretStoreError"),
      COFFER_NAMED(CloudError, "CloudError"),
      COFFER_NAMED(UserDefaultsError, "UserDefaultsError"),
      COFFER_NAMED(SqlSyncStore::Failure, "Failure"),
      COFFER_NAMED(CloudRecordCodec::Failure, "Failure"),
      COFFER_NAMED(CipherError, "CipherError"),
      COFFER_NAMED(DecodingError, "DecodingError"),
      COFFER_NAMED(EncodingError, "EncodingError"),
      COFFER_NAMED(std::filesystem::filesystem_error, "filesystem_error"),
      COFFER_NAMED(std::bad_alloc, "bad_alloc"),
      COFFER_NAMED(std::logic_error, "logic_error"),
  };
#undef COFFER_NAMED
  for (const auto& named : kNames) {
    if (named.matches(error)) return named.name;
  }
  // A plain std::runtime_error ends here, as it has no row of its own.
  return "Error";
}

std::string errorTypeName(const std::exception_ptr& error) {
  try {
    // Rethrowing is the standard way to look inside an exception_ptr. The null check has to come
    // first, because std::rethrow_exception requires a non-null pointer.
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    // The lookup runs inside the handler, while the exception is certain to be alive; the result
    // is a string of its own and outlasts it.
    return errorTypeName(e);
  } catch (...) {
  }
  // Reached for a null pointer and for a thrown value that is not a std::exception, such as throw
  // 42, which the empty handler swallows.
  return "Error";
}

}  // namespace coffer
