// The two small cards of the Payees page, each drawn from one row of the
// grouped statistics: `PayeeCard`, one of the payees where the user spends
// most (initials, name, month of the first visit, total, visits and their
// rhythm, the usual visit, "See visits"), and `PriceMover`, a product whose
// median price moved (its change, median price and purchases). Neither
// keeps anything between redraws. What they say is worked out without a
// widget in `payee_cards`.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "services/reports/grouped_statistics.h"

class QAbstractButton;

namespace coffer {

namespace kit {
class AmountText;
class KitLabel;
}  // namespace kit

namespace payee_cards {

// The first letters of the label's first two words (split at spaces only),
// upper-cased; empty for an absent or blank label.
QString monogram(const std::optional<std::string>& label);
// "N visits", then " · every N days" once the cadence is measured.
QString visitsLine(const GroupedRow& row);
// A change in basis points as a whole percentage truncated toward zero:
// "=" within ±99, else signed in the interface's percent form ("+12%").
QString changeText(std::int64_t basisPoints);
// Whether a change reads as a rise: 100 basis points or more.
bool isRise(std::int64_t basisPoints);

}  // namespace payee_cards

class PayeeCard : public QWidget {
  Q_OBJECT

 public:
  PayeeCard(GroupedRow row, std::function<void()> open, QWidget* parent = nullptr);

  const GroupedRow& row() const noexcept { return row_; }
  kit::KitLabel* monogramLabel() const noexcept { return monogram_; }
  kit::KitLabel* nameLabel() const noexcept { return name_; }
  // Null while the row has no first visit.
  kit::KitLabel* seenSince() const noexcept { return seenSince_; }
  kit::KitLabel* visits() const noexcept { return visits_; }
  kit::AmountText* total() const noexcept { return total_; }
  // Null while the median is not measured.
  kit::AmountText* usualVisit() const noexcept { return usual_; }
  QAbstractButton* seeVisits() const noexcept { return see_; }

 private:
  GroupedRow row_;
  kit::KitLabel* monogram_ = nullptr;
  kit::KitLabel* name_ = nullptr;
  kit::KitLabel* seenSince_ = nullptr;
  kit::KitLabel* visits_ = nullptr;
  kit::AmountText* total_ = nullptr;
  kit::AmountText* usual_ = nullptr;
  QAbstractButton* see_ = nullptr;
};

class PriceMover : public QWidget {
  Q_OBJECT

 public:
  explicit PriceMover(GroupedRow row, QWidget* parent = nullptr);

  const GroupedRow& row() const noexcept { return row_; }
  // Null while the change is not measured.
  kit::KitLabel* change() const noexcept { return change_; }
  // Null while the median is not measured.
  kit::AmountText* median() const noexcept { return median_; }
  kit::KitLabel* purchases() const noexcept { return purchases_; }

 private:
  GroupedRow row_;
  kit::KitLabel* change_ = nullptr;
  kit::AmountText* median_ = nullptr;
  kit::KitLabel* purchases_ = nullptr;
};

}  // namespace coffer
