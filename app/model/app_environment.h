// The composition root of one open space: every repository and service the
// app model and the screens call, all over one shared database handle, with
// the space's base currency and whether the ledger lives on disk. Copies are
// cheap and share the handle.
//
// Also the files of a space (database, attachments, backups) and the file
// work that needs an environment or the current space: rolling backups,
// portable copies, erasing everything, opening another space's database and
// removing temporary files left by an earlier run.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "core/dates/calendar_date.h"
#include "core/dates/timestamp.h"
#include "core/ledger/ledger_observer.h"
#include "core/money/currency_code.h"
#include "core/repositories/account_repository.h"
#include "core/repositories/attachment_repository.h"
#include "core/repositories/budget_repository.h"
#include "core/repositories/category_repository.h"
#include "core/repositories/currency_repository.h"
#include "core/repositories/product_repository.h"
#include "core/repositories/reconciliation_repository.h"
#include "core/repositories/report_repository.h"
#include "core/repositories/rule_repository.h"
#include "core/repositories/transaction_repository.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/files/backup_rotation.h"
#include "db/files/portable_backup.h"
#include "db/keys/database_key.h"
#include "db/repositories/sql_app_import_repository.h"
#include "db/repositories/sql_attachment_repository.h"
#include "db/repositories/sql_bank_repository.h"
#include "db/repositories/sql_debt_repository.h"
#include "db/repositories/sql_investment_repository.h"
#include "db/repositories/sql_ledger_observer.h"
#include "db/repositories/sql_ledger_settings.h"
#include "db/repositories/sql_receipt_repository.h"
#include "db/repositories/sql_saved_view_repository.h"
#include "db/repositories/sql_search_history_repository.h"
#include "db/repositories/sql_sharing_repository.h"
#include "db/repositories/sql_statement_import_repository.h"
#include "db/repositories/sql_tax_repository.h"
#include "db/repositories/sql_usage_repository.h"
#include "db/sync/sql_sync_store.h"
#include "services/assistant/assistant_answerer.h"
#include "services/budget/budget_engine.h"
#include "services/rates/currency_converter.h"
#include "services/receipts/attachment_store.h"
#include "services/reports/forecast_loader.h"
#include "services/reports/grouped_statistics.h"
#include "services/reports/tax_summary_loader.h"
#include "services/search/search_catalogue_cache.h"

namespace coffer {

class SecretStore;
class UserDefaults;

// Where the environment's files and secrets are: the user's data folder (the
// app folder "Coffer" lies under it), the secret store that keeps the keys,
// the user's private temporary folder (none when it cannot be had safely)
// and the hook that withdraws every planned notification.
struct AppPlaces {
  std::filesystem::path dataHome;
  SecretStore* secrets = nullptr;
  // Where the ledger's key is kept in `secrets`.
  DatabaseKey::Location keyLocation = DatabaseKey::Location::standard();
  std::optional<std::filesystem::path> temporaryFolder;
  std::function<void()> removeAllPendingNotifications;
};

struct AppEnvironment {
  static constexpr const char* kLedgerName = "coffer.sqlite";
  static constexpr const char* kAttachmentsName = "Attachments";
  static constexpr const char* kBackupsName = "Backups";
  // The example ledger's attachment folder inside the private temporary folder.
  static constexpr const char* kExampleAttachmentsName = "example-attachments";
  // The private folders exports are written in, inside the private
  // temporary folder: this prefix and six random characters.
  static constexpr const char* kExportFolderPrefix = "Tallyfern-export-";
  static constexpr const char* kLogCategory = "bootstrap";

  // Every field built over `database`. The attachment store is over
  // `attachmentsFolder`; none when that is none, so no attachment is written
  // to a folder that is not the space's.
  AppEnvironment(AppDatabase database, CurrencyCode baseCurrency, bool isOnDisk,
                 std::optional<std::filesystem::path> attachmentsFolder);

  std::shared_ptr<AccountRepository> accounts;
  std::shared_ptr<AccountTypeRepository> accountTypes;
  std::shared_ptr<CurrencyRepository> currencies;
  std::shared_ptr<TransactionRepository> transactions;
  std::shared_ptr<CategoryRepository> categories;
  std::shared_ptr<PayeeRepository> payees;
  std::shared_ptr<BudgetRepository> budgets;
  std::shared_ptr<CategoryTargetRepository> categoryTargets;
  std::shared_ptr<SuggestionRepository> suggestions;
  std::shared_ptr<TagRepository> tags;
  std::shared_ptr<RuleRepository> rules;
  std::shared_ptr<ScheduleRepository> schedules;
  std::shared_ptr<ReconciliationRepository> reconciliations;
  std::shared_ptr<ReportRepository> reports;
  GroupedStatistics grouped;
  std::shared_ptr<FXRepository> fx;
  CurrencyConverter converter;
  BudgetEngine budgetEngine;
  std::shared_ptr<AttachmentRepository> attachments;
  std::shared_ptr<ReceiptLineRepository> receiptLines;
  std::shared_ptr<ProductRepository> products;
  std::shared_ptr<ReceiptKindRepository> receiptKinds;
  SqlUsageRepository usage;
  SqlStatementImportRepository imports;
  SqlSavedViewRepository savedViews;
  SqlSearchHistoryRepository searchHistory;
  SqlInvestmentRepository investments;
  SqlDebtRepository debts;
  ForecastLoader forecasts;
  SqlTaxRepository taxes;
  SqlSharingRepository sharing;
  SqlAttachmentRepository documents;
  SqlLedgerSettings settings;
  SqlBankRepository banks;
  SqlAppImportRepository appImports;
  SqlReceiptRepository receiptPapers;
  SqlSyncStore sync;
  TaxSummaryLoader taxSummaries;
  std::optional<AttachmentStore> receipts;
  std::shared_ptr<SqlLedgerObserver> observer;
  // Shared by every copy over the one database.
  std::shared_ptr<SearchCatalogueCache> searchCatalogue;
  CurrencyCode baseCurrency;
  AppDatabase database;
  AssistantAnswerer assistant;
  bool isOnDisk;

  // Which open ledger this is, to tell environments apart: the same for
  // every copy over one open database, expired once that database closes.
  std::weak_ptr<const void> ledgerIdentity() const { return database.writerHandle(); }

  // The current space's ledger, converted first when it is a plain file,
  // opened with its key (made and stored when there is none), migrated, with
  // its stored base currency ("EUR" when none). Throws what the steps throw.
  static AppEnvironment live(const AppPlaces& places);
  // A new in-memory example ledger, in Spanish or English.
  static AppEnvironment example(const AppPlaces& places, bool spanish, const CalendarDate& today);
  // Fills an empty database with the example ledger, its last transactions
  // dated up to today and none after; throws the first failure.
  static void seedExample(const AppDatabase& database, bool spanish, const CurrencyCode& currency,
                          const CalendarDate& today);

  // The current space's folder; throws when the list of spaces cannot give it.
  static std::filesystem::path spaceFolder(const AppPlaces& places);
  // The current space's "Attachments"; none when its folder cannot be had.
  static std::optional<std::filesystem::path> attachmentsFolder(const AppPlaces& places);
  // The current space's "Backups"; throws like spaceFolder.
  static std::filesystem::path backupsFolder(const AppPlaces& places);
  // Any space's database, its folder made when missing, its key loaded or
  // made. No conversion and no base-currency read.
  static AppDatabase openSpaceDatabase(const AppPlaces& places, const Uuid& spaceID);
  // The sync store of any space's database, for the spaces that are not open.
  static SqlSyncStore syncStoreOf(AppDatabase database);

  // One rolling backup. BackupRotation::Failure CouldNotWrite for the
  // example ledger or when no database key is stored.
  BackupRotation::Backup takeBackup(const AppPlaces& places, int keep, Timestamp at) const;
  // A whole copy of the open ledger at the new file `destination`, sealed
  // with the device's key like the ledger itself. BackupRotation::Failure
  // CouldNotWrite as takeBackup.
  void writeBackupCopy(const AppPlaces& places, const std::filesystem::path& destination) const;
  // A passphrase-sealed copy at `destination`, written as from "Linux"; the
  // example ledger's copy holds no attachment files.
  PortableBackup::Summary writePortableCopy(const std::string& destination,
                                            const std::string& passphrase, Timestamp at) const;

  // Erases every space's files (set-aside copies beside them included), the
  // list of spaces, the database key, the bank signing key and sign-in, the
  // stale temporary files and every planned notification. Every step runs;
  // the first failure is thrown after the last. Running it again finishes
  // what an earlier run left. The caller closes the database first.
  static void eraseEverything(const AppPlaces& places);

  // Deletes the portable copies an earlier run left in the private
  // temporary folder (names holding ".tallyfern") and its export folders
  // with what is in them; never fails.
  static void removeStaleTemporaryFiles(const AppPlaces& places);

  // A new private folder for one export in `temporary`: kExportFolderPrefix
  // and six random characters, made exclusively with mode 0700. None on
  // failure, with `error` saying why.
  static std::optional<std::filesystem::path> makeExportFolder(
      const std::filesystem::path& temporary, std::error_code& error);
};

}  // namespace coffer
