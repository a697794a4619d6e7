/*
 * Opens file dialogs in a folder remembered per kind and shortens paths for display. A panel reads
 * its starting folder from the shared map when made, and writes back to it when a file is
 * selected, so the next panel of that kind starts there.
 */
#include "app/kit/file_panel.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <map>

namespace coffer::kit {

namespace {

std::map<FileFolder, QString>& rememberedFolders() {
  static std::map<FileFolder, QString> folders;
  return folders;
}

// Closes the completion list of a panel's name field with the panel: left
// up over the window below, it would take that window's next click.
class PanelPopupCloser final : public QObject {
 public:
  explicit PanelPopupCloser(QFileDialog* panel) : QObject(panel) {
    panel->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) {
      // The search covers all descendants, so completers nested inside the dialog's own widgets
      // are found too.
      for (QCompleter* completer : watched->findChildren<QCompleter*>()) {
        if (completer->popup() != nullptr) completer->popup()->hide();
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

QString startingFolder(FileFolder folder) {
  const auto& folders = rememberedFolders();
  if (const auto found = folders.find(folder); found != folders.end()) {
    // Checked at each opening, since the folder may have been deleted or unmounted since. The
    // entry stays, so it serves again if the folder comes back.
    if (QFileInfo(found->second).isDir()) return found->second;
  }
  return QDir::homePath();
}

void rememberFolder(FileFolder folder, const QString& chosen) {
  if (chosen.isEmpty()) return;
  const QFileInfo info(chosen);
  // Choosing /data/in/a.csv remembers /data/in, while choosing the folder /data/in remembers that
  // folder itself.
  rememberedFolders()[folder] = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

void forgetFolders() { rememberedFolders().clear(); }

QFileDialog* filePanel(QWidget* parent, const QString& title, FileFolder folder) {
  auto* panel = new QFileDialog(parent, title, startingFolder(folder));
  // The panel owns the closer, which is deleted with it.
  new PanelPopupCloser(panel);
  QObject::connect(panel, &QFileDialog::fileSelected, panel,
                   [folder](const QString& chosen) { rememberFolder(folder, chosen); });
  return panel;
}

QString shownPath(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  const QString home = QDir::homePath();
  if (absolute == home) return QStringLiteral("~");
  // The slash keeps a sibling from matching: with home /home/ann, the path /home/anna/x is not
  // shortened.
  if (absolute.startsWith(home + QLatin1Char('/')))
    return QStringLiteral("~") + absolute.mid(home.size());
  return QDir::toNativeSeparators(absolute);
}

}  // namespace coffer::kit
