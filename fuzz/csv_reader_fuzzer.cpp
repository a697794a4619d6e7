// CSV statements: reading either gives a document or throws ImportError, and
// planning a read document never throws.
#include <cstddef>
#include <cstdint>

#include "fuzz/statement_fuzzing.h"
#include "services/importexport/csv_importer.h"

using namespace coffer;
using fuzzing::check;

namespace {

// Every row is planned, and the header too when it reads as a movement (then
// the plan starts with it, on line 1).
bool rowsPlanned(const ImportPlan& plan, const CSVDocument& document) {
  const std::size_t planned = plan.candidates.size() + plan.failures.size();
  if (planned == document.rows.size()) return true;
  return planned == document.rows.size() + 1 && !plan.candidates.empty() &&
         plan.candidates.front().line == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzzing::statementText(data, size);
  CSVDocument document;
  try {
    document = CSVDocument::read(text);
  } catch (const ImportError&) {
    return 0;
  }
  for (const auto& row : document.rows) check(row.size() >= document.headers.size());
  ImportMapping mapping;
  mapping.payeeColumn = 1;
  mapping.amountColumn = 2;
  mapping.memoColumn = 3;
  const auto& existing = fuzzing::existingFingerprints();
  for (auto format : dateFormatHintAllCases) {
    mapping.dateFormat = format;
    auto plan = CSVImporter::plan(document, mapping, Uuid{}, CurrencyCode::eur(), existing,
                                  fuzzing::kToday);
    check(rowsPlanned(plan, document));
  }
  mapping.amountColumn.reset();
  mapping.debitColumn = 2;
  mapping.creditColumn = 3;
  mapping.decimalSeparator = ',';
  auto plan =
      CSVImporter::plan(document, mapping, Uuid{}, CurrencyCode::jpy(), existing, fuzzing::kToday);
  check(rowsPlanned(plan, document));
  return 0;
}
