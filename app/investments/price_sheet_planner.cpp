/*
 * Numbers each change of the text and stamps each answer with the number it was asked under, so
 * comparing the two tells whether the plan belongs to the current text.
 */
#include "app/investments/price_sheet_planner.h"

#include <utility>

#include "app/support/late_answer.h"

namespace coffer {

PriceSheetPlanner::PriceSheetPlanner(Plan plan, QObject* parent)
    : QObject(parent),
      planText_(std::move(plan)),
      planning_(QtFuture::makeReadyFuture()),
      task_([this](const std::uint64_t& textRun, RunTicket ticket) {
        run(textRun, std::move(ticket));
      }) {
  pause_.setSingleShot(true);
  pause_.setInterval(kPause);
  connect(&pause_, &QTimer::timeout, this, [this] { task_.update(textRun_); });
}

void PriceSheetPlanner::setText(std::string text) {
  // The same text set again while its plan is pending still takes a new number and restarts the
  // pause.
  if (text == text_ && isCurrent()) return;
  text_ = std::move(text);
  ++textRun_;
  if (text_.empty()) {
    // Nothing to read: no need to wait or to ask.
    pause_.stop();
    // Cancelled before the empty plan is put in place, so that an answer under way does not
    // overwrite it.
    task_.cancel();
    plan_ = {};
    failed_ = false;
    plannedRun_ = textRun_;
    emit planned();
    return;
  }
  pause_.start();
}

void PriceSheetPlanner::planNow() {
  if (isCurrent()) return;
  pause_.stop();
  task_.update(textRun_);
}

void PriceSheetPlanner::run(std::uint64_t textRun, RunTicket ticket) {
  planning_ = deliverTo(this, planText_(text_), std::move(ticket),
                        [this, textRun](std::optional<PriceSheetPlan> plan) {
                          failed_ = !plan;
                          plan_ = plan ? std::move(*plan) : PriceSheetPlan{};
                          // Recorded before the signal, so that listeners already find isCurrent()
                          // true.
                          plannedRun_ = textRun;
                          emit planned();
                        });
}

}  // namespace coffer
