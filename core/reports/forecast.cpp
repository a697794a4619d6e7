/*
 * One pass over the months finds the low point.
 */
#include "core/reports/forecast.h"

namespace coffer {

std::optional<ForecastMonth> Forecast::lowestMonth() const {
  // The strict comparison keeps the earlier of equal months.
  std::optional<ForecastMonth> lowest;
  for (const ForecastMonth& month : months)
    if (!lowest || month.endWithUsual.minorUnits < lowest->endWithUsual.minorUnits) lowest = month;
  return lowest;
}

}  // namespace coffer
