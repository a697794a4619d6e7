#include "app/kit/file_panel.h"

#include <QDir>
#include <QFileInfo>
#include <map>

namespace coffer::kit {

namespace {

std::map<FileFolder, QString>& rememberedFolders() {
  static std::map<FileFolder, QString> folders;
  return folders;
}

}  // namespace

QString startingFolder(FileFolder folder) {
  const auto& folders = rememberedFolders();
  if (const auto found = folders.find(folder); found != folders.end()) {
    if (QFileInfo(found->second).isDir()) return found->second;
  }
  return QDir::homePath();
}

void rememberFolder(FileFolder folder, const QString& chosen) {
  if (chosen.isEmpty()) return;
  const QFileInfo info(chosen);
  rememberedFolders()[folder] = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

void forgetFolders() { rememberedFolders().clear(); }

QFileDialog* filePanel(QWidget* parent, const QString& title, FileFolder folder) {
  auto* panel = new QFileDialog(parent, title, startingFolder(folder));
  QObject::connect(panel, &QFileDialog::fileSelected, panel,
                   [folder](const QString& chosen) { rememberFolder(folder, chosen); });
  return panel;
}

QString shownPath(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  const QString home = QDir::homePath();
  if (absolute == home) return QStringLiteral("~");
  if (absolute.startsWith(home + QLatin1Char('/')))
    return QStringLiteral("~") + absolute.mid(home.size());
  return QDir::toNativeSeparators(absolute);
}

}  // namespace coffer::kit
