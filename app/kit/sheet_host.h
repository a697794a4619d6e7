// The one window every sheet is shown in: a window-modal dialog over the
// window (or sheet) that presents it, and the shared chrome it wraps around
// its content. The chrome's layers, from the content outwards:
//   1. tint: the accent colour as the content's highlight;
//   2. locale: the interface language's locale on the system locale;
//   (forwarding form) the presenter's hidden-amounts flag;
//   3. scrolling dismisses an on-screen keyboard as it moves;
//   4. the ground behind the whole sheet;
//   5. the lock cover: laid by the window layer over every window and
//      dialog, chrome or not (the lock gate), so nothing is left to do here;
//   6. the sheet's own write-failure alert host, when the place it is shown
//      from provides alerts (`SheetAlerts`).
// Layers 1 and 2 reach the content only; the cover and the alert take what
// holds where the sheet is shown.
#pragma once

#include <unicode/locid.h>

#include <QDialog>
#include <QLocale>
#include <QPointer>
#include <functional>
#include <optional>

#include "app/kit/sheet_frame.h"
#include "core/support/app_language.h"

namespace coffer::kit {

class SheetHost;

// What gives a sheet its write-failure alert host: provided by the window
// layer over the app model and written where sheets are shown from.
class SheetAlerts : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  // Gives `sheet` an alert host of its own for as long as it lives.
  virtual void attach(SheetHost& sheet) = 0;
};
// Written until the provider is destroyed.
void setSheetAlerts(QWidget* widget, SheetAlerts* alerts);
// The nearest provider above `widget`; null where none was written.
SheetAlerts* sheetAlerts(const QWidget* widget);

// Qt's nearest locale to the interface language's on `base` (the system
// locale for the system language), for Qt's own widgets.
QLocale interfaceQLocale(AppLanguage language, const icu::Locale& base);

class SheetHost : public QDialog {
  Q_OBJECT

 public:
  // `content` becomes the host's; `presenter` is the window or widget the
  // sheet is shown over.
  SheetHost(QWidget* content, QWidget* presenter);

  QWidget* content() const noexcept { return content_; }
  // The widget the inner layers are set on: the content's parent.
  QWidget* contentLayer() const noexcept { return layer_; }

  // The chrome, applied once; `base` is the system locale the interface
  // locale is made on.
  void sheetChrome(const icu::Locale& base = systemLocale());
  // The same, with the presenter's hidden-amounts flag written for the
  // content, whatever holds above the sheet.
  void sheetChromeForwarding(bool hidesAmounts, const icu::Locale& base = systemLocale());
  bool hasChrome() const noexcept { return chromed_; }

  // Shows the sheet window-modally; `finished` tells when it closed.
  void present();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void applyChrome(std::optional<bool> hidesAmounts, const icu::Locale& base);
  void applyTint();

  QWidget* content_;
  QWidget* layer_;
  bool chromed_ = false;
};

// Writes the hidden-amounts flag on every sheet shown over `over` or over one
// of its sheets (each keeps the flag it was opened with) and refreshes their
// figures; sheets held within `apart` are left to it.
void setHidesAmountsInSheets(QWidget& over, bool hidden, const QObject* apart = nullptr);

// Ends the sheets shown over `window` (over every window when null),
// deepest first, as Esc does; true when none is left. A sheet that asks
// first (over typed changes) stays, and `confirmed` runs once its question
// is accepted.
bool endSheetsAsEscape(const QWidget* window, const std::function<void()>& confirmed);

}  // namespace coffer::kit
