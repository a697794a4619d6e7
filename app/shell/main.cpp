#include <QApplication>
#include <QDBusConnection>
#include <QProcessEnvironment>
#include <QStringList>
#include <cstdio>
#include <variant>

#include "app/model/scan_request.h"
#include "app/shell/application_identity.h"
#include "app/shell/application_instance.h"
#include "app/shell/launch_request.h"

int main(int argc, char** argv) {
  using coffer::ApplicationInstance;
  using coffer::LaunchRequest;
  // The launcher's tokens are read before the application object takes
  // them out of the environment.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const auto parsed = LaunchRequest::parse(arguments, QProcessEnvironment::systemEnvironment());
  if (const auto* exit = std::get_if<LaunchRequest::Exit>(&parsed)) {
    std::fputs(exit->text.toLocal8Bit().constData(), exit->status == 0 ? stdout : stderr);
    return exit->status;
  }
  const LaunchRequest& request = std::get<LaunchRequest>(parsed);

  QApplication application(argc, argv);
  coffer::ApplicationIdentity::apply(application);

  ApplicationInstance instance(coffer::ScanRequest::shared(), QDBusConnection::sessionBus());
  ApplicationInstance::Claim claim = instance.claim();
  if (claim == ApplicationInstance::Claim::taken) {
    if (ApplicationInstance::forward(QDBusConnection::sessionBus(),
                                     ApplicationInstance::Address::standard(), request)) {
      return 0;
    }
    // The instance that held the name may have just ended.
    claim = instance.claim();
    if (claim == ApplicationInstance::Claim::taken) {
      std::fputs("Tallyfern is already running but does not answer.\n", stderr);
      return 1;
    }
  }
  instance.take(request);
  std::fputs(
      "Tallyfern has no window yet: the ledger model is built and tested, the program comes "
      "later.\n",
      stdout);
  return 0;
}
