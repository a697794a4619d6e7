#pragma once

#include <QString>

class QCoreApplication;

namespace coffer {

// The names the desktop knows the program by: the application name in window
// titles and the desktop file that matches its windows.
struct ApplicationIdentity {
  static QString applicationName();
  static QString desktopFileName();
  // Where the running instance answers on the session bus
  // (org.freedesktop.Application): its well-known name and object path.
  static QString busName();
  static QString objectPath();
  // Sets both on the running application object.
  static void apply(QCoreApplication& application);
};

}  // namespace coffer
