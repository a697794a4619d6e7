// The ten-year ledger grown for the ledger alerts: over its last 730 days,
// 200 more payees charged monthly on Main checking (one in ten with its last
// charge 10 % dearer), and extra one-off outflows of the ledger's own payees
// until the 730 days hold 30 outflows with a payee a day.
//
// alertLedger() grows the shared ledger once, with its own seeded generator.
#pragma once

#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "db/figures/sql_report_repository.h"

namespace coffer::bench {

// The target is the product of days and outflowsPerDay, 730 * 30 = 21,900 outflows; the regular
// payees' monthly charges count towards it.
struct AlertShape {
  static constexpr int days = 730;
  static constexpr int outflowsPerDay = 30;
  static constexpr int regularPayees = 200;
};

namespace detail {

// Writes the regular charges first, then fills the gap to the target with one-off outflows. Needs
// at least one expense category with a parent, since each outflow picks one.
inline void growAlertOutflows(Ledger& ledger) {
  // One generator serves ids, categories, prices and dates, so an added or moved draw changes all
  // the data drawn after it.
  Random random(20250620);
  const CalendarDate from = ledger.lastDay.addingDays(-AlertShape::days);
  // Read before anything is written, so the charges added below are not in this count; `added`
  // tallies them separately.
  const auto existing =
      SqlReportRepository(ledger.db()).recurrenceObservations(from, ledger.lastDay, ledger.base);
  const std::string now = storedTimestampText(timestampNow());

  std::vector<std::string> expenseLeaves;
  for (const Category& c : ledger.categories)
    if (c.kind == CategoryKind::expense && c.parentID) expenseLeaves.push_back(c.id.uuidString());
  const std::string checking = ledger.accounts.front().id.uuidString();

  ledger.database->writer().write([&](Connection& db) {
    // Filled before the regular payees are inserted, which keeps the one-off outflows from
    // blurring their monthly pattern. The ordering ties a drawn index to a name rather than to row
    // order.
    std::vector<std::string> payees;
    {
      Statement rows = db.prepare("SELECT id FROM payee ORDER BY name");
      while (rows.step()) payees.push_back(rows.text(0));
    }
    Statement payee =
        db.prepare("INSERT INTO payee (id, name, createdAt, updatedAt) VALUES (?1, ?2, ?3, ?3)");
    LedgerWriter writer(db, now);
    // Both entries are on checking and cancel out: 1234 gives -1234 without a category and +1234
    // with one.
    auto outflow = [&](const std::string& payeeID, const CalendarDate& date, std::int64_t minor) {
      const std::string id = uuidFrom(random).uuidString();
      const std::string& category = expenseLeaves[static_cast<std::size_t>(
          uniform(random, 0, static_cast<std::int64_t>(expenseLeaves.size()) - 1))];
      writer.transaction(id, date.isoString(), payeeID, std::nullopt, "cleared", false);
      writer.entry(uuidFrom(random).uuidString(), id, checking, std::nullopt, -minor, "EUR");
      writer.entry(uuidFrom(random).uuidString(), id, checking, category, minor, "EUR");
    };

    std::int64_t added = 0;
    for (int p = 0; p < AlertShape::regularPayees; ++p) {
      const std::string id = uuidFrom(random).uuidString();
      payee.bindAll(id, "Regular payee " + std::to_string(p), now).run();
      payee.reset();
      const std::int64_t price = uniform(random, 500, 5000);
      const CalendarDate first = from.addingDays(uniform(random, 1, 28));
      for (int m = 0;; ++m) {
        const CalendarDate date = first.addingMonths(m);
        if (date > ledger.lastDay) break;
        const bool last = date.addingMonths(1) > ledger.lastDay;
        // Payees 0, 10, 20 and so on, 20 in all, get the dearer last charge; integer division
        // drops the fraction, so 505 becomes 555.
        outflow(id, date, last && p % 10 == 0 ? price * 11 / 10 : price);
        ++added;
      }
    }

    const std::int64_t wanted =
        static_cast<std::int64_t>(AlertShape::days) * AlertShape::outflowsPerDay;
    const std::int64_t extra = wanted - static_cast<std::int64_t>(existing.value.size()) - added;
    for (std::int64_t i = 0; i < extra; ++i) {
      // Multiplying first spreads the dates evenly: with extra = 7300, i = 0 falls on day 1 and i
      // = 7299 on day 730, the last day. If extra is zero or negative the loop never divides.
      const CalendarDate date = from.addingDays(i * AlertShape::days / extra + 1);
      outflow(payees[static_cast<std::size_t>(
                  uniform(random, 0, static_cast<std::int64_t>(payees.size()) - 1))],
              date, uniform(random, 100, 20000));
    }
  });
}

}  // namespace detail

inline Ledger& alertLedger() {
  // The static's initializer runs once per process, so later calls add no second set of rows.
  static Ledger& ledger = []() -> Ledger& {
    Ledger& shared = sharedLedger();
    detail::growAlertOutflows(shared);
    return shared;
  }();
  return ledger;
}

}  // namespace coffer::bench
