// Where the bank's answer to an authorisation arrives: the browser opens a
// "tallyfern:" address, the desktop hands it to the running program over
// the session bus, and the shell passes it here. The connect sheet that
// waits for an answer listens; an address of another scheme is dropped.
#pragma once

#include <QObject>
#include <QUrl>

namespace coffer {

class BankReturns : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kScheme = "tallyfern";

  // The program's one hub, on the user-interface thread.
  static BankReturns& instance();

  // Announces `address` when its scheme is kScheme; whether it was one.
  bool deliver(const QUrl& address);

 signals:
  void returned(const QUrl& address);

 private:
  using QObject::QObject;
};

}  // namespace coffer
