// Last week's spending against the user's usual week, in words: one
// headline, then the category that rose most and the one that fell most
// against their usual amounts (or a line saying none moved far). The
// figures come from the weekly summary; this only words them.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "app/kit/design_tokens.h"
#include "core/dates/calendar_date.h"
#include "core/reports/weekly_summary.h"

namespace coffer {

struct WeekComparison {
  struct Line {
    // "rose", "fell" or "steady".
    std::string id;
    std::string text;
    std::string symbolName;
    kit::ColorToken tint = kit::ColorToken::inkSecondary;
    friend bool operator==(const Line&, const Line&) = default;
  };
  // Empty for a recorded week without a usual amount to compare with.
  std::string headline;
  // Only when the usual week is known.
  std::vector<Line> lines;

  // Dates in the interface language, with the year when it is not
  // `today`'s; amounts masked while they are hidden.
  static WeekComparison of(const WeeklySummary& summary, const CalendarDate& today,
                           bool hidesAmounts);
  friend bool operator==(const WeekComparison&, const WeekComparison&) = default;
};

// The section of the Reports screen: "Against your usual week" over a card
// with the headline and the lines.
class WeekComparisonSection final : public QWidget {
  Q_OBJECT

 public:
  WeekComparisonSection(WeeklySummary summary, CalendarDate today, bool hidesAmounts,
                        QWidget* parent = nullptr);
  const WeekComparison& comparison() const noexcept { return comparison_; }

 private:
  WeekComparison comparison_;
};

}  // namespace coffer
