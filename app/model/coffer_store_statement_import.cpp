/*
 * Turns a picked bank statement into a plan of transactions to import, with the heavy work off the
 * UI thread and the outcome handed back on it. The file is first read into an ImportSource or a
 * sentence to show. That source then goes to planStatement with the fingerprints of the account's
 * present ledger. No step keeps anything in the store, so the caller carries each result to the
 * next one.
 */
#include <filesystem>
#include <string>
#include <utility>

#include "app/model/app_file_reading_internal.h"
#include "app/model/coffer_store_internal.h"
#include "app/support/thread_handoff.h"
#include "app/support/while_alive.h"
#include "core/receipts/attachment.h"
#include "core/support/interface_texts.h"
#include "services/importexport/statement_text.h"
#include "services/receipts/picked_file.h"

namespace coffer {

using store_internal::Attempt;
using store_internal::inBackground;
using store_internal::ready;

namespace {

// About a million rows of CSV; a larger file is not read.
constexpr std::int64_t kMaxStatementBytes = 64 * 1024 * 1024;

constexpr std::string_view kStatementNotOpened = "That file could not be opened.";
constexpr std::string_view kStatementNotRead =
    "Tallyfern cannot read this file. Check that it is a statement from your bank in CSV, OFX, "
    "QFX, QIF or Norma 43.";

// Tests the kinds of ImportError one by one. A kind that none of the tests names ends at the last
// line and reads as a file that could not be opened.
std::string statementErrorText(const ImportError& error) {
  if (const auto* many = error.get<ImportError::TooManyRecords>()) {
    return localizedInAppLanguage(
        "This file has {count,number,integer} rows, more than Tallyfern can import at once. "
        "Download a shorter period from your bank and try again.",
        {{"count", many->count}});
  }
  if (error.is<ImportError::EmptyFile>()) {
    return localizedInAppLanguage(
        "This file has no transactions. Check the dates you chose when you downloaded it.");
  }
  if (error.is<ImportError::NotAStatement>()) return localizedInAppLanguage(kStatementNotRead);
  if (error.is<ImportError::InvestmentsOnly>())
    return localizedInAppLanguage(ImportError::InvestmentsOnly::description);
  return localizedInAppLanguage(kStatementNotOpened);
}

// The file's own faults give their sentence; a file that cannot be opened
// or is far too large gives "could not be opened".
StatementFileRead readStatement(const std::filesystem::path& file, const CalendarDate& today) {
  // Declared outside the first try, because reading and parsing have separate handlers: the first
  // turns file errors into a sentence, the second only ImportError.
  std::string text;
  try {
    // With an error code, a size that cannot be had does not throw; the check below is then passed
    // over and the read decides.
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(file, unknown);
    // A file of exactly 64 MB still passes. One byte more gives the sentence with 67108864 /
    // 1048576 = 64 as its limit.
    if (!unknown && size > static_cast<std::uintmax_t>(kMaxStatementBytes)) {
      return localizedInAppLanguage(
          "This file is larger than {limit,number,integer} MB, more than Tallyfern can read at "
          "once. Download a shorter period from your bank and try again.",
          {{"limit", kMaxStatementBytes / (1024 * 1024)}});
    }
    // The limit is passed again because the size may be unknown at this point, or the file may
    // have grown since it was checked.
    text = statementtext::decoded(PickedFile::read(file, kMaxStatementBytes));
  } catch (const AttachmentError&) {
    return localizedInAppLanguage(kStatementNotOpened);
  } catch (const std::filesystem::filesystem_error&) {
    return localizedInAppLanguage(kStatementNotOpened);
  }
  try {
    return std::make_shared<const ImportSource>(ImportSource::read(text, today));
  } catch (const ImportError& error) {
    return statementErrorText(error);
  }
}

}  // namespace

// The day is copied from the store before the job starts, so the background thread does not touch
// the store for it.
QFuture<StatementFileRead> StoreImports::readStatementFile(std::filesystem::path file) {
  return inBackground(store_, [file = std::move(file),
                               today = store_.today_] { return readStatement(file, today); })
      .then(uiThread(),
            whileAlive(&store_, [](Attempt<StatementFileRead> read) -> StatementFileRead {
              // A value is either the source or a sentence from readStatement. No value means that
              // an exception passed both of its handlers.
              if (read.value) return std::move(*read.value);
              return app_file_reading::unexpectedFailure(read.error);
            }));
}

// Makes two hops: the ledger arrives on the UI thread, then the fingerprints are worked out on the
// pool. The unwrap at the end flattens the future within a future.
QFuture<std::optional<std::vector<ImportFingerprint>>> StoreImports::importFingerprints(
    Uuid accountID) {
  using Fingerprints = std::optional<std::vector<ImportFingerprint>>;
  return store_.wholeLedger(accountID)
      .then(uiThread(),
            whileAlive(
                &store_,
                [&store = store_,
                 accountID](std::optional<std::vector<LedgerTransaction>> transactions) mutable {
                  return onPool(store.pool(), [accountID, transactions = std::move(transactions)] {
                    // A ledger that could not be read stays nullopt, so the caller can tell it
                    // from an account with nothing in it.
                    if (!transactions) return Fingerprints();
                    return Fingerprints(ImportFingerprint::fingerprints(*transactions, accountID));
                  });
                }))
      .unwrap();
}

QFuture<std::shared_ptr<ImportPlan>> StoreImports::planStatement(
    std::shared_ptr<const ImportSource> source, ImportMapping mapping, Uuid accountID,
    CurrencyCode currency, std::vector<ImportFingerprint> fingerprints) {
  return inBackground(store_,
                      [source = std::move(source), mapping = std::move(mapping), accountID,
                       currency = std::move(currency), fingerprints = std::move(fingerprints),
                       today = store_.today_] {
                        return std::make_shared<ImportPlan>(
                            source->plan(mapping, accountID, currency, fingerprints, today));
                      })
      .then(uiThread(), whileAlive(&store_, [](Attempt<std::shared_ptr<ImportPlan>> planned) {
              // A failure is only logged, and the caller gets a default-made plan instead of a
              // null pointer, so it can use the result without a null check.
              if (!planned.value) store_internal::logReadFailure(planned.error);
              return planned.value ? std::move(*planned.value) : std::make_shared<ImportPlan>();
            }));
}

}  // namespace coffer
