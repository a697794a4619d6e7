// Any text as a pasted price sheet, against a few securities whose names,
// symbols and currencies the text may hit: the plan never fails, and every
// row it keeps is a positive price in its security's currency, one per
// security and day, while every line it cannot use is skipped in line order.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "services/importexport/price_sheet_plan.h"

namespace {

using namespace coffer;

using coffer::fuzzing::check;

const std::vector<Security>& securities() {
  static const std::vector<Security> list = {
      {Uuid::random(), "Global Fund", "IE00B4L5Y983", SecurityKind::fund, CurrencyCode::eur()},
      {Uuid::random(), "Apple Inc.", "AAPL", SecurityKind::stock, CurrencyCode::usd()},
      {Uuid::random(), "Café Fund", std::nullopt, SecurityKind::fund, CurrencyCode::gbp()},
      {Uuid::random(), "Yen Trust", "7203.T", SecurityKind::stock, CurrencyCode::jpy()},
  };
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 16384) return 0;
  const char separator = data[0] % 2 == 0 ? ',' : '.';
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const CalendarDate today{2024, 6, 3};
  PriceSheetPlan plan = PriceSheetPlan::make(text, securities(), today, separator);

  std::set<std::pair<Uuid, CalendarDate>> days;
  for (const auto& row : plan.rows) {
    check(row.price.micros > 0);
    check(row.price.currency == row.security.currency);
    check(days.emplace(row.security.id, row.date).second);
    check(row.line >= 1);
  }
  for (std::size_t i = 1; i < plan.skipped.size(); ++i)
    check(plan.skipped[i - 1].line < plan.skipped[i].line);
  check(plan.prices().size() == plan.rows.size());
  check(PriceSheetPlan::make(text, securities(), today, separator) == plan);
  return 0;
}
