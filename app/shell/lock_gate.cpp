/*
 * Connects one app lock to the application's windows. An event filter on the application sees
 * windows and widgets come and go, gives each coverable window that is shown a cover, and swallows
 * input meant for covered content. Changes of the lock and messages from the authentication reach
 * the covers as a refresh and everyone else through `changed`. Nothing is watched until `attach`
 * is called.
 */
#include "app/shell/lock_gate.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>

#include "app/model/device_unlock.h"
#include "app/shell/lock_cover.h"
#include "app/support/late_answer.h"

namespace coffer {

namespace {

// The windows a cover goes over: every kind but pop-ups, tool tips and the like.
bool isCoverableWindow(const QWidget* widget) {
  // The type test below tells windows apart from pop-ups, but a cover is a child widget and must
  // never be given a cover of its own.
  if (!widget->isWindow() || qobject_cast<const LockCover*>(widget)) return false;
  switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
      return true;
    default:
      return false;
  }
}

// A window that counts as the application being in front: not a panel.
bool isDocumentWindow(const QWidget* widget) {
  return isCoverableWindow(widget) && widget->windowType() != Qt::Tool && widget->isVisible();
}

bool isLockGateInputEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Both callbacks refresh the covers before emitting `changed`, so a listener finds them up to
// date. A cover goes with its window and leaves a null pointer in the list, hence the test on each
// entry.
LockGate::LockGate(AppLock& lock, std::shared_ptr<DeviceAuthenticator> authenticator,
                   QObject* parent)
    : QObject(parent),
      lock_(lock),
      authenticator_(std::move(authenticator)),
      unlock_(new DeviceUnlock(this)) {
  connect(unlock_, &DeviceUnlock::message, this, [this](const QString& message) {
    messages_.append(message);
    for (const auto& cover : covers_)
      if (cover) cover->refresh();
    emit changed();
  });
  lock_.onChange([this] {
    for (const auto& cover : covers_)
      if (cover) cover->refresh();
    emit changed();
  });
}

LockGate::~LockGate() {
  // The lock is only referenced and its callback captures this gate, so it is taken back first; a
  // change of the lock during the rest of the destruction then no longer reaches the gate.
  lock_.onChange({});
  // The attempt under way ends before the gate goes.
  delete unlock_;
}

void LockGate::attach(QGuiApplication& application) {
  connect(&application, &QGuiApplication::applicationStateChanged, this,
          &LockGate::applicationStateChanged);
  // A filter on the application object sees the events of every object on its thread, which is how
  // windows opened later are noticed without registering themselves.
  application.installEventFilter(this);
  // Windows shown before the filter was in place have had their show event already, so they are
  // gone through once by hand.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (isCoverableWindow(window) && window->isVisible()) windowShown(window);
  lock_.returnToForeground();
}

LockCover* LockGate::coverOf(QWidget* window) {
  // Entries of destroyed windows are dropped first, which both keeps the list from growing and
  // lets the loop below use each pointer without a test.
  std::erase_if(covers_, [](const QPointer<LockCover>& cover) { return cover.isNull(); });
  for (const auto& cover : covers_)
    if (cover->parentWidget() == window) return cover;
  auto* cover = new LockCover(*this, window);
  covers_.emplace_back(cover);
  return cover;
}

void LockGate::applicationStateChanged(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive) {
    lock_.returnToForeground();
  } else {
    // Every state other than active counts as leaving, so merely losing the front to another
    // application is enough.
    lock_.moveToBackground();
  }
}

QFuture<void> LockGate::unlock(SecretBytes password) {
  auto held = std::make_shared<SecretBytes>(std::move(password));
  // When the lock refuses to begin, the caller gets a finished future and the messages of the
  // previous attempt stay; they are cleared only once a new attempt has really started.
  if (!lock_.beginUnlock(*authenticator_)) return QtFuture::makeReadyFuture();
  messages_.clear();
  emit changed();
  return deliverTo(this, unlock_->authenticate(authenticator_, std::move(*held)),
                   [this](DeviceAuthenticator::Outcome outcome) { lock_.finishUnlock(outcome); });
}

// Showing and hiding are only observed and passed on. Input is stopped by returning true, and only
// while the lock covers; at other times it goes through without a look at its receiver.
bool LockGate::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Show || type == QEvent::Hide) {
    if (auto* widget = qobject_cast<QWidget*>(watched); widget && isCoverableWindow(widget)) {
      if (type == QEvent::Show) {
        windowShown(widget);
      } else {
        windowHidden(widget);
      }
    } else if (widget && type == QEvent::Show && lock_.isCovering()) {
      contentShown(widget);
    }
    return false;
  }
  if (lock_.isCovering() && isLockGateInputEvent(type) && isUnderCover(watched, type)) return true;
  return false;
}

void LockGate::windowShown(QWidget* window) { coverOf(window)->refresh(); }

void LockGate::contentShown(QWidget* widget) {
  QWidget* window = widget->parentWidget();
  // Only a direct child of a window matters here: anything deeper disappears together with the
  // direct child that holds it.
  if (window == nullptr || !window->isWindow()) return;
  for (const auto& cover : covers_)
    if (cover && cover->parentWidget() == window) cover->coverLateContent(widget);
}

// Closing the last document window counts as going to the background. The window being hidden is
// left out by comparison because it may still be among the top-level widgets; a tool panel that
// stays open does not keep the application in front.
void LockGate::windowHidden(QWidget* window) {
  const auto windows = QApplication::topLevelWidgets();
  const bool anyLeft = std::any_of(windows.begin(), windows.end(), [window](const QWidget* other) {
    return other != window && isDocumentWindow(other);
  });
  if (!anyLeft) lock_.moveToBackground();
}

// Whether input for `receiver` would reach what a cover hides: any widget
// but the covers and what they hold, and every shortcut. Input for a window
// itself goes on to its widgets, where it is sorted.
bool LockGate::isUnderCover(QObject* receiver, QEvent::Type type) const {
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (!widget) return type == QEvent::Shortcut;
  // The walk up through the parents begins at the receiver itself, so the password field, which
  // sits inside a cover, gets its keys, while a text field of the window beside it does not.
  for (QWidget* at = widget; at; at = at->parentWidget())
    if (qobject_cast<LockCover*>(at)) return false;
  return true;
}

}  // namespace coffer
