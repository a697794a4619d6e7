// The app model's area of currencies: the user's own currencies and the
// stored exchange rates.
#pragma once

#include <QObject>
#include <vector>

#include "app/model/store_area.h"
#include "core/money/custom_currency.h"
#include "core/money/exchange_rate.h"

namespace coffer {

enum class CurrenciesChange { customCurrencies, rates };

class CurrenciesArea final : public QObject {
  Q_OBJECT

 public:
  using Change = CurrenciesChange;

  COFFER_AREA_FIELD(std::vector<CustomCurrency>, customCurrencies, setCustomCurrencies)
  COFFER_AREA_FIELD(std::vector<FXRate>, rates, setRates)

 signals:
  void changed(coffer::CurrenciesChange change);
};

}  // namespace coffer
