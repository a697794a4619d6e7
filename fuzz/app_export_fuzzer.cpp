// Other apps' exports: reading either gives rows in line order or throws
// ImportError, and planning and surveying what was read never throw.
#include <cstddef>
#include <cstdint>

#include "core/support/unicode_text.h"
#include "fuzz/statement_fuzzing.h"
#include "services/otherapps/app_importer.h"

using namespace coffer;
using fuzzing::check;

// Reads the input as another app's export, then plans an import of it once per date format and
// surveys it. The plan and the survey run outside the try block, so an exception from either ends
// the run as a crash. The ledger they work against has only its base currency set here.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzzing::statementText(data, size);
  AppExport exported;
  try {
    exported = AppExportReader::read(text);
  } catch (const ImportError&) {
    return 0;
  }
  std::int64_t last = 1;
  for (const auto& row : exported.rows) {
    check(row.line > last);
    last = row.line;
    check(!row.account.empty() && text::characterCount(row.account) <= 200);
    if (row.split) check(row.split->index >= 1 && row.split->index <= row.split->count);
  }
  AppImportLedger ledger;
  ledger.baseCurrency = CurrencyCode::eur();
  AppImportOptions options;
  options.otherIncome = Uuid::random();
  options.otherSpending = Uuid::random();
  for (auto format : dateFormatHintAllCases) {
    options.dateFormat = format;
    const auto plan = AppImportPlanner::plan(exported, ledger, options, {});
    for (const auto& t : plan.transactions) check(t.isValid());
    for (std::size_t i = 1; i < plan.failures.size(); ++i)
      check(plan.failures[i - 1].line <= plan.failures[i].line);
  }
  const auto survey = AppImporter::survey(exported.source, exported.rows, exported.skipped, ledger,
                                          CurrencyCode::eur());
  // Skipped entries count as movements as well: 7 rows and 2 skipped must give 9.
  check(survey.movements ==
        static_cast<std::int64_t>(exported.rows.size() + exported.skipped.size()));
  return 0;
}
