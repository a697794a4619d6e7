// The words of a goal: what it asks for in one line, and how it stands in
// one month (text, tint and symbol). Amounts are written in the interface
// locale, the texts in the interface language; both are read at each call.
#pragma once

#include <string>

#include "app/kit/design_tokens.h"
#include "core/budget/budget_month.h"
#include "core/budget/category_target.h"

namespace coffer {

// "€50.00 every month", "Under €300.00 a month", "€1,000.00 by June 2026";
// a dated goal without its month gives the amount alone.
std::string summary(const CategoryTarget& target);

struct GoalStatusLook {
  std::string text;
  kit::ColorToken tint = kit::ColorToken::inkSecondary;
  std::string symbol;
  friend bool operator==(const GoalStatusLook&, const GoalStatusLook&) = default;
};

// The status of a goal in its month; with `hidesAmounts` every amount in
// the text is the masked amount of its currency.
GoalStatusLook statusLook(const TargetProgress& progress, bool hidesAmounts);

}  // namespace coffer
