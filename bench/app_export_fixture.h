// Another app's CSV export made from the generated ledger
// (bench/ledger_fixture.h), for the benchmarks of the import from other apps:
// its first half repeats the held movements of "Main checking" (each one a
// duplicate that uses up a fingerprint), its second half is new spending
// over 200 payees and 40 categories. Also the import options that send it
// into that account, and a second file: the monthly plan of those 40
// categories over the ledger's ten years.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "services/importexport/import_records.h"
#include "services/otherapps/import_state.h"

namespace coffer::bench {

inline std::string exportAmountText(std::int64_t minor) {
  const std::int64_t size = minor < 0 ? -minor : minor;
  std::string cents = std::to_string(size % 100);
  if (cents.size() < 2) cents.insert(0, "0");
  return (minor < 0 ? "-" : "") + std::to_string(size / 100) + "." + cents;
}

inline std::string exportText(const std::vector<ImportFingerprint>& held, const Ledger& ledger,
                              int rows) {
  std::string text = "Date,Account,Amount,Category,Payee,Memo\n";
  text.reserve(static_cast<std::size_t>(rows) * 64);
  for (int i = 0; i < rows; ++i) {
    CalendarDate date;
    std::int64_t minor = 0;
    if (i < rows / 2 && static_cast<std::size_t>(i) < held.size()) {
      date = held[static_cast<std::size_t>(i)].date;
      minor = held[static_cast<std::size_t>(i)].amount.minorUnits;
    } else {
      date = ledger.lastDay.addingDays(-(i % 3650));
      minor = -(100 + (i * 37) % 20000);
    }
    text += date.isoString() + ",Main checking," + exportAmountText(minor) + "," +
            ledger.categories[static_cast<std::size_t>(1 + i % 40)].name + ",Payee " +
            std::to_string(i % 200) + ",row " + std::to_string(i) + "\n";
  }
  return text;
}

// The plan of the export's 40 categories for every month of the ledger.
inline std::string planText(const Ledger& ledger) {
  std::string text = "Month,Category,Assigned\n";
  for (YearMonth month = ledger.firstMonth; month <= ledger.lastMonth;
       month = month.addingMonths(1)) {
    for (std::size_t c = 1; c <= 40; ++c) {
      text += month.isoString() + "," + ledger.categories[c].name + "," +
              exportAmountText(static_cast<std::int64_t>(1000 + 25 * c)) + "\n";
    }
  }
  return text;
}

inline AppImportOptions importOptions(const Uuid& main, const CurrencyCode& currency,
                                      const Uuid& income, const Uuid& spending) {
  AppImportOptions options;
  options.dateFormat = DateFormatHint::iso;
  options.currency = currency;
  options.targets = {{"Main checking", main}};
  options.otherIncome = income;
  options.otherSpending = spending;
  options.skipDuplicates = true;
  return options;
}

}  // namespace coffer::bench
