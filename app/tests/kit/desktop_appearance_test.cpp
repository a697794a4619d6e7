#include "app/kit/desktop_appearance.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QSignalSpy>

#include "app/tests/support/waiting.h"

namespace desktop_appearance_test {
namespace {

using namespace coffer::kit;

// A settings portal on the session bus that answers as the real one does:
// every value a variant inside a variant.
class FakeSettingsPortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  QVariantMap values;

 public slots:
  QDBusVariant Read(const QString& nameSpace, const QString& key) {
    const QString name = nameSpace + QLatin1Char(' ') + key;
    if (!values.contains(name)) {
      // Unknown settings answer an error, as the portal does.
      sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                     QStringLiteral("not found"));
      return {};
    }
    return QDBusVariant(QVariant::fromValue(QDBusVariant(values.value(name))));
  }

 signals:
  void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);
};

QString ownPortalName() {
  return QStringLiteral("org.freedesktop.portal.Desktop.test%1")
      .arg(QCoreApplication::applicationPid());
}

TEST(DesktopAppearanceTest, ReadsThePortalAtStartAndFollowsItsChanges) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) GTEST_SKIP() << "no session bus (run through scripts/with-keyring)";
  FakeSettingsPortal portal;
  portal.values.insert(QStringLiteral("org.freedesktop.appearance color-scheme"), 1u);
  portal.values.insert(QStringLiteral("org.gnome.desktop.interface enable-animations"), false);
  // A bus name of this process's own: other tests run beside it on one bus.
  const QString service = ownPortalName();
  const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
  ASSERT_TRUE(bus.registerService(service));
  ASSERT_TRUE(bus.registerObject(
      path, &portal, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));

  DesktopAppearanceWatcher watcher(nullptr, service);
  QSignalSpy changes(&watcher, &DesktopAppearanceWatcher::changed);
  watcher.start();
  // The answers arrive asynchronously: the scheme, then the animations.
  EXPECT_TRUE(coffer::testing::spinUntil([&] { return !watcher.isReading(); }));
  EXPECT_EQ(watcher.appearance(), (DesktopAppearance{ColorScheme::dark, false, false}));

  // A change the portal announces arrives once; a repeat of it changes nothing.
  const int before = static_cast<int>(changes.count());
  emit portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                             QStringLiteral("color-scheme"), QDBusVariant(QVariant(2u)));
  ASSERT_TRUE(changes.wait(coffer::testing::kPatienceMilliseconds));
  EXPECT_EQ(watcher.appearance().colorScheme, ColorScheme::light);
  emit portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                             QStringLiteral("color-scheme"), QDBusVariant(QVariant(2u)));
  // A different one after it arrives after it: the repeat added nothing.
  emit portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                             QStringLiteral("color-scheme"), QDBusVariant(QVariant(1u)));
  ASSERT_TRUE(changes.wait(coffer::testing::kPatienceMilliseconds));
  EXPECT_EQ(watcher.appearance().colorScheme, ColorScheme::dark);
  EXPECT_EQ(changes.count(), before + 2);

  bus.unregisterObject(path);
  bus.unregisterService(service);
}

TEST(DesktopAppearanceTest, WithoutAPortalTheDesktopHasNoPreference) {
  // A portal name nobody owns.
  DesktopAppearanceWatcher watcher(nullptr, ownPortalName());
  QSignalSpy changes(&watcher, &DesktopAppearanceWatcher::changed);
  watcher.start();
  EXPECT_TRUE(coffer::testing::spinUntil([&] { return !watcher.isReading(); }));
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(watcher.appearance(), DesktopAppearance{});
  EXPECT_EQ(resolveLook({}, watcher.appearance()).appearance.scheme, ColorScheme::light);
}

}  // namespace
}  // namespace desktop_appearance_test

#include "desktop_appearance_test.moc"
