/*
 * Marks widgets with a dynamic property, which one application-wide event filter reads when a
 * wheel or touch move arrives. The filter is installed when a widget is first set to dismiss.
 */
#include "app/kit/keyboard_dismissal.h"

#include <QApplication>
#include <QEvent>
#include <QInputMethod>
#include <QWidget>

namespace coffer::kit {

namespace {

constexpr const char* kDismissesProperty = "kitScrollDismissesKeyboard";

// One watcher for the application: looks at scroll events only.
class ScrollDismissal final : public QObject {
 public:
  explicit ScrollDismissal(QObject* parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Wheel && type != QEvent::TouchUpdate) return false;
    QInputMethod* panel = QGuiApplication::inputMethod();
    if (panel == nullptr || !panel->isVisible()) return false;
    if (auto* widget = qobject_cast<QWidget*>(watched); widget && scrollDismissesKeyboard(widget))
      panel->hide();
    // The event is passed on in every case, so the scroll itself still takes place.
    return false;
  }
};

void watchScrolling() {
  static QObject* installed = nullptr;
  // Before the application object exists nothing is installed, and a later call tries again.
  if (installed != nullptr || qApp == nullptr) return;
  installed = new ScrollDismissal(qApp);
  qApp->installEventFilter(installed);
}

}  // namespace

void setScrollDismissesKeyboard(QWidget* widget, bool dismisses) {
  widget->setProperty(kDismissesProperty, dismisses);
  if (dismisses) watchScrolling();
}

bool scrollDismissesKeyboard(const QWidget* widget) {
  for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
    const QVariant value = at->property(kDismissesProperty);
    // The nearest widget with the property decides, so false on an inner widget overrides true on
    // an outer one.
    if (value.isValid()) return value.toBool();
  }
  return false;
}

}  // namespace coffer::kit
