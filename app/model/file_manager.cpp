/*
 * Sends one asynchronous D-Bus call and falls back to opening the folder when the bus is not
 * connected or the call ends in an error.
 */
#include "app/model/file_manager.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QStringList>
#include <utility>

namespace coffer {

namespace {

QUrl urlOf(const std::filesystem::path& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

}  // namespace

void showInFileManager(QObject* context, const std::vector<std::filesystem::path>& files,
                       const std::filesystem::path& folder, const FileManagerPlace& place,
                       std::function<void(bool)> done) {
  // Holds copies of the opener and the folder, as the reply can come after the caller's references
  // have ended.
  const auto openFolder = [opener = place.openFolder, folder] {
    const QUrl url = urlOf(folder);
    return opener ? opener(url) : QDesktopServices::openUrl(url);
  };
  // On this path `done` runs before the function returns; otherwise it waits for the reply.
  if (!place.bus.isConnected()) {
    done(openFolder());
    return;
  }
  QStringList uris;
  for (const auto& file : files) uris.push_back(urlOf(file).toString(QUrl::FullyEncoded));
  QDBusMessage call = QDBusMessage::createMethodCall(
      place.service, QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << uris << QString();
  // `context` is both parent and receiver, so its end drops the pending answer.
  auto* watcher = new QDBusPendingCallWatcher(place.bus.asyncCall(call), context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                   [watcher, openFolder, done = std::move(done)] {
                     watcher->deleteLater();
                     // The folder is opened only after an error, as || stops at a shown result.
                     done(!watcher->isError() || openFolder());
                   });
}

}  // namespace coffer
