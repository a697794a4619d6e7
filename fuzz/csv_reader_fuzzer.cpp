// CSV statements: reading either gives a document or throws ImportError, and
// planning a read document never throws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/importexport/csv_importer.h"
#include "services/importexport/statement_text.h"

namespace {

using namespace coffer;

constexpr std::size_t kMaxInput = 16384;

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  const std::string text =
      statementtext::decoded(std::string_view(reinterpret_cast<const char*>(data), size));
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
  const std::vector<ImportFingerprint> existing = {{{2024, 1, 5}, {-1250, CurrencyCode::eur()}}};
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
