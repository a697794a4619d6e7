// The stored filter of a saved view comes back from a file that sync or
// another version may have written: reading it either reports the text
// unreadable or gives a filter that the SQL builder takes and that survives
// being written and read again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/reports/saved_view.h"
#include "core/support/json_support.h"
#include "db/repositories/transaction_filter_sql.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace coffer;

constexpr std::size_t kMaxInput = 16384;

using coffer::fuzzing::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  StoredFilter stored;
  try {
    stored = StoredFilter::fromJson(json::parse(text));
  } catch (const DecodingError&) {
    return 0;
  }
  const TransactionFilter filter = stored.transactionFilter(CurrencyCode::eur());
  const std::string written = StoredFilter::fromFilter(filter).toJson().dump();
  check(StoredFilter::fromJson(json::parse(written)).transactionFilter(CurrencyCode::usd()) ==
        filter);
  const SqlConditions where = sqlConditions(filter, CalendarDate{2025, 6, 15}, "l", "t");
  check(!where.conditions.empty());
  return 0;
}
