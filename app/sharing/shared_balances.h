// The pieces that draw what people owe: the totals card of one currency and
// the row of one person. Figures are magnitudes; words give the direction.
#pragma once

#include <QWidget>
#include <vector>

#include "app/kit/card.h"
#include "app/model/coffer_store.h"

namespace coffer {

namespace kit {
class AmountText;
class KitLabel;
}  // namespace kit

// The headline over the net figure, and what is owed each way beside it.
class SharedTotalsCard : public kit::Card {
  Q_OBJECT

 public:
  explicit SharedTotalsCard(CofferStore::SharedTotals totals, QWidget* parent = nullptr);

  const CofferStore::SharedTotals& totals() const noexcept { return totals_; }
  kit::KitLabel* headline() const noexcept { return headline_; }
  kit::AmountText* netFigure() const noexcept { return net_; }
  kit::KitLabel* owedCaption() const noexcept { return owedCaption_; }
  kit::AmountText* owedFigure() const noexcept { return owed_; }
  kit::KitLabel* oweCaption() const noexcept { return oweCaption_; }
  kit::AmountText* oweFigure() const noexcept { return owe_; }

 private:
  CofferStore::SharedTotals totals_;
  kit::KitLabel* headline_ = nullptr;
  kit::AmountText* net_ = nullptr;
  kit::KitLabel* owedCaption_ = nullptr;
  kit::AmountText* owed_ = nullptr;
  kit::KitLabel* oweCaption_ = nullptr;
  kit::AmountText* owe_ = nullptr;
};

// A person's name with one figure per currency that is not settled. With one
// figure the direction stands under the name; with several, beside each.
class PersonRow : public QWidget {
  Q_OBJECT

 public:
  explicit PersonRow(CofferStore::SharedPerson person, QWidget* parent = nullptr);

  static std::vector<Money> shownAmounts(const std::vector<AccountBalance>& balances);

  const CofferStore::SharedPerson& person() const noexcept { return person_; }
  kit::KitLabel* nameLabel() const noexcept { return name_; }
  // The direction under the name; null with several figures.
  kit::KitLabel* statusLabel() const noexcept { return status_; }
  // One per figure, in order; the directions are null with one figure.
  const std::vector<kit::KitLabel*>& amountStatuses() const noexcept { return amountStatuses_; }
  const std::vector<kit::AmountText*>& figures() const noexcept { return figures_; }

 private:
  CofferStore::SharedPerson person_;
  kit::KitLabel* name_ = nullptr;
  kit::KitLabel* status_ = nullptr;
  std::vector<kit::KitLabel*> amountStatuses_;
  std::vector<kit::AmountText*> figures_;
};

}  // namespace coffer
