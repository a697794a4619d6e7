// The app model's area of the budget: the categories' targets, the ledger's
// alerts and today's summary with the currencies it could not convert.
#pragma once

#include <QObject>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/model/store_area.h"
#include "core/budget/category_target.h"
#include "core/budget/ledger_alert.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/currency_code.h"
#include "core/support/uuid.h"

namespace coffer {

enum class BudgetChange { categoryTargets, alerts, todaySummary, unconvertibleToday };

class BudgetArea final : public QObject {
  Q_OBJECT

 public:
  using Change = BudgetChange;
  using TargetMap = std::unordered_map<Uuid, CategoryTarget>;

  COFFER_AREA_FIELD(TargetMap, categoryTargets, setCategoryTargets)
  COFFER_AREA_FIELD(std::vector<LedgerAlert>, alerts, setAlerts)
  COFFER_AREA_FIELD(std::optional<PeriodSummary>, todaySummary, setTodaySummary)
  COFFER_AREA_FIELD(CurrencyCodeSet, unconvertibleToday, setUnconvertibleToday)

 signals:
  void changed(coffer::BudgetChange change);
};

}  // namespace coffer
