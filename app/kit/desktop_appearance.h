// Reads the desktop's colour scheme, contrast and animation setting from the
// settings portal (org.freedesktop.portal.Settings) asynchronously and
// follows its SettingChanged signal. Without a portal the desktop has no
// preference: light, standard contrast, animations on.
#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariant>

#include "app/kit/theme.h"

namespace coffer::kit {

// The portal's values, unwrapped however many variants they arrive in:
// color-scheme 1 prefers dark, 2 light, anything else none; contrast 1 is
// high; enable-animations is a Boolean. A value of another kind changes nothing.
QVariant unwrapPortalValue(const QVariant& value);
DesktopAppearance withPortalSetting(DesktopAppearance appearance, const QString& nameSpace,
                                    const QString& key, const QVariant& value);

class DesktopAppearanceWatcher : public QObject {
  Q_OBJECT

 public:
  // `service` is the portal's bus name (tests name a portal of their own).
  explicit DesktopAppearanceWatcher(
      QObject* parent = nullptr,
      QString service = QStringLiteral("org.freedesktop.portal.Desktop"));

  // Asks the session bus for the three settings and listens for changes.
  void start();
  const DesktopAppearance& appearance() const noexcept { return appearance_; }
  // Answers to the reads start() asked for are still awaited.
  bool isReading() const noexcept { return reading_ > 0; }

 signals:
  void changed(const coffer::kit::DesktopAppearance& appearance);

 private slots:
  void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

 private:
  void read(const QString& nameSpace, const QString& key);
  void take(const QString& nameSpace, const QString& key, const QVariant& value);

  QString service_;
  DesktopAppearance appearance_;
  int reading_ = 0;
};

}  // namespace coffer::kit
