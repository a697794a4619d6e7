// The editor of one rule condition, inside the rule editor: a field menu
// and a comparison menu (side by side, or one under the other when the row
// is too narrow), then the value input the field needs: a text, an amount
// in the space's base currency, or an account. Every change is written at
// once into the bound condition.
#pragma once

#include <QWidget>

#include "app/kit/choice_menu.h"
#include "core/rules/rule.h"

class QBoxLayout;
class QLineEdit;

namespace coffer {

class AccountPicker;
class CofferStore;

class ConditionEditor : public QWidget {
  Q_OBJECT

 public:
  ConditionEditor(kit::Binding<RuleCondition> condition, CofferStore& store,
                  QWidget* parent = nullptr);

  // The user's choices, as the controls make them.
  void chooseField(RuleCondition::Field field);
  void chooseComparison(RuleCondition::Comparison comparison);
  // Shows the bound condition again (after a change made elsewhere).
  void refresh();

  kit::MenuPicker* fieldMenu() const noexcept { return field_; }
  kit::MenuPicker* comparisonMenu() const noexcept { return comparison_; }
  QLineEdit* textField() const noexcept { return text_; }
  QLineEdit* amountField() const noexcept { return amount_; }
  AccountPicker* accountPicker() const noexcept { return account_; }
  // The menus one under the other, the row being too narrow for both.
  bool menusStacked() const noexcept { return stacked_; }

  QSize minimumSizeHint() const override;

 signals:
  // After each write into the bound condition.
  void edited();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void write(RuleCondition condition);
  void arrange(int width);
  void showAmount();

  kit::Binding<RuleCondition> condition_;
  CofferStore& store_;
  QBoxLayout* menus_ = nullptr;
  kit::MenuPicker* field_ = nullptr;
  kit::MenuPicker* comparison_ = nullptr;
  QLineEdit* text_ = nullptr;
  QLineEdit* amount_ = nullptr;
  AccountPicker* account_ = nullptr;
  bool stacked_ = false;
};

}  // namespace coffer
