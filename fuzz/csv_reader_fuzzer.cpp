// CSV statements: reading either gives a document or throws ImportError, and
// planning a read document never throws.
#include <cstddef>
#include <cstdint>

#include "fuzz/statement_fuzzing.h"
#include "services/importexport/csv_importer.h"

using namespace coffer;
using fuzzing::check;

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
    auto plan = CSVImporter::plan(document, mapping, Uuid{}, CurrencyCode::eur(), existing);
    check(plan.candidates.size() + plan.failures.size() == document.rows.size());
  }
  mapping.amountColumn.reset();
  mapping.debitColumn = 2;
  mapping.creditColumn = 3;
  mapping.decimalSeparator = ',';
  auto plan = CSVImporter::plan(document, mapping, Uuid{}, CurrencyCode::jpy(), existing);
  check(plan.candidates.size() + plan.failures.size() == document.rows.size());
  return 0;
}
