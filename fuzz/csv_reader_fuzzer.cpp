// CSV statements: reading either gives a document or throws ImportError;
// proposing a first mapping and planning a read document never throw. The
// import sheet's road too: the kind told from the text, the file read by its
// reader, and each reading it allows two ways planned the other way.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "fuzz/statement_fuzzing.h"
#include "services/importexport/csv_importer.h"
#include "services/importexport/csv_mapping.h"
#include "services/importexport/import_source.h"

using namespace coffer;
using fuzzing::check;

namespace {

// Every row is planned or left out as pending, and the header too when it
// reads as a movement (then the plan starts with it, on line 1).
bool rowsPlanned(const ImportPlan& plan, const CSVDocument& document) {
  const std::size_t planned = plan.candidates.size() + plan.failures.size() +
                              static_cast<std::size_t>(plan.pendingRowsLeftOut);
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
  const auto proposal = CSVMapping::propose(document, fuzzing::kToday);
  const auto& existing = fuzzing::existingFingerprints();
  check(proposal.mapping.hasAmountColumn() || !proposal.mapping.chargesPositive);
  for (const auto& alternative : proposal.alternatives) {
    check(alternative.mapping != proposal.mapping);
    check(rowsPlanned(CSVImporter::plan(document, alternative.mapping, Uuid{}, CurrencyCode::eur(),
                                        existing, fuzzing::kToday),
                      document));
  }
  check(rowsPlanned(CSVImporter::plan(document, proposal.mapping, Uuid{}, CurrencyCode::eur(),
                                      existing, fuzzing::kToday),
                    document));
  ImportMapping mapping;
  mapping.payeeColumn = 1;
  mapping.amountColumn = 2;
  mapping.memoColumn = 3;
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

  std::optional<ImportSource> source;
  try {
    source = ImportSource::read(text, fuzzing::kToday);
  } catch (const ImportError&) {
    return 0;
  }
  for (const auto& doubt : source->doubts) {
    check(!CSVMapping::readsAs(source->firstMapping, doubt.mapping, doubt.choice));
    const ImportMapping other =
        CSVMapping::withReading(source->mapping, doubt.mapping, doubt.choice);
    check(CSVMapping::readsAs(other, doubt.mapping, doubt.choice));
    const ImportPlan otherPlan =
        source->plan(other, Uuid{}, CurrencyCode::eur(), existing, fuzzing::kToday);
    if (const CSVDocument* read = source->csv()) check(rowsPlanned(otherPlan, *read));
  }
  return 0;
}
