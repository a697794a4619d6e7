// The editor's amount row: the amount field in the hero figure step with
// its prompt "0", keeping to the characters of an amount, and the
// calculator beside it in the draft's currency. The field writes the
// draft's amount text as typed and shows the draft's text when it changes
// elsewhere.
#pragma once

#include <QWidget>

#include "app/drafts/transaction_draft.h"
#include "app/kit/density_motion.h"

namespace coffer {

namespace kit {
class AmountKeypadButton;
class NumberTextField;
}  // namespace kit

class AmountSection : public QWidget {
  Q_OBJECT

 public:
  // The draft outlives the section.
  AmountSection(TransactionDraft& draft, kit::Density density = kit::kDefaultDensity,
                QWidget* parent = nullptr);

  kit::NumberTextField* field() const noexcept { return field_; }
  kit::AmountKeypadButton* keypadButton() const noexcept { return keypad_; }

 private:
  TransactionDraft& draft_;
  kit::NumberTextField* field_ = nullptr;
  kit::AmountKeypadButton* keypad_ = nullptr;
};

}  // namespace coffer
