// The two cards of the tax rules: the prompt shown while no rules are
// written, which asks for them, and the card of the rules in force as plain
// sentences with "Edit".
#pragma once

#include <QWidget>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/kit/card.h"
#include "core/taxes/tax_rule.h"

namespace coffer {

namespace kit {
class KitLabel;
class PillButton;
}  // namespace kit

class TaxRulesPrompt : public kit::Card {
  Q_OBJECT

 public:
  explicit TaxRulesPrompt(std::function<void()> write, QWidget* parent = nullptr);

  kit::KitLabel* heading() const noexcept { return heading_; }
  kit::KitLabel* body() const noexcept { return body_; }
  kit::PillButton* writeButton() const noexcept { return write_; }

 private:
  kit::KitLabel* heading_;
  kit::KitLabel* body_;
  kit::PillButton* write_;
};

class TaxRulesCard : public kit::Card {
  Q_OBJECT

 public:
  TaxRulesCard(const TaxRules& rules, bool hidesAmounts, std::function<void()> edit,
               QWidget* parent = nullptr);

  kit::KitLabel* heading() const noexcept { return heading_; }
  kit::PillButton* editButton() const noexcept { return edit_; }
  // The labelled rows shown, in order: the English label and the value.
  struct Row {
    std::string_view labelKey;
    kit::KitLabel* label;
    kit::KitLabel* value;
  };
  const std::vector<Row>& rows() const noexcept { return rows_; }
  // The value of the row labelled `labelKey`; null when not shown.
  kit::KitLabel* value(std::string_view labelKey) const;

 private:
  kit::KitLabel* heading_;
  kit::PillButton* edit_;
  std::vector<Row> rows_;
};

}  // namespace coffer
