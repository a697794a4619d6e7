// The figure of an indicator piece: spending, income or what is left over a
// period, of the whole ledger or of one category and its subcategories, and
// the usual amount it is set against, taken from figures already loaded.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/categories/category.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/reports/month_figures.h"
#include "core/reports/panel_figures.h"
#include "core/reports/panel_layout.h"
#include "core/repositories/report_repository.h"
#include "core/support/uuid.h"

namespace coffer {

// The readings of a panel's indicator pieces, and the first error a
// piece's reads threw (null when none did).
struct IndicatorReadings {
  std::unordered_map<Uuid, IndicatorReading> readings;
  std::exception_ptr failure;
};

struct IndicatorReader {
  std::shared_ptr<ReportRepository> reports;
  // The space's base currency: every figure is in it.
  CurrencyCode currency;
  // The live categories; archived ones and their subtrees count nowhere.
  std::vector<Category> categories;
  CalendarDate today;
  std::optional<MonthSoFar> monthSoFar;
  std::optional<CategoryPace> pace;

  // The figure over `range`, both ends included. What is left is always the
  // whole ledger's income less its expense, whatever category is set.
  // Throws what the reads throw, and MoneyError CurrencyMismatch for sums
  // in another currency.
  Money value(const PanelIndicator& indicator, const PanelIndicator::Range& range) const;
  // Only spending of this month has a usual amount: the month so far's
  // usual by today, or the category's usual pace; none for a category with
  // subcategories, and none while too few months were counted.
  std::optional<Money> usual(const PanelIndicator& indicator) const;
  // The category and every live category below it.
  std::unordered_set<Uuid> categoryAndDescendants(const Uuid& category) const;

  // The value over the period and what it is compared with. A usual amount
  // that is not known only leaves the comparison out. Throws as value().
  IndicatorReading reading(const PanelIndicator& indicator) const;
  // The reading of every piece that carries an indicator, whatever its
  // kind, one after another in the given order; a later piece of the same
  // identifier replaces an earlier one. A piece whose reads fail has no
  // reading, and the first such error is kept. Once `stop` answers true no
  // further piece is read.
  // Where the reports give them from one read (the ledger's own), the
  // summaries and spending they need are read first, together (each piece
  // then reads what that read could not give on its own); when that read
  // fails, no piece is read and its error is kept.
  IndicatorReadings readings(const std::vector<PanelPiece>& pieces,
                             const std::function<bool()>& stop = {}) const;

  // What that one read gave, by first and last day.
  struct ReadAhead;
  // That one read for `pieces`, or its error: it needs only the reports,
  // the currency and today, so it may run beside the reads of the month so
  // far and the pace.
  struct Ahead {
    std::shared_ptr<const ReadAhead> read;
    std::exception_ptr failure;
  };
  Ahead readAhead(const std::vector<PanelPiece>& pieces) const;
  // readings() with that read already made.
  IndicatorReadings readings(const std::vector<PanelPiece>& pieces, const Ahead& ahead,
                             const std::function<bool()>& stop = {}) const;

 private:
  Money valueWith(const PanelIndicator& indicator, const PanelIndicator::Range& range,
                  const ReadAhead* ahead) const;
  IndicatorReading readingWith(const PanelIndicator& indicator, const ReadAhead* ahead) const;
};

}  // namespace coffer
