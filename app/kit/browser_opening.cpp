/*
 * Hands an address to an opener and, when that reports failure, puts up an alert from which the
 * address can be copied.
 */
#include "app/kit/browser_opening.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLineEdit>

#include "app/kit/interface_text.h"
#include "app/kit/text_field_alert.h"

namespace coffer::kit {

TextFieldAlert* openInBrowser(const QUrl& address, QWidget* over,
                              const std::function<bool(const QUrl&)>& open) {
  // An empty function tests as false, which selects the desktop's opener.
  if (open ? open(address) : QDesktopServices::openUrl(address)) return nullptr;
  if (over == nullptr) over = QApplication::activeWindow();
  const QString text = address.toString();
  auto* alert = new TextFieldAlert(over, interfaceText("No web browser could be opened"),
                                   interfaceText("Address"), interfaceText("Copy"), text,
                                   interfaceText("Copy this address into a web browser."));
  alert->field()->setReadOnly(true);
  alert->field()->setClearButtonEnabled(false);
  // The lambda holds its own copy of the text, as it runs after this function has returned.
  QObject::connect(alert, &QDialog::accepted, alert,
                   [text] { QGuiApplication::clipboard()->setText(text); });
  alert->open();
  return alert;
}

}  // namespace coffer::kit
