/*
 * Builds the whole example by running one language's demo data first and the smaller builders
 * after it. That order matters because the later builders look up accounts and categories already
 * in the ledger. The fixed seeds keep the random draws the same from run to run.
 */
#include "services/demo/example_ledger.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "services/demo/demo_data.h"
#include "services/demo/demo_debts.h"
#include "services/demo/demo_investments.h"
#include "services/demo/demo_sharing.h"
#include "services/demo/demo_taxes.h"
#include "services/demo/spanish_demo_data.h"

namespace coffer {

void ExampleLedger::seed(const AppDatabase& database, bool spanish, const CurrencyCode& currency,
                         const CalendarDate& today) {
  const std::int64_t monthCount = spanish ? 15 : 6;
  if (spanish) {
    SpanishDemoData{currency, today, monthCount}.populate(database, 20260929);
  } else {
    DemoData{.currency = currency,
             .endMonth = YearMonth::of(today),
             .monthCount = monthCount,
             .today = today}
        .populate(database, 20260827);
  }
  std::vector<YearMonth> months;
  const YearMonth end = YearMonth::of(today);
  // Oldest month first, ending with today's: 15 months are cut to 12, so `back` runs from 11 to 0.
  // The list is never empty, which front() below relies on.
  for (std::int64_t back = std::min<std::int64_t>(monthCount, 12) - 1; back >= 0; --back) {
    months.push_back(YearMonth::of(end.firstDay().addingMonths(-back)));
  }
  DemoInvestments::populate(database, months, today, spanish);
  DemoDebts::populate(database, months.front().firstDay(), spanish);
  DemoTaxes::populate(database);
  DemoSharing::populate(database, today, spanish);
}

}  // namespace coffer
