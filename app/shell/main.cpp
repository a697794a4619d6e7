/*
 * Starts the application, or hands the request to an instance that is already running. The command
 * line is settled first, since it can end the process before any window system is needed; then a
 * name is claimed on the session bus, and only the holder goes on to build the app. The request of
 * this start is served after the app has started and before the event loop runs.
 */
#include <QApplication>
#include <QDBusConnection>
#include <QProcessEnvironment>
#include <QStringList>
#include <cstdio>
#include <variant>

#include "app/kit/theme.h"
#include "app/model/scan_request.h"
#include "app/shell/application_identity.h"
#include "app/shell/application_instance.h"
#include "app/shell/coffer_app.h"
#include "app/shell/coffer_window.h"
#include "app/shell/launch_request.h"
#include "platform/allocator_memory.h"
#include "platform/libsecret_store.h"

int main(int argc, char** argv) {
  using coffer::ApplicationInstance;
  using coffer::LaunchRequest;
  coffer::limitRetainedMemory();
  // The launcher's tokens are read before the application object takes
  // them out of the environment.
  QStringList arguments;
  // The program's own name at index 0 is passed along too, so the parser gets the arguments in
  // their usual layout.
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const auto parsed = LaunchRequest::parse(arguments, QProcessEnvironment::systemEnvironment());
  if (const auto* exit = std::get_if<LaunchRequest::Exit>(&parsed)) {
    // Text that goes with status 0 is a regular answer and goes to standard output; any other
    // status sends it to standard error.
    std::fputs(exit->text.toLocal8Bit().constData(), exit->status == 0 ? stdout : stderr);
    return exit->status;
  }
  const LaunchRequest& request = std::get<LaunchRequest>(parsed);

  QApplication application(argc, argv);
  coffer::ApplicationIdentity::apply(application);

  ApplicationInstance instance(coffer::ScanRequest::shared(), QDBusConnection::sessionBus());
  ApplicationInstance::Claim claim = instance.claim();
  // A taken name means another instance is there. If it accepts the request, this process is done;
  // if not, the name is claimed once more, and only a second refusal is reported as an error.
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
  coffer::kit::installKit();
  // Declared before `app`, so it is destroyed after it: the setup that `app` takes over was made
  // with this store.
  coffer::LibsecretStore secrets;
  auto setup = coffer::standardAppSetup(secrets);
  if (!setup) {
    std::fputs("Tallyfern needs a home folder to keep its data in.\n", stderr);
    return 1;
  }
  coffer::CofferApp app(std::move(*setup));
  // A later start brings the window in front forward, or opens one.
  QObject::connect(&instance, &ApplicationInstance::activationRequested, &app,
                   [&app](const QString& activationToken, const QString&) {
                     // Runs for requests that arrive later as well, when all main windows may have
                     // been closed while the process lives on; an empty list therefore opens a new
                     // one.
                     const auto windows = app.mainWindows();
                     if (windows.empty()) {
                       app.openMainWindow();
                     } else {
                       coffer::bringToFront(*windows.back(), activationToken);
                     }
                   });
  app.start(application);
  // This start's own request (a scan) is served once a window is there.
  instance.take(request);
  return application.exec();
}
