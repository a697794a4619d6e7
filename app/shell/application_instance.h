// One running program per session. The first instance takes the
// application's name on the session bus and answers
// org.freedesktop.Application there; a later start hands its request to
// that instance and ends: ActivateAction("scan-receipt") for the desktop
// file's "Scan receipt" action (--scan-receipt), Activate otherwise.
//
// What arrives on the bus is outside input: only a caller of this user is
// heard, only the actions the program has are taken (others are dropped
// with a debug line), and the launcher's tokens are checked before they are
// used.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <chrono>

#include "app/shell/launch_request.h"

class QWidget;

namespace coffer {

class ScanRequest;

class ApplicationInstance : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

 public:
  static constexpr const char* kInterface = "org.freedesktop.Application";
  static constexpr const char* kScanReceiptAction = "scan-receipt";
  static constexpr const char* kLogCategory = "shell";
  static constexpr std::chrono::milliseconds kForwardTimeout{10000};
  // Open takes at most this many addresses, each at most kLongestAddress.
  static constexpr qsizetype kLongestOpenList = 4;

  // Where the instance answers; ApplicationIdentity's names unless a test
  // gives its own.
  struct Address {
    QString service;
    QString path;
    static Address standard();
  };

  enum class Claim {
    // This instance holds the name and answers.
    owned,
    // Another instance holds it.
    taken,
    // There is no session bus: this instance runs alone.
    noBus,
  };

  // Requests from the bus raise `scanRequest`.
  ApplicationInstance(ScanRequest& scanRequest, QDBusConnection bus,
                      Address address = Address::standard(), QObject* parent = nullptr);
  // Gives the name and the object back.
  ~ApplicationInstance() override;

  // Answers at the object path, then takes the name; taken leaves nothing
  // behind.
  Claim claim();
  // This start's own request, when it is the first instance: a scan raises
  // the flag.
  void take(const LaunchRequest& request);

  // Hands the request to the instance that holds the name; whether it
  // answered. Blocks until it does or the timeout passes.
  static bool forward(QDBusConnection bus, const Address& address, const LaunchRequest& request,
                      std::chrono::milliseconds timeout = kForwardTimeout);

 public slots:
  // org.freedesktop.Application.
  Q_SCRIPTABLE void Activate(const QVariantMap& platformData);
  // The program opens no files: the window comes to the front, a bank's
  // "tallyfern:" answer goes to BankReturns, other addresses are dropped.
  Q_SCRIPTABLE void Open(const QStringList& uris, const QVariantMap& platformData);
  Q_SCRIPTABLE void ActivateAction(const QString& actionName, const QVariantList& parameter,
                                   const QVariantMap& platformData);

 signals:
  // The window should come to the front, with the launcher's tokens
  // (checked; empty when none came).
  void activationRequested(const QString& activationToken, const QString& startupID);

 private:
  // A call over the bus from another user, which is not heard.
  bool isForeignCall();
  void activate(const QVariantMap& platformData);

  ScanRequest& scanRequest_;
  QDBusConnection bus_;
  Address address_;
  bool exported_ = false;
  bool owned_ = false;
};

// Brings the window to the front as far as the desktop lets it: shown,
// not minimised, raised and asked for the focus; a Wayland activation token
// is handed to the platform for that request.
void bringToFront(QWidget& window, const QString& activationToken);

}  // namespace coffer
