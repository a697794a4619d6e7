// A gain as a signed amount, with its percentage of the amount it is
// measured against beside it in the gain or loss colour. No percentage
// without a basis, against a basis of zero or in another currency, or
// while amounts are hidden (the amount then shows its hidden form).
#pragma once

#include <QWidget>
#include <optional>
#include <string>

#include "core/money/money.h"

namespace coffer {

namespace kit {
class AmountText;
class KitLabel;
}  // namespace kit

class GainText : public QWidget {
  Q_OBJECT

 public:
  GainText(Money gain, std::optional<Money> basis, QWidget* parent = nullptr);

  // The percentage text shown beside the amount, none when it is left out.
  static std::optional<std::string> percentText(const Money& gain,
                                                const std::optional<Money>& basis, bool hidden);

  const Money& gain() const noexcept { return gain_; }
  const std::optional<Money>& basis() const noexcept { return basis_; }
  kit::AmountText* amount() const noexcept { return amount_; }
  // Hidden while no percentage is shown.
  kit::KitLabel* percent() const noexcept { return percent_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void refresh();

  Money gain_;
  std::optional<Money> basis_;
  kit::AmountText* amount_ = nullptr;
  kit::KitLabel* percent_ = nullptr;
};

}  // namespace coffer
