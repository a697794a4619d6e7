/*
 * Turns the movements a reader lifted out of a statement into an import plan. Each entry of the
 * chosen account goes through date, amount and sign in that order and ends as one candidate or, at
 * the first step that does not work, as one failure. Duplicates are judged last, on the parsed
 * date and the amount with its final sign. The small helpers around this give the formats their
 * text form, list the accounts in a file and classify the kinds of movement.
 */
#include "services/importexport/statement_file.h"

#include <algorithm>
#include <unordered_set>

#include "core/support/closed_set.h"
#include "core/support/unicode_text.h"
#include "services/importexport/csv_importer.h"
#include "services/importexport/import_duplicates.h"
#include "services/importexport/import_internal.h"

namespace coffer {

std::string_view toText(StatementFormat format) {
  switch (format) {
    case StatementFormat::ofx:
      return "ofx";
    case StatementFormat::qif:
      return "qif";
    case StatementFormat::norma43:
      return "norma43";
  }
  return "ofx";
}

// Works from statementFormatAllCases, so a new format needs an entry there as well as a case in
// toText.
std::optional<StatementFormat> statementFormatFromText(std::string_view text) {
  return caseFromText<StatementFormat>(statementFormatAllCases, text);
}

std::vector<std::string> StatementFile::accounts() const {
  std::vector<std::string> result;
  // The views point into the strings of `entries`, which do not move during the loop. Views into
  // `result` would dangle when it grows.
  std::unordered_set<std::string_view> met;
  for (const auto& entry : entries) {
    if (entry.account && met.insert(*entry.account).second) result.push_back(*entry.account);
  }
  return result;
}

namespace StatementImporter {

namespace {

std::optional<std::string> keptText(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto trimmed = nonEmptyTrimmed(*text);
  // The size is in bytes and the limit in characters. A text of 200 bytes cannot exceed 200
  // characters, so only longer ones are cut: 150 two-byte letters are 300 bytes, reach the cut and
  // are still within the limit.
  if (trimmed && trimmed->size() > maximumTextLength) {
    trimmed = text::characterPrefix(*trimmed, maximumTextLength);
  }
  return trimmed;
}

}  // namespace

ImportPlan plan(const StatementFile& file, DateFormatHint dateFormat, const Uuid& accountID,
                const CurrencyCode& currency, const std::vector<ImportFingerprint>& existing,
                const CalendarDate& today, const std::optional<std::string>& fileAccount,
                bool signsTurned) {
  ImportPlan result;
  result.investmentRecordsLeftOut = file.investmentRecords;
  auto accounts = file.accounts();
  // Only named accounts count. With one name or none, `fileAccount` is ignored and every entry is
  // planned.
  const bool severalAccounts = accounts.size() > 1;
  if (severalAccounts) {
    if (!fileAccount || std::find(accounts.begin(), accounts.end(), *fileAccount) == accounts.end())
      throw ImportError(ImportError::SeveralAccounts{std::move(accounts)});
    result.fileAccounts = std::move(accounts);
    result.chosenFileAccount = fileAccount;
  }
  const ImportDuplicates::Index index(existing);
  detail::FreshIdentifiers identifiers;
  std::unordered_set<std::string> identifiersMet;
  for (const auto& entry : file.entries) {
    // An entry that names no account also differs from the chosen one here, so it is counted with
    // the others.
    if (severalAccounts && entry.account != fileAccount) {
      ++result.otherAccountEntries;
      continue;
    }
    auto fail = [&](ImportFailure::Reason reason) {
      result.failures.push_back({identifiers.next(), entry.line, std::move(reason), false});
    };
    auto date = DateFormatDetector::parseExportDate(entry.rawDate, dateFormat, today);
    if (!date) {
      fail(ImportFailure::UnreadableDate{entry.rawDate});
      continue;
    }
    const std::string amountText(text::trimmed(entry.rawAmount));
    if (amountText.empty()) {
      fail(ImportFailure::MissingAmount{});
      continue;
    }
    auto amount = CSVImporter::parseAmount(amountText, currency, std::nullopt);
    if (auto* reason = std::get_if<ImportFailure::Reason>(&amount)) {
      fail(std::move(*reason));
      continue;
    }
    // `read` refers into `amount`, so turning the sign changes the value that the duplicate check
    // and the candidate use below: 1250 minor units become -1250.
    if (Money& read = std::get<Money>(amount); signsTurned) {
      // The smallest 64-bit value has no positive counterpart, and negating it would overflow.
      if (read.minorUnits == INT64_MIN) {
        fail(ImportFailure::UnreadableAmount{amountText});
        continue;
      }
      read.minorUnits = -read.minorUnits;
    }
    bool isDuplicate = false;
    // An identifier is noted only once its entry has a readable date and amount. A failed entry
    // therefore does not turn a later one with the same identifier into a duplicate.
    if (entry.externalID && !identifiersMet.insert(*entry.externalID).second) {
      isDuplicate = true;
    } else {
      isDuplicate = index.isDuplicate(*date, std::get<Money>(amount));
    }
    result.candidates.push_back({identifiers.next(), entry.line, accountID, *date,
                                 keptText(entry.payee), std::get<Money>(std::move(amount)),
                                 keptText(entry.memo), isDuplicate, !isDuplicate});
  }
  // Among several accounts the balance could not be tied to the chosen one. A balance that cannot
  // be parsed is left out of the plan without a failure.
  if (file.closingBalance && !severalAccounts) {
    const auto closing = CSVImporter::parseAmount(*file.closingBalance, currency, std::nullopt);
    if (const auto* money = std::get_if<Money>(&closing))
      result.closingBalance =
          signsTurned && money->minorUnits != INT64_MIN ? -money->minorUnits : money->minorUnits;
  }
  return result;
}

// The comparison is exact, so it relies on the reader having upper-cased the kind: "debit" gives
// none.
std::optional<bool> kindSaysOut(std::string_view kind) {
  static constexpr std::string_view kOut[] = {"DEBIT",  "POS",   "ATM",     "FEE",
                                              "SRVCHG", "CHECK", "PAYMENT", "CASH"};
  static constexpr std::string_view kIn[] = {"CREDIT", "DEP", "DIRECTDEP", "INT", "DIV"};
  if (std::find(std::begin(kOut), std::end(kOut), kind) != std::end(kOut)) return true;
  if (std::find(std::begin(kIn), std::end(kIn), kind) != std::end(kIn)) return false;
  return std::nullopt;
}

}  // namespace StatementImporter

}  // namespace coffer
