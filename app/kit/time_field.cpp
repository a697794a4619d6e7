/*
 * Configures a QTimeEdit for centred 24-hour input without step buttons.
 */
#include "app/kit/time_field.h"

namespace coffer::kit {

TimeField::TimeField(QWidget* parent) : QTimeEdit(parent) {
  setDisplayFormat(QStringLiteral("HH:mm"));
  setButtonSymbols(QAbstractSpinBox::NoButtons);
  setAlignment(Qt::AlignCenter);
  setFocusPolicy(Qt::StrongFocus);
}

}  // namespace coffer::kit
