/*
 * Opens a ledger database and builds the repositories and engines that work on it. The live path
 * finds the current space's folder, fetches the key, converts an unencrypted file if there is one,
 * and only then opens the ledger; the example path fills a database in memory. Both end in the
 * constructor, and isOnDisk remembers which it was, since backups are refused for a ledger that
 * has no file. Copies, erasing and temporary folders are handled here too, as they need the same
 * places and key.
 */
#include "app/model/app_environment.h"

#include <stdlib.h>

#include <cerrno>
#include <exception>
#include <system_error>
#include <vector>

#include "db/figures/sql_grouping_repository.h"
#include "db/figures/sql_report_repository.h"
#include "db/files/database_encryption_migrator.h"
#include "db/files/ledger_eraser.h"
#include "db/keys/bank_key.h"
#include "db/keys/bank_panel_keychain.h"
#include "db/keys/database_key_store.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_account_type_repository.h"
#include "db/repositories/sql_budget_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_category_target_repository.h"
#include "db/repositories/sql_currency_repository.h"
#include "db/repositories/sql_fx_repository.h"
#include "db/repositories/sql_ledger_observer.h"
#include "db/repositories/sql_ledger_settings.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_product_repository.h"
#include "db/repositories/sql_receipt_kind_repository.h"
#include "db/repositories/sql_receipt_line_repository.h"
#include "db/repositories/sql_reconciliation_repository.h"
#include "db/repositories/sql_rule_repository.h"
#include "db/repositories/sql_schedule_repository.h"
#include "db/repositories/sql_suggestion_repository.h"
#include "db/repositories/sql_tag_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "platform/private_files.h"
#include "platform/secret_store.h"
#include "platform/system_log.h"
#include "services/demo/example_ledger.h"
#include "services/spaces/space_book.h"

namespace coffer {

namespace fs = std::filesystem;

namespace {

// Gives callers a reference they need not check; without a secret store they stop here with an
// exception.
SecretStore& secretsOf(const AppPlaces& places) {
  if (places.secrets == nullptr) throw std::logic_error("no secret store");
  return *places.secrets;
}

GroupedStatistics groupedOver(const AppDatabase& database) {
  return GroupedStatistics(std::make_shared<SqlGroupingRepository>(database),
                           std::make_shared<SqlScheduleRepository>(database));
}

// The example's attachment folder: private, inside the private temporary
// folder; none without one.
std::optional<fs::path> exampleAttachmentsFolder(const AppPlaces& places) {
  if (!places.temporaryFolder) return std::nullopt;
  fs::path folder = *places.temporaryFolder / AppEnvironment::kExampleAttachmentsName;
  // A true result means failure, and the example then goes without attachments.
  if (private_files::createFolder(folder)) return std::nullopt;
  return folder;
}

// Matches the format name after a dot anywhere in the file name, not just at its end, so a name
// with something appended still counts.
bool isStaleTemporaryName(const std::string& name) {
  return name.find(std::string(".") + PortableBackup::formatName) != std::string::npos;
}

}  // namespace

// Members are initialised in the order of their declaration. The budget engine reads budgets and
// the assistant reads searchCatalogue, so those two must be declared before their readers. In the
// initialisers, database and baseCurrency mean the parameters, which hide the members of the same
// name.
AppEnvironment::AppEnvironment(AppDatabase database, CurrencyCode baseCurrency, bool isOnDisk,
                               std::optional<fs::path> attachmentsFolder)
    : accounts(std::make_shared<SqlAccountRepository>(database)),
      accountTypes(std::make_shared<SqlAccountTypeRepository>(database)),
      currencies(std::make_shared<SqlCurrencyRepository>(database)),
      transactions(std::make_shared<SqlTransactionRepository>(database)),
      categories(std::make_shared<SqlCategoryRepository>(database)),
      payees(std::make_shared<SqlPayeeRepository>(database)),
      budgets(std::make_shared<SqlBudgetRepository>(database)),
      categoryTargets(std::make_shared<SqlCategoryTargetRepository>(database)),
      suggestions(std::make_shared<SqlSuggestionRepository>(database)),
      tags(std::make_shared<SqlTagRepository>(database)),
      rules(std::make_shared<SqlRuleRepository>(database)),
      schedules(std::make_shared<SqlScheduleRepository>(database)),
      reconciliations(std::make_shared<SqlReconciliationRepository>(database)),
      reports(std::make_shared<SqlReportRepository>(database)),
      grouped(groupedOver(database)),
      fx(std::make_shared<SqlFXRepository>(database)),
      converter(std::make_shared<SqlFXRepository>(database), baseCurrency),
      budgetEngine(budgets, std::make_shared<SqlAccountRepository>(database),
                   std::make_shared<SqlCategoryRepository>(database), baseCurrency),
      attachments(std::make_shared<SqlAttachmentRepository>(database)),
      receiptLines(std::make_shared<SqlReceiptLineRepository>(database)),
      products(std::make_shared<SqlProductRepository>(database)),
      receiptKinds(std::make_shared<SqlReceiptKindRepository>(database)),
      usage(database),
      imports(database),
      savedViews(database),
      searchHistory(database),
      investments(database),
      debts(database),
      forecasts{database},
      taxes(database),
      sharing(database),
      documents(database),
      settings(database),
      banks(database),
      appImports(database),
      receiptPapers(database),
      sync(database),
      taxSummaries{database},
      observer(std::make_shared<SqlLedgerObserver>(database)),
      searchCatalogue(std::make_shared<SearchCatalogueCache>(database)),
      baseCurrency(baseCurrency),
      database(database),
      assistant(database, groupedOver(database), searchCatalogue),
      isOnDisk(isOnDisk) {
  // Left empty without a folder; the backup methods test it before asking for its path.
  if (attachmentsFolder) receipts.emplace(*attachmentsFolder);
}

// Reads the space list at each call, so the answer follows a change of the current space. A
// failure to read it reaches the caller as an exception.
fs::path AppEnvironment::spaceFolder(const AppPlaces& places) {
  const SpaceList list = SpaceBook::loadSpaces(places.dataHome);
  return SpaceBook::spaceFolder(places.dataHome, list.current());
}

// Turns a failure to find the space into no folder, whereas backupsFolder() lets the exception
// through.
std::optional<fs::path> AppEnvironment::attachmentsFolder(const AppPlaces& places) {
  try {
    return spaceFolder(places) / kAttachmentsName;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

fs::path AppEnvironment::backupsFolder(const AppPlaces& places) {
  return spaceFolder(places) / kBackupsName;
}

AppEnvironment AppEnvironment::live(const AppPlaces& places) {
  // Found once and used for both the ledger and its attachments, so the two belong to the same
  // space.
  const fs::path folder = spaceFolder(places);
  const fs::path path = folder / kLedgerName;
  const DatabaseKey key = DatabaseKeyStore::loadOrCreate(secretsOf(places), places.keyLocation);
  // Has to come before the open below, which passes the key and expects an encrypted file.
  if (DatabaseEncryptionMigrator::migrateIfNeeded(path, key) ==
      DatabaseEncryptionMigrator::Outcome::migrated) {
    SystemLog::write(SystemLog::Level::info, kLogCategory,
                     "converted an existing database to encrypted storage");
  }
  AppDatabase database = AppDatabase::open(path.string(), key);
  // A ledger with no base currency stored is opened in euros.
  const CurrencyCode base =
      SqlLedgerSettings(database).baseCurrency().value_or(CurrencyCode::eur());
  return AppEnvironment(database, base, true, folder / kAttachmentsName);
}

void AppEnvironment::seedExample(const AppDatabase& database, bool spanish,
                                 const CurrencyCode& currency, const CalendarDate& today) {
  ExampleLedger::seed(database, spanish, currency, today);
}

// Seeds before the environment is built, with the euro both as the example's currency and as the
// base. Nothing reaches the disk as a ledger, hence the false, which makes takeBackup() and
// writeBackupCopy() throw.
AppEnvironment AppEnvironment::example(const AppPlaces& places, bool spanish,
                                       const CalendarDate& today) {
  AppDatabase database = AppDatabase::inMemory();
  seedExample(database, spanish, CurrencyCode::eur(), today);
  return AppEnvironment(database, CurrencyCode::eur(), false, exampleAttachmentsFolder(places));
}

// Opens a space by its id, current or not, without building an environment. The key comes from the
// same location as in live(), so the spaces share it; no conversion is tried here.
AppDatabase AppEnvironment::openSpaceDatabase(const AppPlaces& places, const Uuid& spaceID) {
  const fs::path folder = SpaceBook::spaceFolder(places.dataHome, spaceID);
  const DatabaseKey key = DatabaseKeyStore::loadOrCreate(secretsOf(places), places.keyLocation);
  return AppDatabase::open((folder / kLedgerName).string(), key);
}

SqlSyncStore AppEnvironment::syncStoreOf(AppDatabase database) {
  return SqlSyncStore(std::move(database));
}

BackupRotation::Backup AppEnvironment::takeBackup(const AppPlaces& places, int keep,
                                                  Timestamp at) const {
  using Failure = BackupRotation::Failure;
  if (!isOnDisk) throw Failure(Failure::CouldNotWrite{});
  // Uses load(), not loadOrCreate(): a missing key is a failure here, because a newly made one
  // would not be the key the ledger was sealed with.
  const auto key = DatabaseKeyStore::load(secretsOf(places), places.keyLocation);
  if (!key) throw Failure(Failure::CouldNotWrite{});
  const fs::path folder = backupsFolder(places);
  // Takes the folder this environment was built with; without one, the backup is made without
  // attachments.
  const std::optional<fs::path> attachmentsAt =
      receipts ? std::optional<fs::path>(receipts->folder()) : std::nullopt;
  // Backups sit in the user's data folder, which system backups may take
  // as they are: the files are sealed with the ledger's own key.
  return BackupRotation::take(database.writer(), folder, *key, keep, at, attachmentsAt);
}

// Has the same conditions as takeBackup() but writes to a place the caller chooses, with no
// rotation and no attachments folder passed along.
void AppEnvironment::writeBackupCopy(const AppPlaces& places, const fs::path& destination) const {
  using Failure = BackupRotation::Failure;
  if (!isOnDisk) throw Failure(Failure::CouldNotWrite{});
  const auto key = DatabaseKeyStore::load(secretsOf(places), places.keyLocation);
  if (!key) throw Failure(Failure::CouldNotWrite{});
  BackupRotation::copy(database.writer(), destination, *key);
}

// Sealed with a passphrase instead of the stored key, so it needs no secret store and also works
// for the example ledger.
PortableBackup::Summary AppEnvironment::writePortableCopy(const std::string& destination,
                                                          const std::string& passphrase,
                                                          Timestamp at) const {
  std::optional<fs::path> attachmentsAt;
  // The example's attachments are left out, as its ledger is not on disk.
  if (isOnDisk && receipts) attachmentsAt = receipts->folder();
  return PortableBackup::write(database, attachmentsAt, destination, passphrase,
                               PortableBackup::platformName, at);
}

void AppEnvironment::eraseEverything(const AppPlaces& places) {
  // Fetched outside the steps, so a missing secret store throws before anything has been erased.
  SecretStore& secrets = secretsOf(places);
  std::exception_ptr first;
  // Runs a step and keeps only the first exception, so one failure does not stop the rest. If the
  // second and fourth steps fail, all five still run and the caller gets the second's exception.
  auto step = [&](auto&& body) {
    try {
      body();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  };
  step([&] {
    // The key's removal is passed in as a function, leaving it to the eraser when to call it
    // between its own steps.
    LedgerEraser::eraseEverything(SpaceBook::appFolder(places.dataHome),
                                  [&] { DatabaseKeyStore::remove(secrets, places.keyLocation); });
  });
  step([&] { removeStaleTemporaryFiles(places); });
  step([&] { BankKey::remove(secrets); });
  step([&] { BankPanelKeychain::remove(secrets); });
  step([&] {
    // The callback is optional; without one, this step does nothing.
    if (places.removeAllPendingNotifications) places.removeAllPendingNotifications();
  });
  if (first) std::rethrow_exception(first);
}

void AppEnvironment::removeStaleTemporaryFiles(const AppPlaces& places) {
  if (!places.temporaryFolder) return;
  // Paths are collected first and removed after the walk, so the folder does not change under the
  // iterator.
  std::vector<fs::path> stale;
  std::vector<fs::path> exports;
  std::error_code error;
  fs::directory_iterator entries(*places.temporaryFolder, error);
  // A folder that can't be opened skips the loop, and an error midway ends it; what was found
  // until then is still removed.
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    std::error_code kindError;
    const bool link = entries->is_symlink(kindError);
    // The link test is needed because is_directory() follows links. A real folder with the export
    // prefix is removed with its contents, while a link of that name goes to the other list. A
    // plain file with the prefix stays unless its name also carries the backup format.
    if (name.starts_with(kExportFolderPrefix) && !link && entries->is_directory(kindError)) {
      exports.push_back(entries->path());
    } else if (isStaleTemporaryName(name) || (link && name.starts_with(kExportFolderPrefix))) {
      stale.push_back(entries->path());
    }
  }
  // Never a folder and never through a link: a link is removed itself.
  for (const auto& path : stale) private_files::removeQuietly(path);
  for (const auto& path : exports) private_files::removeTreeQuietly(path);
}

// Makes a new folder with a unique name, readable by its owner alone. Its prefix is the one
// removeStaleTemporaryFiles() looks for, so a folder left behind is found later.
std::optional<fs::path> AppEnvironment::makeExportFolder(const fs::path& temporary,
                                                         std::error_code& error) {
  std::string pattern = (temporary / kExportFolderPrefix).string() + "XXXXXX";
  // mkdtemp() replaces the six X in place, so the string must be writable and holds the real path
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    // errno is read at once, before another call can change it.
    error = std::error_code(errno, std::generic_category());
    return std::nullopt;
  }
  // Clears what an earlier call may have left in the caller's variable, so success is not taken
  // for a failure.
  error.clear();
  return fs::path(pattern);
}

}  // namespace coffer
