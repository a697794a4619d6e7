// The authentication of an unlock on a worker of its own: PAM may take a
// couple of seconds, and a failure takes about two. One attempt at a time
// runs; the messages of the authentication stack come back as a signal on
// the thread the object lives on. Its deletion waits for the attempt under
// way.
#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <memory>

#include "platform/device_authenticator.h"
#include "platform/secret_bytes.h"

namespace coffer {

class DeviceUnlock : public QObject {
  Q_OBJECT

 public:
  explicit DeviceUnlock(QObject* parent = nullptr);
  ~DeviceUnlock() override;

  // One authentication with `password`, wiped when it ends; its outcome.
  QFuture<DeviceAuthenticator::Outcome> authenticate(
      std::shared_ptr<DeviceAuthenticator> authenticator, SecretBytes password);

 signals:
  // A message of the authentication stack during an attempt.
  void message(QString text);

 private:
  QThreadPool pool_;
};

}  // namespace coffer
