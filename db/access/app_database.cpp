/*
 * Opens a ledger and makes it ready for use. AppDatabase::open first lets LedgerTemplates place a
 * migrated copy at a missing path, then openMigrated clears leftovers and opens the pool, and
 * fromWriter applies the migrations, repairs kept totals, loads the custom currencies and
 * registers the tables whose changes are dated. The order matters, since the later steps read what
 * the migrations have made. The decoded page cache, the currency scales and the templates belong
 * to the process, so opening one ledger also affects the others.
 */
#include "db/access/app_database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/money/currency_code.h"
#include "db/access/bulk_page_cache.h"
#include "db/access/database_files.h"
#include "db/access/ledger_templates_internal.h"
#include "db/cipher/cipher_vfs.h"
#include "db/cipher/decoded_page_cache.h"
#include "db/figures/budget_month_memo.h"
#include "db/figures/net_worth_memo.h"
#include "db/figures/recurrence_memo.h"
#include "db/kept/kept_totals.h"
#include "db/repositories/sql_currency_repository_internal.h"
#include "db/schema/schema.h"

namespace coffer {

namespace {

// The size sets the bound of the decoded page cache. The default of 0 falls to the lower bound of
// 32 MB, which is what an in-memory database gets.
DatabaseConfiguration configuration(std::int64_t fileBytes = 0) {
  DatabaseConfiguration c;
  c.foreignKeys = true;
  c.prepare = AppDatabase::prepareConnection;
  c.decodedPageCacheBytes = AppDatabase::decodedPageCacheBytes(fileBytes);
  return c;
}

std::int64_t fileBytes(Connection& connection) {
  const std::int64_t pages = connection.queryInt64("PRAGMA page_count").value_or(0);
  const std::int64_t pageSize = connection.queryInt64("PRAGMA page_size").value_or(0);
  return pages * pageSize;
}

AppDatabase openMigrated(const std::string& path, const DatabaseKey& key) {
  CipherKey cipherKey = CipherKey::passphrase(key.hex);
  // Copies a restore or an import killed midway left beside the file.
  database_files::removeStagedLeftovers(path);
  // The size is taken before the pool opens, as the configuration needs it then. A missing file
  // sets `error` instead of throwing and counts as 0 bytes.
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(path, error);
  const std::int64_t fileBytes =
      error ? 0 : static_cast<std::int64_t>(std::min<std::uintmax_t>(bytes, INT64_MAX));
  return AppDatabase::fromWriter(DatabasePool::open(path, configuration(fileBytes), &cipherKey));
}

// The migrated ledgers new ones are copied from, one per key (tests only).
class LedgerTemplates {
 public:
  static LedgerTemplates& shared() {
    static LedgerTemplates templates;
    return templates;
  }
  void use(const std::filesystem::path& folder) {
    std::lock_guard lock(mutex_);
    folder_ = folder;
    made_.clear();
  }
  // Makes a missing ledger at `path` as a copy of the key's template; leaves
  // the path alone when it exists or anything fails.
  void copyInto(const std::string& path, const DatabaseKey& key) {
    // lstat looks at a symbolic link itself, so a dangling link counts as present. An error other
    // than ENOENT, such as a denied folder, counts as present too, and the path is left alone.
    const auto missing = [](const std::string& name) {
      struct stat info;
      return ::lstat(name.c_str(), &info) != 0 && errno == ENOENT;
    };
    if (!missing(path)) return;
    for (std::string_view suffix : database_files::kCompanionSuffixes)
      if (!missing(path + std::string(suffix))) return;
    // Held until the copy is written, so two threads asking for the same new key build one
    // template, and folder_ cannot change under templateOf.
    std::lock_guard lock(mutex_);
    if (!folder_) return;
    std::optional<std::string> bytes = templateOf(key);
    if (!bytes) return;
    // O_EXCL makes the open fail when something has appeared at the path since the check above, so
    // an existing file is not overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::size_t written = 0;
    while (written < bytes->size()) {
      const ssize_t n = ::write(fd, bytes->data() + written, bytes->size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A partial copy is removed, so that openMigrated meets a missing file and creates the ledger
    // itself rather than finding a truncated one.
    if (written != bytes->size()) ::unlink(path.c_str());
  }

 private:
  std::optional<std::string> templateOf(const DatabaseKey& key) {
    if (const auto found = made_.find(key.hex); found != made_.end()) return found->second;
    namespace fs = std::filesystem;
    const fs::path file = *folder_ / ("ledger-" + std::to_string(made_.size()) + ".sqlite");
    try {
      // Goes to openMigrated rather than AppDatabase::open, which would come back to copyInto and
      // lock mutex_ a second time on the same thread.
      openMigrated(file.string(), key).close();
    } catch (...) {
      return std::nullopt;
    }
    // The last connection's close folds the log into the file.
    std::error_code error;
    // A log still there may hold changes the main file lacks, so the file alone would be an
    // incomplete template.
    if (fs::exists(file.string() + "-wal", error) || error) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return std::nullopt;
    return made_.emplace(key.hex, std::move(bytes)).first->second;
  }

  std::mutex mutex_;
  std::optional<std::filesystem::path> folder_;
  // The whole file's bytes, by the key's hexadecimal text. A copy stays encrypted under the key
  // its template was made with, so two keys cannot share one.
  std::map<std::string, std::string> made_;
};

}  // namespace

namespace detail {

void useLedgerTemplates(const std::filesystem::path& folder) {
  LedgerTemplates::shared().use(folder);
}

}  // namespace detail

void AppDatabase::prepareConnection(Connection& connection) {
  // Reads the header, so a wrong key or a foreign file fails here.
  connection.queryText("PRAGMA journal_mode = WAL");
  // The minus sign makes SQLite read the number as KiB: -2048 is 2 MB, while 2048 would mean that
  // many pages.
  connection.exec("PRAGMA cache_size = -" + std::to_string(pageCacheKiB(fileBytes(connection))));
}

void AppDatabase::fitPageCache(Connection& connection) {
  DecodedPageCache& decoded = DecodedPageCache::shared();
  // Example: with the bound at 32 MB, a file grown to 200 MB raises it to 50 MB; a bound of 96 MB
  // already set for another file stays.
  const std::size_t wanted = decodedPageCacheBytes(fileBytes(connection));
  if (wanted > decoded.capacity()) decoded.setCapacity(wanted);
}

std::int64_t AppDatabase::pageCacheKiB(std::int64_t) {
  // Small whatever the file: a page read again after this cache let it go
  // (or after another connection's write, which empties it) is found in
  // the process's decoded cache for a comparison, so the pages are held
  // once for every connection of the process rather than once in each.
  return 2 * 1024;
}

std::size_t AppDatabase::decodedPageCacheBytes(std::int64_t fileBytes) {
  // What the first screens of a large ledger read is about a seventh of
  // its file (45 MB of 320 MB at 100,000 transactions); a quarter leaves
  // room for the next ones.
  constexpr std::int64_t kLeast = std::int64_t{32} << 20, kMost = std::int64_t{96} << 20;
  // Files up to 128 MB get 32 MB and those from 384 MB get 96 MB. In between, 320 MB gives 80 MB.
  return static_cast<std::size_t>(std::clamp(fileBytes / 4, kLeast, kMost));
}

AppDatabase AppDatabase::open(const std::string& path, const DatabaseKey& key) {
  // Does nothing unless useLedgerTemplates has set a folder. A copied template still goes through
  // openMigrated, like a file that was there before.
  LedgerTemplates::shared().copyInto(path, key);
  return openMigrated(path, key);
}

AppDatabase AppDatabase::inMemory() { return fromWriter(DatabasePool::inMemory(configuration())); }

AppDatabase AppDatabase::fromWriter(std::shared_ptr<DatabasePool> writer) {
  writer->barrierWrite([](Connection& db) {
    // Read before the migrations run, since afterwards a new ledger and an upgraded one would look
    // the same. An empty list means a new ledger, which skips the repair.
    const std::vector<std::string> before = Migrator::appliedIdentifiers(db);
    migrator().apply(db);
    // A kept table a migration made or filled on an existing ledger is
    // checked against the ledger, and rebuilt when it differs.
    const bool keptMigrated =
        !before.empty() &&
        std::any_of(keptTableMigrations().begin(), keptTableMigrations().end(),
                    [&](std::string_view identifier) {
                      // An identifier missing from the earlier list was applied by this opening.
                      return std::find(before.begin(), before.end(), identifier) == before.end();
                    });
    if (keptMigrated) withTransaction(db, [](Connection& c) { repairKeptTotals(c); });
  });
  auto currencies =
      writer->barrierWrite([](Connection& db) { return detail::customCurrencies(db); });
  // Handed on even when empty, so that opening a space without custom currencies clears the scales
  // of the space before.
  std::vector<std::pair<CurrencyCode, std::int64_t>> scales;
  for (const auto& c : currencies) scales.emplace_back(c.code, c.minorUnitScale);
  // Exactly this space's currencies: another space's must not lend their decimals.
  CustomCurrencyScales::replaceAll(scales);
  // Registered before the handle is returned, so that writes made through it are dated from the
  // first one on.
  writer->dateChanges(detail::budgetFigureSources());
  writer->dateChanges(detail::recurrenceSources());
  writer->dateChanges(detail::netWorthSources());
  return AppDatabase(std::move(writer));
}

bool AppDatabase::isCipherAvailable() {
  // The engine does not change while the process runs: asked once.
  static const bool available = [] {
    // An exception leaving the initialiser would keep the static unset and repeat the question at
    // the next call; returning false settles the answer.
    try {
      sqlite3* raw = nullptr;
      int rc = CipherLayer::openMemory(&raw);
      // Takes the handle before `rc` is checked, so it is closed also when the open failed.
      Connection connection(raw);
      if (rc != SQLITE_OK) return false;
      Statement version = connection.prepare("PRAGMA cipher_version");
      return version.step() && !version.isNull(0);
    } catch (...) {
      return false;
    }
  }();
  return available;
}

const Migrator& AppDatabase::migrator() {
  using namespace schema;
  // Built once, at the first call. fromWriter compares identifiers by exact text with those
  // applied to a ledger, so an entry spelled anew would count as not applied. A new migration goes
  // at the end, after the schema it builds on.
  static const Migrator m({
      {"v001_initialSchema", v001_initialSchema},
      {"v002_tagsAndAccountGroups", v002_tagsAndAccountGroups},
      {"v003_rules", v003_rules},
      {"v004_scheduledTransactions", v004_scheduledTransactions},
      {"v005_reconciliation", v005_reconciliation},
      {"v006_exchangeRates", v006_exchangeRates},
      {"v007_categoryTargets", v007_categoryTargets},
      {"v008_creditCardTerms", v008_creditCardTerms},
      {"v009_refunds", v009_refunds},
      {"v010_suggestions", v010_suggestions},
      {"v011_budgetMode", v011_budgetMode},
      {"v012_attachments", v012_attachments},
      {"v013_receiptItems", v013_receiptItems},
      {"v014_payeeAliases", v014_payeeAliases},
      {"v015_reminders", v015_reminders},
      {"v016_accountTypes", v016_accountTypes},
      {"v017_receipts", v017_receipts},
      {"v018_receiptRecognition", v018_receiptRecognition},
      {"v019_receiptKindAliases", v019_receiptKindAliases},
      {"v020_receiptLineUnits", v020_receiptLineUnits},
      {"v021_customCurrencies", v021_customCurrencies},
      {"v022_rateSources", v022_rateSources},
      {"v023_rateSourceKey", v023_rateSourceKey},
      {"v024_reconciliationItems", v024_reconciliationItems},
      {"v025_receiptLineSearch", v025_receiptLineSearch},
      {"v026_recentSearches", v026_recentSearches},
      {"v027_ledgerSettings", v027_ledgerSettings},
      {"v028_statementImports", v028_statementImports},
      {"v029_savedViews", v029_savedViews},
      {"v030_sync", v030_sync},
      {"v031_investments", v031_investments},
      {"v032_debts", v032_debts},
      {"v033_taxes", v033_taxes},
      {"v034_documents", v034_documents},
      {"v035_appImports", v035_appImports},
      {"v036_appImportsSync", v036_appImportsSync},
      {"v037_movementTax", v037_movementTax},
      {"v038_sharingGroups", v038_sharingGroups},
      {"v039_banks", v039_banks},
      {"v040_balanceIndexes", v040_balanceIndexes},
      {"v041_readIndexes", v041_readIndexes},
      {"v042_accountSideByTransaction", v042_accountSideByTransaction},
      {"v043_transactionSearchKey", v043_transactionSearchKey},
      {"v044_entryCategorySide", v044_entryCategorySide},
      {"v045_correctionSequence", v045_correctionSequence},
      {"v046_entryCategoryByTransaction", v046_entryCategoryByTransaction},
      {"v047_accountAmountWithTransaction", v047_accountAmountWithTransaction},
      {"v048_payeeOutflows", v048_payeeOutflows},
      {"v049_accountSideTotals", v049_accountSideTotals},
      {"v050_transactionReferenceIndexes", v050_transactionReferenceIndexes},
      {"v051_budgetCategoryTotals", v051_budgetCategoryTotals},
      {"v052_receiptAdjustmentLines", v052_receiptAdjustmentLines},
      {"v053_accountDayTotals", v053_accountDayTotals},
      {"v054_documentTransactions", v054_documentTransactions},
      {"v055_payeeMovements", v055_payeeMovements},
      {"v056_uncategorizedTransactions", v056_uncategorizedTransactions},
      {"v057_budgetAssignmentAmounts", v057_budgetAssignmentAmounts},
      {"v058_productLineTotals", v058_productLineTotals},
      {"v059_trashedTransactions", v059_trashedTransactions},
      {"v060_productLineDays", v060_productLineDays},
      {"v061_canonicalIds", v061_canonicalIds},
      {"v062_outboxOrder", v062_outboxOrder},
      {"v063_taxAmountCurrencies", v063_taxAmountCurrencies},
      {"v064_categoryUses", v064_categoryUses},
      {"v065_payeeMovementTotals", v065_payeeMovementTotals},
      {"v066_taxMonthTotals", v066_taxMonthTotals},
      {"v067_accountPayeeUses", v067_accountPayeeUses},
      {"v068_accountStatusTotals", v068_accountStatusTotals},
      {"v069_categoryMovements", v069_categoryMovements},
      {"v070_categoryMovementNumbers", v070_categoryMovementNumbers},
      {"v071_categoryMovementOrder", v071_categoryMovementOrder},
      {"v072_transactionFlows", v072_transactionFlows},
      {"v073_productLinePrices", v073_productLinePrices},
      {"v074_searchFormatSeparators", v074_searchFormatSeparators},
      {"v075_categoryMovementByCategory", v075_categoryMovementByCategory},
  });
  return m;
}

}  // namespace coffer
