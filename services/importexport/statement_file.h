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

  bool operator==(const StatementEntry&) const = default;
};

struct StatementFile {
  StatementFormat format = StatementFormat::ofx;
  // The currency the file declares, if any.
  std::optional<CurrencyCode> currency;
  std::vector<StatementEntry> entries;  // file order
  // The date order the reader settled on; none when no single order fits.
  std::optional<DateFormatHint> suggestedDateFormat;

  bool operator==(const StatementFile&) const = default;
};

namespace StatementImporter {

// Texts of payees and memos are kept to this many characters.
inline constexpr std::size_t maximumTextLength = 200;

// One candidate per readable entry, one failure per other entry (the first
// problem of date, missing amount, amount). Amounts are read in `currency`;
// the file's own currency is not consulted. A second entry with an external
// identifier already met in the file is a duplicate whatever the ledger
// holds. Never fails.
ImportPlan plan(const StatementFile& file, DateFormatHint dateFormat, const Uuid& accountID,
                const CurrencyCode& currency, const std::vector<ImportFingerprint>& existing);

}  // namespace StatementImporter

}  // namespace coffer

template <>
struct std::hash<coffer::StatementEntry> {
  std::size_t operator()(const coffer::StatementEntry& e) const noexcept {
    return coffer::hashing::of(e.line, e.rawDate, e.rawAmount, e.payee, e.memo, e.externalID);
  }
};
