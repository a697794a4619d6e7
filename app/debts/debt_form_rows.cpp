/*
 * Builds the small widgets that the debt sheets put together, each returned without a parent or
 * laid on the caller's row.
 */
#include "app/debts/debt_form_rows.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/type_ramp.h"

namespace coffer::debt_form {

// `row` takes ownership of the layout and must not have one yet.
QVBoxLayout* paddedColumn(QWidget* row) {
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(20, 8, 20, 8);
  column->setSpacing(4);
  return column;
}

QWidget* titledLine(const char* key, QWidget* control) {
  auto* line = new QWidget;
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  // Stretch 1 against the control's 0 gives the title all spare width.
  layout->addWidget(
      new kit::KitLabel(kit::interfaceText(key), kit::TypeRamp::Step::body, kit::ColorToken::ink),
      1, Qt::AlignVCenter);
  layout->addWidget(control, 0, Qt::AlignVCenter);
  return line;
}

// The visible title is a separate label, so the field carries its own accessible name.
kit::NumberTextField* figureField(const char* key, const std::string& text) {
  auto* field = new kit::NumberTextField(QStringLiteral("0"));
  field->setAlignment(Qt::AlignRight);
  field->setAccessibleName(kit::interfaceText(key));
  field->setFixedWidth(160);
  field->setText(QString::fromStdString(text));
  return field;
}

}  // namespace coffer::debt_form
