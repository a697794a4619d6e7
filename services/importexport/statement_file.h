// A statement file as its reader lifted it out (OFX/QFX, QIF, Norma 43): the
// movements with their texts as written, nothing interpreted yet; and the
// one step that interprets them into an import plan.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/date_format.h"
#include "core/money/currency_code.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"
#include "services/importexport/import_records.h"

namespace coffer {

enum class StatementFormat { ofx, qif, norma43 };

inline constexpr std::array<StatementFormat, 3> statementFormatAllCases = {
    StatementFormat::ofx, StatementFormat::qif, StatementFormat::norma43};

// "ofx", "qif", "norma43".
std::string_view toText(StatementFormat format);
// Exactly one of the three texts, letter case included.
std::optional<StatementFormat> statementFormatFromText(std::string_view text);

// One movement as the file states it.
struct StatementEntry {
  // 1-based line of the file where the movement's record begins.
  std::int64_t line = 0;
  // Possibly normalised to year-month-day by the reader; empty when missing.
  std::string rawDate;
  // The signed amount text; empty when missing.
  std::string rawAmount;
  std::optional<std::string> payee;
  std::optional<std::string> memo;
  // The bank's own identifier of the movement (OFX FITID).
  std::optional<std::string> externalID;
  // The account of the file it belongs to: the OFX statement's account id
  // (with its type and bank id where they tell two statements apart),
  // the QIF account name, the Norma 43 account key; absent when the file
  // names none.
  std::optional<std::string> account;
  // The kind of movement the file names (OFX TRNTYPE, upper-cased: "DEBIT",
  // "CREDIT", "POS", ...); absent when it names none.
  std::optional<std::string> kind;

  bool operator==(const StatementEntry&) const = default;
};

struct StatementFile {
  StatementFormat format = StatementFormat::ofx;
  // The currency the file declares, if any.
  std::optional<CurrencyCode> currency;
  std::vector<StatementEntry> entries;  // file order
  // The date order the reader settled on; none when no single order fits.
  std::optional<DateFormatHint> suggestedDateFormat;
  // Records of investment transactions (trades and income) that the reader
  // left out.
  std::int64_t investmentRecords = 0;
  // The balance the file states at its end, as written (OFX LEDGERBAL's
  // BALAMT); absent when it states none.
  std::optional<std::string> closingBalance;

  // The accounts the entries name, in file order, each once.
  std::vector<std::string> accounts() const;

  bool operator==(const StatementFile&) const = default;
};

namespace StatementImporter {

// Texts of payees and memos are kept to this many characters.
inline constexpr std::size_t maximumTextLength = 200;

// One candidate per readable entry, one failure per other entry (the first
// problem of date, missing amount, amount). Amounts are read in `currency`;
// the file's own currency is not consulted; two-digit years are read against
// `today`. A second entry with an external identifier already met in the file
// is a duplicate whatever the ledger holds. A file of several accounts is
// planned for the one of them in `fileAccount` only; the plan lists them all
// and counts the entries of the others. The plan also carries the file's
// count of investment records left out, and the file's closing balance
// where it names one account at most. With `signsTurned` every amount is
// read with its sign turned. Throws ImportError SeveralAccounts
// when the file holds several accounts and `fileAccount` names none of them.
ImportPlan plan(const StatementFile& file, DateFormatHint dateFormat, const Uuid& accountID,
                const CurrencyCode& currency, const std::vector<ImportFingerprint>& existing,
                const CalendarDate& today,
                const std::optional<std::string>& fileAccount = std::nullopt,
                bool signsTurned = false);

// Whether the kind of an entry says money out (true) or money in (false):
// OFX DEBIT, POS, ATM, FEE, SRVCHG, CHECK, PAYMENT and CASH, or CREDIT, DEP,
// DIRECTDEP, INT and DIV; none for any other kind.
std::optional<bool> kindSaysOut(std::string_view kind);

}  // namespace StatementImporter

}  // namespace coffer

template <>
struct std::hash<coffer::StatementEntry> {
  std::size_t operator()(const coffer::StatementEntry& e) const noexcept {
    return coffer::hashing::of(e.line, e.rawDate, e.rawAmount, e.payee, e.memo, e.externalID,
                               e.account, e.kind);
  }
};
