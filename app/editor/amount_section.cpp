/*
 * Ties a text field to the draft's amount text in both directions and hands the draft's currency
 * on to the calculator button whenever it changes.
 */
#include "app/editor/amount_section.h"

#include <QHBoxLayout>

#include "app/editor/editor_widgets_internal.h"
#include "app/kit/amount_keypad_button.h"
#include "app/kit/interface_text.h"
#include "app/kit/number_field.h"
#include "app/kit/type_ramp.h"

namespace coffer {

AmountSection::AmountSection(TransactionDraft& draft, kit::Density density, QWidget* parent)
    : QWidget(parent), draft_(draft) {
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(16, 8, 16, 8);
  line->setSpacing(8);
  field_ = new kit::NumberTextField(QStringLiteral("0"));
  field_->setAccessibleName(kit::interfaceText("Amount"));
  field_->setFont(kit::TypeRamp::font(kit::TypeRamp::Step::amountHero, density));
  field_->setAlignment(Qt::AlignCenter);
  field_->setFrame(false);
  // Filled before the connections below, so that showing the draft's text does not write it back.
  field_->setText(QString::fromStdString(draft_.amountText()));
  line->addWidget(field_, 1, Qt::AlignVCenter);
  keypad_ = new kit::AmountKeypadButton(field_, draft_.currency(), density);
  line->addWidget(keypad_, 0, Qt::AlignVCenter);
  setFocusProxy(field_);

  connect(field_, &QLineEdit::textChanged, this,
          [this](const QString& text) { draft_.setAmountText(text.toStdString()); });
  connect(&draft_, &TransactionDraft::changed, this, [this](TransactionDraft::Observed field) {
    if (field == TransactionDraft::Observed::amountText) {
      const QString shown = QString::fromStdString(draft_.amountText());
      // Typing comes back here through the draft's signal, and `setText` would move the cursor to
      // the end. Typing 5 after the 1 in "120" gives "1520" in both field and draft, so the field
      // is left alone and the cursor stays behind the 5.
      if (field_->text() != shown) field_->setText(shown);
    } else if (field == TransactionDraft::Observed::currency) {
      keypad_->setCurrency(draft_.currency());
    }
  });
}

}  // namespace coffer
