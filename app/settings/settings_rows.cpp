/*
 * Builds the labels, switches and rows that the settings sections share, and runs their setters
 * under a catch that logs a failed write. Keys are reworded for Linux before the interface text is
 * looked up, and both row builders end in the padded row of the account screens.
 */
#include "app/settings/settings_rows.h"

#include <QHBoxLayout>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/switch_style.h"
#include "app/kit/type_ramp.h"
#include "app/support/error_type_name.h"
#include "core/support/linux_wording.h"
#include "platform/system_log.h"
#include "platform/user_defaults.h"

namespace coffer::settings_rows {

QString text(std::string_view key) { return kit::interfaceText(wordedForLinux(key)); }

kit::TallyfernSwitch* makeSwitch(std::string_view key) {
  auto* control = new kit::TallyfernSwitch(text(key));
  control->setAccessibleName(control->label());
  return control;
}

kit::KitLabel* caption(const QString& text, kit::ColorToken token) {
  kit::KitLabel* label = account_screens::captionLabel(text, token);
  // Plain text keeps markup characters in a passed text from being drawn as rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

QWidget* padded(QWidget* inside, int vertical) {
  return account_screens::paddedRow(inside, vertical);
}

QWidget* labelledRow(const QString& label, QWidget* value) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(12);
  auto* title = new kit::KitLabel(label, kit::TypeRamp::Step::body, kit::ColorToken::ink);
  title->setTextFormat(Qt::PlainText);
  // The stretch of 1 gives the title the spare width, which pushes the value to the trailing edge.
  line->addWidget(title, 1);
  line->addWidget(value);
  return padded(row, 10);
}

// Only UserDefaultsError stops here; another exception thrown by the setter reaches the caller.
void store(const std::function<void()>& set) {
  try {
    set();
  } catch (const UserDefaultsError& error) {
    SystemLog::write(SystemLog::Level::error, kLogCategory,
                     "settings write failed: " + errorTypeName(error));
  }
}

}  // namespace coffer::settings_rows
