// The stored texts of a ledger's settings (tax payments, tax rules, panel
// layouts) come back from a file that sync or another version may have
// written: every reader answers or reports the text unreadable, and what it
// reads survives being written and read again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "db/repositories/ledger_setting_values.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace coffer;
namespace values = ledger_setting_values;

constexpr std::size_t kMaxInput = 16384;

using coffer::fuzzing::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  if (auto payments = values::readTaxPayments(text))
    check(values::readTaxPayments(values::taxPaymentsText(*payments)) == payments);
  const CurrencyCode bareCap("EUR");
  if (auto rules = values::readTaxRules(text, bareCap))
    check(values::readTaxRules(values::taxRulesText(*rules), bareCap) == rules);
  if (auto layout = values::readPanelLayout(text)) {
    check(layout->pieces().size() <= PanelLayout::maximumPieces);
    check(values::readPanelLayout(values::panelLayoutText(*layout)) == layout);
  }
  return 0;
}
