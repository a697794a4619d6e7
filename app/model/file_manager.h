// Shows files in the desktop's file manager: the files selected through the
// file manager's D-Bus interface, or, where no file manager answers there,
// their folder opened as the desktop opens folders.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <vector>

namespace coffer {

struct FileManagerPlace {
  QDBusConnection bus = QDBusConnection::sessionBus();
  QString service = QStringLiteral("org.freedesktop.FileManager1");
  // True once the folder is opened; QDesktopServices::openUrl when empty.
  std::function<bool(const QUrl&)> openFolder;
};

// Asks for `files` (all in `folder`) to be shown; `done` hears, on
// `context`'s thread, whether they were shown either way. Nothing is heard
// once `context` is gone.
void showInFileManager(QObject* context, const std::vector<std::filesystem::path>& files,
                       const std::filesystem::path& folder, const FileManagerPlace& place,
                       std::function<void(bool)> done);

}  // namespace coffer
