// The second files of an import: reading either gives a budget plan or
// balances in line order or throws ImportError, and applying either to a
// small planned import never throws.
#include <cstddef>
#include <cstdint>

#include "fuzz/statement_fuzzing.h"
#include "services/otherapps/import_planner.h"

using namespace coffer;
using fuzzing::check;

namespace {

const AppExport& smallExport() {
  static const AppExport exported = AppExportReader::read(
      "Date,Account,Amount,Category\n2024-01-05,Visa,-10.00,Food\n2024-02-01,Cash,5,\n");
  return exported;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzzing::statementText(data, size);
  AppExtraFile file;
  try {
    file = AppExtraFile::read(text);
  } catch (const ImportError&) {
    return 0;
  }
  std::int64_t last = 1;
  auto lineOrder = [&](std::int64_t line) {
    check(line > last);
    last = line;
  };
  if (const auto* plan = std::get_if<AppExtraFile::Plan>(&file.rows)) {
    for (const auto& row : *plan) {
      lineOrder(row.line);
      if (row.rawMonth) AppExtraFile::month(*row.rawMonth);
    }
    check(!file.needsOwner());
  } else {
    for (const auto& row : std::get<AppExtraFile::Balances>(file.rows)) lineOrder(row.line);
    check(!file.withOwner("Cash").needsOwner());
  }
  AppImportLedger ledger;
  ledger.baseCurrency = CurrencyCode::eur();
  AppImportOptions options;
  options.otherIncome = Uuid::random();
  options.otherSpending = Uuid::random();
  options.extras = {file.withOwner("Visa"), file};
  const auto plan = AppImportPlanner::plan(smallExport(), ledger, options, {});
  for (const auto& failure : plan.failures) check(failure.inSecondFile);
  return 0;
}
