// The one place where the app lock meets the windows: it feeds the lock the
// application's comings and goings (leaving the front, coming back, closing
// the last window), covers every top-level window and dialog with a
// LockCover, keeps input away from what lies under a cover, and runs the
// authentication on a worker thread, its answer taken on this thread.
#pragma once

#include <QEvent>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/device_authenticator.h"
#include "platform/secret_bytes.h"
#include "services/settings/app_lock.h"

class QGuiApplication;
class QWidget;

namespace coffer {

class DeviceUnlock;
class LockCover;

class LockGate : public QObject {
  Q_OBJECT

 public:
  LockGate(AppLock& lock, std::shared_ptr<DeviceAuthenticator> authenticator,
           QObject* parent = nullptr);
  ~LockGate() override;

  AppLock& lock() noexcept { return lock_; }

  // Follows the application's state and covers every top-level window
  // shown from now on, and those already shown; the content coming on
  // screen counts as a return to the front.
  void attach(QGuiApplication& application);
  // The cover of a window; made when it has none.
  LockCover* coverOf(QWidget* window);

  // One authentication with this password; the buffer is wiped when it
  // ends. Nothing happens when the lock is off, unlocked or already
  // authenticating.
  QFuture<void> unlock(SecretBytes password);
  // The messages of the authentication stack during the last attempt.
  const QStringList& messages() const noexcept { return messages_; }

  // The application's state as the desktop reports it.
  void applicationStateChanged(Qt::ApplicationState state);

 signals:
  // The lock's state, its cover or the messages changed.
  void changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void windowShown(QWidget* window);
  void windowHidden(QWidget* window);
  // A widget of a covered window that came on screen under the cover.
  void contentShown(QWidget* widget);
  bool isUnderCover(QObject* receiver, QEvent::Type type) const;

  AppLock& lock_;
  std::shared_ptr<DeviceAuthenticator> authenticator_;
  QStringList messages_;
  // A child, deleted first by the destructor.
  DeviceUnlock* unlock_;
  std::vector<QPointer<LockCover>> covers_;
};

}  // namespace coffer
