/*
 * Lets one instance hold the program's name on the session bus and lets other starts talk to it.
 * claim() exports the object and takes the name; the static forward() is the other side and sends
 * a request as one of the three calls that the slots here answer. Each slot first turns away
 * callers of another user, and an accepted call ends in activate(), which emits the checked
 * tokens. exported_ and owned_ record what the destructor has to give back.
 */
#include "app/shell/application_instance.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QGuiApplication>
#include <QWidget>
#include <string>

#include "app/model/bank_returns.h"
#include "app/model/scan_request.h"
#include "app/shell/application_identity.h"
#include "platform/system_log.h"

namespace coffer {

namespace {

void logInstanceDebug(const char* message) {
  SystemLog::write(SystemLog::Level::debug, ApplicationInstance::kLogCategory, message);
}

// The checked token under `key`, with a debug line when one came and was
// refused.
QString checkedToken(const QVariantMap& platformData, const char* key) {
  const QVariant value = platformData.value(QLatin1String(key));
  const QString token = activationToken(value);
  if (token.isEmpty() && value.isValid()) logInstanceDebug("activation token dropped");
  return token;
}

}  // namespace

ApplicationInstance::Address ApplicationInstance::Address::standard() {
  return {ApplicationIdentity::busName(), ApplicationIdentity::objectPath()};
}

ApplicationInstance::ApplicationInstance(ScanRequest& scanRequest, QDBusConnection bus,
                                         Address address, QObject* parent)
    : QObject(parent),
      scanRequest_(scanRequest),
      bus_(std::move(bus)),
      address_(std::move(address)) {}

ApplicationInstance::~ApplicationInstance() {
  // The name goes before the object, the reverse of claim(), so nobody finds the name with no
  // object behind it.
  if (owned_ && bus_.interface() != nullptr) bus_.interface()->unregisterService(address_.service);
  if (exported_) bus_.unregisterObject(address_.path);
}

ApplicationInstance::Claim ApplicationInstance::claim() {
  if (owned_) return Claim::owned;
  if (!bus_.isConnected() || bus_.interface() == nullptr) return Claim::noBus;
  // Answering first: a start that finds the name finds the interface too.
  if (!exported_) {
    exported_ = bus_.registerObject(address_.path, this, QDBusConnection::ExportScriptableSlots);
    if (!exported_) {
      SystemLog::write(SystemLog::Level::error, kLogCategory, "application interface not exported");
      return Claim::noBus;
    }
  }
  // Without queueing, a name held elsewhere is reported at once and does not pass to this instance
  // later. Without replacement, a later start cannot take the name from this one.
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
      bus_.interface()->registerService(address_.service,
                                        QDBusConnectionInterface::DontQueueService,
                                        QDBusConnectionInterface::DontAllowReplacement);
  if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
    owned_ = true;
    return Claim::owned;
  }
  // The name was not gained, so the object is withdrawn too. exported_ has to follow, or a later
  // claim() would skip the export and take the name with nothing to answer.
  bus_.unregisterObject(address_.path);
  exported_ = false;
  if (!reply.isValid()) {
    SystemLog::write(SystemLog::Level::error, kLogCategory,
                     ("application name not taken: " + reply.error().name().toStdString()).c_str());
    return Claim::noBus;
  }
  return Claim::taken;
}

void ApplicationInstance::take(const LaunchRequest& request) {
  if (request.scanReceipt) ScanReceiptIntent::perform(scanRequest_);
  if (!request.bankAnswer.isEmpty())
    BankReturns::instance().deliver(QUrl(request.bankAnswer, QUrl::StrictMode));
}

bool ApplicationInstance::forward(QDBusConnection bus, const Address& address,
                                  const LaunchRequest& request, std::chrono::milliseconds timeout) {
  if (!bus.isConnected()) return false;
  QDBusMessage call;
  // One call carries one request: a bank's answer comes first, then a scan, then a plain
  // activation.
  if (!request.bankAnswer.isEmpty()) {
    call = QDBusMessage::createMethodCall(address.service, address.path, QLatin1String(kInterface),
                                          QStringLiteral("Open"));
    call << QStringList{request.bankAnswer} << QVariant::fromValue(request.platformData);
  } else if (request.scanReceipt) {
    call = QDBusMessage::createMethodCall(address.service, address.path, QLatin1String(kInterface),
                                          QStringLiteral("ActivateAction"));
    // The empty list stands for the action's parameter; ActivateAction drops a call whose list
    // holds anything.
    call << QString::fromLatin1(kScanReceiptAction) << QVariant::fromValue(QVariantList())
         << QVariant::fromValue(request.platformData);
  } else {
    call = QDBusMessage::createMethodCall(address.service, address.path, QLatin1String(kInterface),
                                          QStringLiteral("Activate"));
    call << QVariant::fromValue(request.platformData);
  }
  // QDBus::Block waits without running the event loop, so this thread handles nothing else until
  // the reply or the timeout. An error reply is logged and gives false.
  const QDBusMessage reply = bus.call(call, QDBus::Block, static_cast<int>(timeout.count()));
  if (reply.type() == QDBusMessage::ReplyMessage) return true;
  const std::string line = "running instance did not answer: " + reply.errorName().toStdString();
  SystemLog::write(SystemLog::Level::error, kLogCategory, line);
  return false;
}

bool ApplicationInstance::isForeignCall() {
  // A slot called directly inside this process has no bus message behind it and is not foreign.
  if (!calledFromDBus()) return false;
  QDBusConnectionInterface* daemon = connection().interface();
  // The user id comes from the bus daemon and not from the caller's own words. An error in place
  // of an id counts as another user.
  const QDBusReply<uint> uid =
      daemon != nullptr ? daemon->serviceUid(message().service()) : QDBusReply<uint>();
  if (uid.isValid() && uid.value() == ::getuid()) return false;
  logInstanceDebug("call from another user refused");
  // The refusal is answered here, so a slot that gets true only has to return.
  sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Not this user's instance."));
  return true;
}

void ApplicationInstance::activate(const QVariantMap& platformData) {
  emit activationRequested(checkedToken(platformData, LaunchRequest::kActivationTokenKey),
                           checkedToken(platformData, LaunchRequest::kStartupIDKey));
}

void ApplicationInstance::Activate(const QVariantMap& platformData) {
  if (isForeignCall()) return;
  activate(platformData);
}

void ApplicationInstance::Open(const QStringList& uris, const QVariantMap& platformData) {
  if (isForeignCall()) return;
  // A bank's answer comes as a "tallyfern:" address; files are not opened.
  bool ignored = false;
  for (qsizetype i = 0; i < uris.size(); ++i) {
    const QString& uri = uris[i];
    // The index is tested first, and a QUrl is made only of a usable address. With six addresses,
    // indexes 0 to 3 may be delivered while 4 and 5 only set the ignored mark; one bad address
    // does not stop the others.
    const bool usable = i < kLongestOpenList && uri.size() <= kLongestAddress;
    if (!usable || !BankReturns::instance().deliver(QUrl(uri, QUrl::StrictMode))) ignored = true;
  }
  if (ignored) logInstanceDebug("files to open ignored");
  // The window is asked forward even when every address was dropped.
  activate(platformData);
}

void ApplicationInstance::ActivateAction(const QString& actionName, const QVariantList& parameter,
                                         const QVariantMap& platformData) {
  if (isForeignCall()) return;
  // Unlike Open, a call refused here or for its parameter does not bring the window forward.
  if (actionName != QLatin1String(kScanReceiptAction)) {
    logInstanceDebug("unknown application action ignored");
    return;
  }
  if (!parameter.isEmpty()) {
    logInstanceDebug("application action with a parameter ignored");
    return;
  }
  // The scan is requested before the activation signal goes out.
  ScanReceiptIntent::perform(scanRequest_);
  activate(platformData);
}

void bringToFront(QWidget& window, const QString& token) {
  const QString checked = activationToken(token);
  // Qt's Wayland shell takes the token of the next activation from the
  // environment and clears it there.
  if (!checked.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    qputenv("XDG_ACTIVATION_TOKEN", checked.toLatin1());
  }
  // Only the minimised bit is cleared, so a maximised window comes back maximised.
  window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace coffer
