/*
 * Reads export files from other budgeting apps in the background, surveys their rows against the
 * ledger, and runs or undoes the import. A reading ends as a parsed value, an ImportError about
 * the content or a finished failure text; settled() turns a thrown exception into the last of
 * these, and importErrorText() words the second. Operations that need the database look at
 * store_.environment_ first and answer at once without it. Their jobs work on copies taken from
 * the environment at the call, so they do not reach into the store while it may be changing.
 */
#include <fstream>
#include <iterator>

#include "app/model/app_file_reading_internal.h"
#include "app/model/coffer_store_internal.h"
#include "app/model/failure_messages.h"
#include "app/support/while_alive.h"
#include "core/support/interface_texts.h"
#include "db/repositories/sql_app_import_repository.h"
#include "platform/system_log.h"
#include "services/importexport/statement_text.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::ready;
using store_internal::reportedOrNone;

namespace {

// Kept untranslated, because it goes through localizedInAppLanguage at the moment of use and so
// follows the language set by then.
constexpr std::string_view kNotOpened = "That file could not be opened.";

// A reading that itself failed is no fault of the file either.
template <class T>
app_file_reading::FileReading<T> settled(Attempt<app_file_reading::FileReading<T>> read) {
  // The error is looked at only when there is no value. The text that unexpectedFailure returns
  // becomes the string alternative of the reading, so callers have one kind of failure text to
  // handle.
  if (read.value) return std::move(*read.value);
  return app_file_reading::unexpectedFailure(read.error);
}

// Tests for the two errors that have advice of their own and gives the CSV advice for whatever is
// left. A kind of ImportError added later therefore gets that last text until it has a branch
// here.
std::string importErrorText(const ImportError& error) {
  if (error.is<ImportError::EmptyFile>())
    return localizedInAppLanguage("This file has no transactions.");
  if (const auto* many = error.get<ImportError::TooManyRecords>()) {
    return localizedInAppLanguage(
        "This file has {count,number,integer} rows, more than Tallyfern can import at once. "
        "Export a shorter period and try again.",
        {{"count", many->count}});
  }
  return localizedInAppLanguage(
      "Tallyfern cannot read this file. Export your data from the other app as CSV, with a "
      "column for the account, the date and the amount.");
}

}  // namespace

namespace app_file_reading {

// Gives none when the file does not open. Binary mode leaves line ends and encoding bytes
// untouched, since decoded() is what makes text of them. An empty file is not stopped here: its
// zero bytes go on to decoded().
std::optional<std::string> fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return statementtext::decoded(bytes);
}

// Logs what errorTypeName gives for the exception and returns the wording for the user, so the
// details of the log line do not reach the screen.
std::string unexpectedFailure(const std::exception_ptr& error) {
  SystemLog::write(SystemLog::Level::error, CofferStore::kLogCategory,
                   "app file read failed: " + errorTypeName(error));
  return failureMessage(error);
}

}  // namespace app_file_reading

// Two background jobs with a step on the UI thread between them: read the file, sort out failures,
// then survey. The middle step uses this and store_, which is why it runs under whileAlive, and it
// returns a future itself, which is why the chain ends in unwrap().
QFuture<AppExportRead> StoreImports::readAppExport(std::filesystem::path file,
                                                   std::string currency) {
  if (!store_.environment_) return ready(AppExportRead(localizedInAppLanguage(kNotOpened)));
  // Taken before the file is read, so the survey goes to the database that was open at the call
  // even if environment_ changes in between.
  const AppDatabase database = store_.environment_->database;
  return inBackground(store_,
                      [file] {
                        return app_file_reading::readFile<AppExport>(
                            file,
                            [](const std::string& text) { return AppExportReader::read(text); });
                      })
      .then(uiThread(),
            whileAlive(
                &store_,
                [this, database, currency](Attempt<app_file_reading::FileReading<AppExport>> read)
                    -> QFuture<AppExportRead> {
                  app_file_reading::FileReading<AppExport> reading = settled(std::move(read));
                  // Both failure alternatives must be ruled out before the std::get below, which
                  // throws when the variant holds something else.
                  if (const auto* failure = std::get_if<std::string>(&reading))
                    return ready(AppExportRead(*failure));
                  if (const auto* error = std::get_if<ImportError>(&reading))
                    return ready(AppExportRead(importErrorText(*error)));
                  // The survey job and the step after it both need the export, so they share one
                  // object instead of copying its rows. The last step may move out of it because
                  // the survey has finished by then.
                  auto exported =
                      std::make_shared<AppExport>(std::get<AppExport>(std::move(reading)));
                  return reportedOrNone(store_,
                                        [database, exported, currency] {
                                          const AppImportLedger ledger =
                                              AppImporter::loadLedger(database);
                                          return AppImporter::survey(
                                              exported->source, exported->rows, exported->skipped,
                                              ledger, CurrencyCode(currency));
                                        })
                      .then([exported](std::optional<AppImportSurvey> survey) -> AppExportRead {
                        if (!survey) return localizedInAppLanguage(kNotOpened);
                        return AppExportReading{std::move(*exported), std::move(*survey)};
                      });
                }))
      .unwrap();
}

// Repeats the survey for an export that is already read. The ledger is loaded afresh, so a changed
// currency or entries added since the reading count without opening the file again.
QFuture<std::optional<AppImportSurvey>> StoreImports::surveyAppExport(AppExport exported,
                                                                      std::string currency) {
  if (!store_.environment_) return ready(std::optional<AppImportSurvey>());
  return reportedOrNone(
      store_, [database = store_.environment_->database, exported = std::move(exported), currency] {
        return AppImporter::survey(exported.source, exported.rows, exported.skipped,
                                   AppImporter::loadLedger(database), CurrencyCode(currency));
      });
}

// Needs no environment, as nothing here touches the database. The continuation captures neither
// this nor the store, so it does without uiThread() and whileAlive.
QFuture<AppExtraFileRead> StoreImports::readAppExtraFile(std::filesystem::path file) {
  return inBackground(store_,
                      [file] {
                        return app_file_reading::readFile<AppExtraFile>(
                            file, [](const std::string& text) { return AppExtraFile::read(text); });
                      })
      .then([](Attempt<app_file_reading::FileReading<AppExtraFile>> read) -> AppExtraFileRead {
        app_file_reading::FileReading<AppExtraFile> reading = settled(std::move(read));
        if (const auto* failure = std::get_if<std::string>(&reading)) return *failure;
        if (const auto* error = std::get_if<ImportError>(&reading)) {
          // Caught before importErrorText, whose general answer asks for account, date and amount
          // columns and would mislead someone choosing a budget or balances file.
          if (error->is<ImportError::NotAStatement>()) {
            return localizedInAppLanguage(
                "That file is neither a budget nor balances. Choose the plan YNAB exports, or "
                "Monarch\u2019s balances.");
          }
          return importErrorText(*error);
        }
        return std::get<AppExtraFile>(std::move(reading));
      });
}

QFuture<std::optional<AppImportOutcome>> StoreImports::importFromApp(AppExport exported,
                                                                     AppImportOptions options) {
  if (!store_.environment_) return ready(std::optional<AppImportOutcome>());
  return reportedOrNone(store_, [database = store_.environment_->database,
                                 exported = std::move(exported), options]() mutable {
    // The captured export is moved into the run, which is why the lambda is mutable and can do its
    // work only once.
    return AppImporter::run(std::move(exported), options, database);
  });
}

QFuture<std::optional<AppImport>> StoreImports::latestAppImport() {
  if (!store_.environment_) return ready(std::optional<AppImport>());
  return reportedOrNone(
             store_,
             [imports = store_.environment_->appImports]() mutable { return imports.latest(); })
      .then([](std::optional<std::optional<AppImport>> latest) {
        // The outer optional is empty when the job gave no result, the inner one when latest()
        // found no import. Both become none, so a caller cannot tell them apart.
        return latest ? *latest : std::nullopt;
      });
}

// A number is what undo() returned, so 0 differs from none, which stands for no environment or a
// failed job.
QFuture<std::optional<std::int64_t>> StoreImports::undoAppImport(Uuid importID) {
  if (!store_.environment_) return ready(std::optional<std::int64_t>());
  return reportedOrNone(store_, [imports = store_.environment_->appImports, importID]() mutable {
    return imports.undo(importID);
  });
}

std::string StoreImports::appImportSourceName(std::string_view source) {
  // Text that is not recognised counts as other, leaves the switch by the break and gets the
  // translated general name. Product names are returned untranslated. Without a default branch, a
  // compiler can warn about a source that has no case.
  switch (appExportSourceFromText(source).value_or(AppExportSource::other)) {
    case AppExportSource::ynab:
      return "YNAB";
    case AppExportSource::monarch:
      return "Monarch";
    case AppExportSource::spendee:
      return "Spendee";
    case AppExportSource::budgetBakers:
      return "Wallet (BudgetBakers)";
    case AppExportSource::mint:
      return "Mint";
    case AppExportSource::other:
      break;
  }
  return localizedInAppLanguage("Another app");
}

}  // namespace coffer
