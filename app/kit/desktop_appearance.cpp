/*
 * Keeps one `DesktopAppearance` in step with the settings portal over D-Bus. `start()` subscribes
 * to changes and then sends three asynchronous reads; the answers and the change signals both end
 * in `take()`. That folds a single setting into the stored value through `withPortalSetting` and
 * emits `changed` only when the result differs.
 */
#include "app/kit/desktop_appearance.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <utility>

namespace coffer::kit {

namespace {

const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kInterfaceNamespace = QStringLiteral("org.gnome.desktop.interface");

}  // namespace

// Removes one wrapper per pass, either a QDBusVariant or a QDBusArgument still holding an
// undecoded variant. A plain value comes back as it is.
QVariant unwrapPortalValue(const QVariant& value) {
  QVariant current = value;
  // A value wrapped more than four deep stays wrapped, and the type checks in `withPortalSetting`
  // then ignore it.
  for (int depth = 0; depth < 4; ++depth) {
    if (current.metaType() == QMetaType::fromType<QDBusVariant>()) {
      current = qvariant_cast<QDBusVariant>(current).variant();
    } else if (current.metaType() == QMetaType::fromType<QDBusArgument>()) {
      const QDBusArgument argument = qvariant_cast<QDBusArgument>(current);
      if (argument.currentType() != QDBusArgument::VariantType) break;
      QDBusVariant inner;
      argument >> inner;
      current = inner.variant();
    } else {
      break;
    }
  }
  return current;
}

DesktopAppearance withPortalSetting(DesktopAppearance appearance, const QString& nameSpace,
                                    const QString& key, const QVariant& value) {
  const QVariant v = unwrapPortalValue(value);
  // The type is checked because QVariant would also convert, turning the text "1" into the number
  // 1.
  const bool isNumber =
      v.metaType() == QMetaType::fromType<uint>() || v.metaType() == QMetaType::fromType<int>();
  if (nameSpace == kAppearanceNamespace && key == QStringLiteral("color-scheme") && isNumber) {
    const uint scheme = v.toUInt();
    // Any other number clears an earlier preference instead of keeping it.
    appearance.colorScheme = scheme == 1   ? std::optional(ColorScheme::dark)
                             : scheme == 2 ? std::optional(ColorScheme::light)
                                           : std::nullopt;
  } else if (nameSpace == kAppearanceNamespace && key == QStringLiteral("contrast") && isNumber) {
    appearance.highContrast = v.toUInt() == 1;
  } else if (nameSpace == kInterfaceNamespace && key == QStringLiteral("enable-animations") &&
             v.metaType() == QMetaType::fromType<bool>()) {
    appearance.animationsEnabled = v.toBool();
  }
  return appearance;
}

DesktopAppearanceWatcher::DesktopAppearanceWatcher(QObject* parent, QString service)
    : QObject(parent), service_(std::move(service)) {
  qRegisterMetaType<QDBusVariant>();
}

void DesktopAppearanceWatcher::start() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Without a session bus the defaults stay and `isReading()` remains false.
  if (!bus.isConnected()) return;
  // Subscribing before reading means a change made while the reads are under way still arrives.
  // SLOT matches by text, so renaming the slot or changing its parameter types fails only at run
  // time.
  bus.connect(service_, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
              SLOT(settingChanged(QString, QString, QDBusVariant)));
  read(kAppearanceNamespace, QStringLiteral("color-scheme"));
  read(kAppearanceNamespace, QStringLiteral("contrast"));
  read(kInterfaceNamespace, QStringLiteral("enable-animations"));
}

void DesktopAppearanceWatcher::read(const QString& nameSpace, const QString& key) {
  QDBusMessage call = QDBusMessage::createMethodCall(service_, kPortalPath, kSettingsInterface,
                                                     QStringLiteral("Read"));
  call << nameSpace << key;
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
  ++reading_;
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, nameSpace, key](QDBusPendingCallWatcher* finished) {
            // Counted down on errors too, and before `take()`, so a listener to `changed` on the
            // last answer already finds `isReading()` false.
            --reading_;
            const QDBusPendingReply<QDBusVariant> reply = *finished;
            // No portal, or a setting it does not know: the default stays.
            if (!reply.isError()) take(nameSpace, key, QVariant::fromValue(reply.value()));
            finished->deleteLater();
          });
}

void DesktopAppearanceWatcher::settingChanged(const QString& nameSpace, const QString& key,
                                              const QDBusVariant& value) {
  take(nameSpace, key, QVariant::fromValue(value));
}

void DesktopAppearanceWatcher::take(const QString& nameSpace, const QString& key,
                                    const QVariant& value) {
  const DesktopAppearance next = withPortalSetting(appearance_, nameSpace, key, value);
  // Reads that only confirm the defaults emit nothing, so `changed` can't serve as a sign that
  // reading has finished.
  if (next == appearance_) return;
  // Stored before the signal, so a slot that calls `appearance()` gets the new value.
  appearance_ = next;
  emit changed(appearance_);
}

}  // namespace coffer::kit
