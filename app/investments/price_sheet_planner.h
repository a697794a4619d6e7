// The plan of the price sheet's text, kept following the text: each change
// waits 150 ms for typing to pause, then asks the app model to plan the
// text off the user-interface thread; a newer text supersedes the plan in
// progress, whose answer is then dropped. An empty text plans to nothing
// at once.
#pragma once

#include <QFuture>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/support/keyed_task.h"
#include "services/importexport/price_sheet_plan.h"

namespace coffer {

class PriceSheetPlanner : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kPause{150};
  // The app model's planning of a text; none when it failed.
  using Plan = std::function<QFuture<std::optional<PriceSheetPlan>>(std::string)>;

  explicit PriceSheetPlanner(Plan plan, QObject* parent = nullptr);

  // The text to plan from now on; its plan follows after the pause.
  void setText(std::string text);
  // Plans the current text without waiting for the pause.
  void planNow();

  // The plan last worked out (of an older text while isCurrent is false).
  const PriceSheetPlan& plan() const noexcept { return plan_; }
  // The plan is of the text as it stands.
  bool isCurrent() const noexcept { return plannedRun_ == textRun_; }
  // The text's plan is pausing or being worked out.
  bool isPlanning() const noexcept { return !isCurrent(); }
  // The last planning failed; its plan is then empty.
  bool hasFailed() const noexcept { return failed_; }
  // The answer of the plan in progress, or a finished future.
  QFuture<void> planning() const { return planning_; }

 signals:
  // A plan of the current text arrived (or its planning failed).
  void planned();

 private:
  void run(std::uint64_t textRun, RunTicket ticket);

  Plan planText_;
  std::string text_;
  std::uint64_t textRun_ = 0;
  std::uint64_t plannedRun_ = 0;
  PriceSheetPlan plan_;
  bool failed_ = false;
  QTimer pause_;
  QFuture<void> planning_;
  KeyedTask<std::uint64_t> task_;
};

}  // namespace coffer
