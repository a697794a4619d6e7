// What every statement-reader target shares: the input cut to size and
// decoded as a statement text, and a check that aborts the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "services/importexport/statement_file.h"
#include "services/importexport/statement_text.h"

namespace coffer::fuzzing {

inline constexpr std::size_t kMaxStatementInput = 16384;

inline std::string statementText(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxStatementInput) size = kMaxStatementInput;
  return statementtext::decoded(std::string_view(reinterpret_cast<const char*>(data), size));
}

inline constexpr CalendarDate kToday{2026, 6, 1};

inline const std::vector<ImportFingerprint>& existingFingerprints() {
  static const std::vector<ImportFingerprint> existing = {
      {{2024, 1, 5}, {-1250, CurrencyCode::eur()}}};
  return existing;
}

// Reading either gives entries in line order or throws ImportError, and
// planning what was read never throws and accounts for every entry.
template <class Parse>
int fuzzStatementFile(const std::uint8_t* data, std::size_t size, Parse parse) {
  const std::string text = statementText(data, size);
  StatementFile file;
  try {
    file = parse(text);
  } catch (const ImportError&) {
    return 0;
  }
  check(!file.entries.empty());
  std::int64_t previousLine = 0;
  for (const auto& entry : file.entries) {
    check(entry.line >= previousLine && entry.line >= 1);
    previousLine = entry.line;
  }
  const auto accounts = file.accounts();
  std::optional<std::string> chosen;
  if (accounts.size() > 1) {
    chosen = accounts.back();
    try {
      (void)StatementImporter::plan(file, DateFormatHint::iso, Uuid{}, CurrencyCode::eur(), {},
                                    kToday);
      check(false);  // several accounts and none chosen
    } catch (const ImportError& e) {
      check(e.is<ImportError::SeveralAccounts>());
    }
  }
  for (auto format : dateFormatHintAllCases) {
    auto plan = StatementImporter::plan(file, format, Uuid{}, CurrencyCode::eur(),
                                        existingFingerprints(), kToday, chosen);
    check(plan.candidates.size() + plan.failures.size() +
              static_cast<std::size_t>(plan.otherAccountEntries) ==
          file.entries.size());
  }
  return 0;
}

}  // namespace coffer::fuzzing
