// One payoff plan of the debts page, for one currency: the order the extra
// goes in, the extra each month typed in that currency, and the outcome
// (when the debts are gone, the interest in all, what that saves against
// paying each debt at its own payment, the order they are paid off in).
// The panel keeps the typed text as it is; the page reads it and plans
// again after each keystroke and hands the panel its new plan.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/debts/payoff_plan.h"
#include "core/support/uuid.h"

class QVBoxLayout;

namespace coffer {

namespace kit {
class AmountText;
class KitLabel;
class NumberTextField;
class SegmentedChoice;
}  // namespace kit

class PayoffPlanPanel : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void(PayoffPlan::Strategy)> strategy;
    std::function<void(const CurrencyCode&, const std::string&)> extra;
  };

  PayoffPlanPanel(CurrencyCode currency, std::string extraText, Actions actions,
                  QWidget* parent = nullptr);

  // Shows a plan; `several` when the page has more than one panel.
  void show(const PayoffPlan::Group& group, bool several, PayoffPlan::Strategy strategy,
            const std::unordered_map<Uuid, std::string>& names);

  const CurrencyCode& currency() const noexcept { return currency_; }
  kit::KitLabel* heading() const noexcept { return heading_; }
  kit::SegmentedChoice* order() const noexcept { return order_; }
  kit::NumberTextField* extraField() const noexcept { return extra_; }
  // The result's lines as shown, top to bottom (amounts as drawn).
  std::vector<std::string> resultLines() const;
  kit::KitLabel* explanation() const noexcept { return explanation_; }
  kit::KitLabel* convertedNote() const noexcept { return converted_; }
  kit::AmountText* interest() const noexcept { return interest_; }

 private:
  CurrencyCode currency_;
  Actions actions_;
  kit::KitLabel* heading_ = nullptr;
  kit::SegmentedChoice* order_ = nullptr;
  kit::NumberTextField* extra_ = nullptr;
  QWidget* result_ = nullptr;
  QVBoxLayout* resultColumn_ = nullptr;
  kit::AmountText* interest_ = nullptr;
  kit::KitLabel* explanation_ = nullptr;
  kit::KitLabel* converted_ = nullptr;
};

}  // namespace coffer
