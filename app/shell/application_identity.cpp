/*
 * Keeps the desktop's names for the program in agreement: the desktop file name is the bus name,
 * and the object path repeats it with slashes for dots.
 */
#include "app/shell/application_identity.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace coffer {

QString ApplicationIdentity::applicationName() { return QStringLiteral("Tallyfern"); }

QString ApplicationIdentity::desktopFileName() { return busName(); }

QString ApplicationIdentity::busName() { return QStringLiteral("com.mireval.Tallyfern"); }

QString ApplicationIdentity::objectPath() { return QStringLiteral("/com/mireval/Tallyfern"); }

void ApplicationIdentity::apply(QCoreApplication& application) {
  application.setApplicationName(applicationName());
  application.setOrganizationName(QString());
  // A plain QCoreApplication has no windows to match, so it gets no desktop file name.
  if (qobject_cast<QGuiApplication*>(&application) != nullptr) {
    QGuiApplication::setDesktopFileName(desktopFileName());
  }
}

}  // namespace coffer
