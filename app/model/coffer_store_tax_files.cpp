/*
 * Writes a tax summary as a PDF and a CSV into a fresh temporary folder, and later copies the pair
 * to a folder the caller names. Both steps run in the background and turn each file error into an
 * exception, so the first failure ends the job. The shared TaxSummaryFiles object links the two
 * steps and stands for the temporary folder. Failures are logged on the UI thread, then returned
 * as an error or as false.
 */
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "app/model/coffer_store_internal.h"
#include "app/support/while_alive.h"
#include "platform/private_files.h"
#include "services/reports/tax_summary_loader.h"

namespace coffer {

namespace fs = std::filesystem;

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::ready;

namespace {

// Logs the error's type and not its message, which for a filesystem_error can contain the path.
void logNotWritten(const std::exception_ptr& error) {
  SystemLog::write(SystemLog::Level::error, StoreTaxes::kLogCategory,
                   "tax summary not written: " + errorTypeName(error));
}

// Makes an error code end the job: the exception leaves the lambda and arrives as the error of the
// Attempt. A code of zero does nothing.
void throwIf(const std::error_code& error, const fs::path& path) {
  if (error) throw fs::filesystem_error("tax summary", path, error);
}

}  // namespace

QFuture<ReadResult<std::shared_ptr<const TaxSummaryFiles>>> StoreTaxes::writeTaxSummary(
    TaxSummaryRequest request) {
  using Files = std::shared_ptr<const TaxSummaryFiles>;
  // No environment counts as a read without an error, but its pointer is null. saveTaxSummary
  // answers false to such a pointer.
  if (!store_.environment_) return ready(ReadResult<Files>(Files()));
  const std::optional<fs::path> temporary =
      store_.places_ ? store_.places_->temporaryFolder : std::nullopt;
  return inBackground(store_,
                      [loader = store_.environment_->taxSummaries, temporary,
                       request = std::move(request)]() -> Files {
                        // Raised inside the job, so that a missing temporary folder is logged and
                        // returned in the same way as a failed write.
                        if (!temporary) {
                          throwIf(std::make_error_code(std::errc::no_such_file_or_directory), {});
                        }
                        // Both texts are made before the folder, so a failure in either leaves
                        // nothing on disk.
                        const std::string csv = loader.reportCSV(
                            request.year, request.firstMonth, request.lastMonth, request.headings);
                        const std::string pdf = PlainPDF::data(request.lines);
                        std::error_code error;
                        std::optional<fs::path> folder =
                            AppEnvironment::makeExportFolder(*temporary, error);
                        // Has to come before the folder is dereferenced below.
                        throwIf(error, *temporary);
                        const std::string stem = TaxSummaryFiles::fileStem(request.baseName);
                        // Made first, so that a failure below removes the folder.
                        auto files = std::make_shared<const TaxSummaryFiles>(
                            *folder, *folder / (stem + ".pdf"), *folder / (stem + ".csv"));
                        // Relies on files() giving the PDF first and the CSV second; another order
                        // would put each text under the other's name.
                        const std::vector<fs::path> paths = files->files();
                        throwIf(private_files::replaceAtomically(paths[0], pdf), paths[0]);
                        throwIf(private_files::replaceAtomically(paths[1], csv), paths[1]);
                        return files;
                      })
      .then(uiThread(), whileAlive(&store_, [](Attempt<Files> outcome) -> ReadResult<Files> {
              if (!outcome.error) return std::move(*outcome.value);
              logNotWritten(outcome.error);
              return outcome.error;
            }));
}

QFuture<bool> StoreTaxes::saveTaxSummary(std::shared_ptr<const TaxSummaryFiles> files,
                                         fs::path folder) {
  if (!files) return ready(false);
  // The job holds its own share of the files object, so the temporary folder is not removed while
  // it is still being copied from.
  return inBackground(store_,
                      [files = std::move(files), folder = std::move(folder)] {
                        // The files are copied one after the other. If the second fails, the first
                        // copy stays in the folder although the answer is false.
                        for (const fs::path& file : files->files()) {
                          std::error_code error;
                          FileDescriptor source = private_files::openRegularFile(
                              file, private_files::Links::refuse, error);
                          throwIf(error, file);
                          std::string bytes;
                          throwIf(private_files::readAll(source, bytes), file);
                          // The copy keeps its file name, and a file of that name already in the
                          // folder is replaced.
                          const fs::path copy = folder / file.filename();
                          throwIf(private_files::replaceAtomically(copy, bytes), copy);
                        }
                      })
      .then(uiThread(), whileAlive(&store_, [](Attempt<std::monostate> outcome) {
              if (outcome.error) logNotWritten(outcome.error);
              return !outcome.error;
            }));
}

}  // namespace coffer
