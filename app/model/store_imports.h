// The app model's imports: from other apps' exports and from statement
// files, and their undo. Kept by CofferStore, which each operation runs
// through.
#pragma once

#include <QFuture>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/model/coffer_store_operations.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/currency_code.h"
#include "core/support/uuid.h"
#include "db/access/connection.h"
#include "db/repositories/sql_app_import_repository.h"
#include "db/repositories/sql_statement_import_repository.h"
#include "services/importexport/import_records.h"
#include "services/importexport/import_source.h"
#include "services/otherapps/app_export.h"
#include "services/otherapps/app_importer.h"
#include "services/otherapps/import_state.h"

namespace coffer {

class CofferStore;

class StoreImports {
 public:
  explicit StoreImports(CofferStore& store) noexcept : store_(store) {}
  StoreImports(const StoreImports&) = delete;
  StoreImports& operator=(const StoreImports&) = delete;

  // Imports from other apps (coffer_store_app_import.cpp).
  QFuture<AppExportRead> readAppExport(std::filesystem::path file, std::string currency);
  QFuture<std::optional<AppImportSurvey>> surveyAppExport(AppExport exported, std::string currency);
  QFuture<AppExtraFileRead> readAppExtraFile(std::filesystem::path file);
  QFuture<std::optional<AppImportOutcome>> importFromApp(AppExport exported,
                                                         AppImportOptions options);
  QFuture<std::optional<AppImport>> latestAppImport();
  QFuture<std::optional<std::int64_t>> undoAppImport(Uuid importID);
  static std::string appImportSourceName(std::string_view source);

  // Statement imports (coffer_store_statement_import.cpp). A chosen file
  // read, recognised and parsed away from this thread, or the sentence of
  // why it gives nothing; the date and amount of every transaction of an
  // account (none on a failed read, logged); a plan of the file under a
  // mapping built away from this thread (an empty one when planning
  // failed, logged), handed over whole.
  QFuture<StatementFileRead> readStatementFile(std::filesystem::path file);
  QFuture<std::optional<std::vector<ImportFingerprint>>> importFingerprints(Uuid accountID);
  QFuture<std::shared_ptr<ImportPlan>> planStatement(std::shared_ptr<const ImportSource> source,
                                                     ImportMapping mapping, Uuid accountID,
                                                     CurrencyCode currency,
                                                     std::vector<ImportFingerprint> fingerprints);

  using ImportTagNames = std::unordered_map<Uuid, std::vector<std::string>>;
  QFuture<bool> commitImport(std::vector<LedgerTransaction> transactions, ImportTagNames tagNames,
                             Uuid accountID);
  QFuture<std::optional<StatementImport>> lastImport();
  QFuture<std::optional<std::int64_t>> undoImport(Uuid importID);

 private:
  CofferStore& store_;
};

}  // namespace coffer
