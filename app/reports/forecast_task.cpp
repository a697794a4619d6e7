/*
 * Keeps one forecast in step with the store. A session change, the first start and a new horizon
 * end in refresh, which hands the current key to the keyed task. From there run cancels the read
 * under way and begins another, and finish stores its answer or its failure. The forecast, the
 * failure flag and the loading flag change together in those two methods, followed by the changed
 * signal.
 */
#include "app/reports/forecast_task.h"

#include <atomic>
#include <memory>
#include <utility>

#include "app/model/coffer_store.h"
#include "app/model/forecast_read.h"
#include "app/support/error_type_name.h"
#include "app/support/late_answer.h"
#include "platform/system_log.h"

namespace coffer {

ForecastTask::ForecastTask(CofferStore& store, QObject* parent)
    : QObject(parent),
      store_(store),
      task_([this](const Key& key, RunTicket ticket) { run(key, std::move(ticket)); }) {
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::revision || change == SessionChange::generation ||
        change == SessionChange::environment) {
      refresh();
    }
  });
}

ForecastTask::~ForecastTask() { stopRunning(); }

ForecastTask::Key ForecastTask::key() const {
  return {.revision = store_.revision(),
          .generation = store_.generation(),
          .spaceOpen = store_.environment().has_value(),
          .today = store_.today(),
          .horizon = horizon_};
}

void ForecastTask::start() {
  started_ = true;
  refresh();
}

void ForecastTask::setHorizon(std::int64_t horizon) {
  if (horizon == horizon_) return;
  horizon_ = horizon;
  refresh();
}

void ForecastTask::refresh() {
  if (started_) task_.update(key());
}

void ForecastTask::stopRunning() {
  // The flag is shared with the read under way, so it is set before this side lets go of it; the
  // next read gets a flag of its own.
  if (running_) running_->store(true);
  running_.reset();
}

void ForecastTask::run(const Key& key, RunTicket ticket) {
  stopRunning();
  // Without an open space nothing is read, and the old forecast goes too. The signal is sent only
  // if something was cleared.
  if (!key.spaceOpen) {
    const bool changes = forecast_.has_value() || didFail_ || loading_;
    forecast_.reset();
    didFail_ = false;
    loading_ = false;
    if (changes) emit changed();
    return;
  }
  ++loadsStarted_;
  running_ = std::make_shared<std::atomic<bool>>(false);
  // A load that replaces another finds loading already set, so listeners are not told twice.
  if (!loading_) {
    loading_ = true;
    emit changed();
  }
  deliverTo(this, readForecast(store_, key.today, key.horizon, running_), std::move(ticket),
            [this](ReadResult<Forecast> result) { finish(std::move(result)); });
}

void ForecastTask::finish(ReadResult<Forecast> result) {
  running_.reset();
  loading_ = false;
  if (auto* forecast = std::get_if<Forecast>(&result)) {
    forecast_ = std::move(*forecast);
    didFail_ = false;
  } else {
    SystemLog::write(
        SystemLog::Level::error, kLogCategory,
        "forecast load failed: " + errorTypeName(std::get<std::exception_ptr>(result)));
    forecast_.reset();
    didFail_ = true;
  }
  emit changed();
}

}  // namespace coffer
