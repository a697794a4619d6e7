// The one line that says how far the items fall short of, or go over, a
// total, in the small amount step and the amber caution colour. While
// amounts are hidden it shows the hidden form and reads as "Hidden".
#pragma once

#include <QWidget>

#include "app/kit/kit_label.h"
#include "core/money/money.h"

namespace coffer {

class ReceiptRemainder : public kit::KitLabel {
  Q_OBJECT

 public:
  explicit ReceiptRemainder(Money remainder, bool hidesAmounts = false, QWidget* parent = nullptr);

  const Money& remainder() const noexcept { return remainder_; }
  bool hidesAmounts() const noexcept { return hidesAmounts_; }
  void setRemainder(Money remainder);
  void setHidesAmounts(bool hidesAmounts);

 protected:
  // Words again when the system locale or the interface language changes.
  void changeEvent(QEvent* event) override;

 private:
  void showWords();

  Money remainder_;
  bool hidesAmounts_;
};

}  // namespace coffer
