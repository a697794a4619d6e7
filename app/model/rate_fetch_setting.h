// Whether published reference rates are downloaded ("fetchesExchangeRates",
// absent: no), when a download last succeeded ("exchangeRatesLastFetch"),
// one download at a time, and the sentence that tells how the last one of
// this run went. Lives on the user-interface thread; the download and the
// storing of rates run on the app model's pool.
#pragma once

#include <QFuture>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/dates/timestamp.h"
#include "services/rates/exchange_rate_provider.h"

namespace coffer {

class CofferStore;
class UserDefaults;

class RateFetchSetting : public QObject {
  Q_OBJECT

 public:
  // Makes the provider of one download.
  using ProviderMaker = std::function<std::shared_ptr<ExchangeRateProvider>()>;

  // `makeProvider` defaults to the reference-rate service over a client
  // that keeps nothing.
  explicit RateFetchSetting(UserDefaults& defaults, ProviderMaker makeProvider = {},
                            QObject* parent = nullptr);

  // What the download does, in the interface language of each call.
  static std::string explanation();

  bool isEnabled() const noexcept { return enabled_; }
  const std::optional<Timestamp>& lastFetch() const noexcept { return lastFetch_; }
  const std::optional<std::string>& status() const noexcept { return status_; }
  bool isFetching() const noexcept { return fetching_; }

  // Stores its key on every assignment; a failed write (UserDefaultsError)
  // is thrown after the value took effect.
  void setEnabled(bool enabled);
  // Not stored: only a successful fetch stores its time.
  void setLastFetch(std::optional<Timestamp> lastFetch);
  void setStatus(std::optional<std::string> status);
  void setFetching(bool fetching);

  // Refreshes the rates of the store's open space for its accounts'
  // currencies and those that had no usable rate, whether or not the
  // setting is on, and words the outcome in status; a call while one runs
  // is dropped. Never throws and logs nothing.
  QFuture<void> fetch(CofferStore& store, Timestamp now);

 signals:
  void changed();

 private:
  template <class T>
  void assign(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    emit changed();
  }

  UserDefaults& defaults_;
  ProviderMaker makeProvider_;
  bool enabled_;
  std::optional<Timestamp> lastFetch_;
  std::optional<std::string> status_;
  bool fetching_ = false;
};

}  // namespace coffer
