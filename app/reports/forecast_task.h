// The forecast of the months ahead kept current for the Reports screen: a
// load runs when first started and again whenever the app model's revision,
// its environment, today or the horizon changes; a newer load supersedes the
// one under way, whose answer is dropped. Until a load ends the previous
// forecast stays. A failed load empties it, is told apart from a load that
// found nothing (`didFail`) and logs "forecast load failed" with the error's
// type; it raises no alert.
#pragma once

#include <QObject>
#include <cstdint>
#include <optional>

#include "app/model/read_result.h"
#include "app/support/keyed_task.h"
#include "core/dates/calendar_date.h"
#include "core/reports/forecast.h"

namespace coffer {

class CofferStore;

class ForecastTask final : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kLogCategory = "reports";
  static constexpr std::int64_t kDefaultHorizon = 6;

  struct Key {
    std::int64_t revision = 0;
    std::int64_t generation = 0;
    bool spaceOpen = false;
    CalendarDate today;
    std::int64_t horizon = kDefaultHorizon;
    friend bool operator==(const Key&, const Key&) = default;
  };

  explicit ForecastTask(CofferStore& store, QObject* parent = nullptr);
  ~ForecastTask() override;

  // Starts following the app model; the first load runs now.
  void start();
  std::int64_t horizon() const noexcept { return horizon_; }
  // Another horizon loads again; the same one does nothing.
  void setHorizon(std::int64_t horizon);

  const std::optional<Forecast>& forecast() const noexcept { return forecast_; }
  bool didFail() const noexcept { return didFail_; }
  bool isLoading() const noexcept { return loading_; }
  std::uint64_t loadsStarted() const noexcept { return loadsStarted_; }

 signals:
  // The forecast, the failure or the loading flag changed.
  void changed();

 private:
  Key key() const;
  void refresh();
  void run(const Key& key, RunTicket ticket);
  void stopRunning();
  void finish(ReadResult<Forecast> result);

  CofferStore& store_;
  std::int64_t horizon_ = kDefaultHorizon;
  bool started_ = false;
  std::optional<Forecast> forecast_;
  bool didFail_ = false;
  bool loading_ = false;
  std::uint64_t loadsStarted_ = 0;
  ReadCancel running_;
  KeyedTask<Key> task_;
};

}  // namespace coffer
