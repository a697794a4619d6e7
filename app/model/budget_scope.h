// The budget month of one main window: the month shown, that month's
// envelope budget and the progress of every category target. The window
// makes one scope and keeps it; its pages read it, the budget page and the
// month commands move its month, and the window loads it again (a
// KeyedTask on its Trigger) after every reload of the app model and every
// change of month.
//
// The figures are kept with the space and month they were read for. A
// failed load keeps them only when they are of the same space and month,
// marked by didFailToLoad; figures of another space or month are dropped
// rather than shown as this month's.
#pragma once

#include <QFuture>
#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "app/support/keyed_task.h"
#include "core/budget/budget_month.h"
#include "core/dates/calendar_date.h"
#include "core/dates/clock.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;
class DatabasePool;

class BudgetScope : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kLogCategory = "store";
  using ProgressMap = std::unordered_map<Uuid, TargetProgress>;

  // What the window's loading task is keyed on: the app model's revision
  // and the scope's month.
  struct Trigger {
    std::int64_t revision = 0;
    YearMonth month;
    friend bool operator==(const Trigger&, const Trigger&) = default;
  };

  // Opens on the month of the clock's today, without figures.
  explicit BudgetScope(const CofferClock& clock, QObject* parent = nullptr);

  const YearMonth& month() const noexcept { return month_; }
  // None until a load succeeded, and again after a failed load of another
  // space or month than the figures held.
  const std::optional<BudgetMonthSummary>& budget() const noexcept { return budget_; }
  const ProgressMap& targetProgress() const noexcept { return targetProgress_; }
  // The last load ended in a failure: budget() is none, or the figures of
  // an earlier load of this space and month.
  bool didFailToLoad() const noexcept { return didFailToLoad_; }

  // Each stores an equal value without a notification.
  void setMonth(YearMonth month);
  void setBudget(std::optional<BudgetMonthSummary> budget);
  void setTargetProgress(ProgressMap progress);

  // The month commands: the month before and after the one shown.
  void showPreviousMonth();
  void showNextMonth();

  Trigger trigger(const CofferStore& store) const;

  // Reads the summary of month() from the open space's budget engine, then
  // the progress of the app model's targets as of the month of its today.
  // Without an open space it changes nothing. Never fails: a failure is
  // logged ("budget load failed"). A run whose ticket was superseded, or
  // whose space was replaced meanwhile, stores nothing.
  QFuture<void> load(CofferStore& store, RunTicket ticket = {});

 signals:
  void monthChanged();
  void budgetChanged();
  void targetProgressChanged();
  void didFailToLoadChanged();

 private:
  void setDidFailToLoad(bool failed);
  void storeFailure(const std::weak_ptr<DatabasePool>& source, const YearMonth& month);

  YearMonth month_;
  std::optional<BudgetMonthSummary> budget_;
  ProgressMap targetProgress_;
  bool didFailToLoad_ = false;
  // The space the figures were read from.
  std::weak_ptr<DatabasePool> figuresSource_;
};

}  // namespace coffer
