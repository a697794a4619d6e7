// The program's file panels: each opens in the folder where the last panel
// of its kind ended (a file's folder, or the folder chosen), else in the
// user's home folder, never in the folder the program was started from. The
// folders are kept for the run of the program, one per kind, on the
// user-interface thread.
#pragma once

#include <QFileDialog>
#include <QString>

namespace coffer::kit {

enum class FileFolder {
  // Statements, other apps' exports, price sheets.
  imports,
  // Receipt pictures and documents.
  papers,
  // What the program saves: exports, workbooks, tax files, portable copies.
  exports,
  // Backups and portable copies opened to restore.
  copies,
};

// The folder a panel of `folder` opens in: the remembered one while it
// still exists, else the home folder.
QString startingFolder(FileFolder folder);
// Remembers the folder of `chosen` (a file, or a folder itself) for `folder`.
void rememberFolder(FileFolder folder, const QString& chosen);
// Forgets every remembered folder (for tests).
void forgetFolders();

// A panel over `parent` titled `title`, opening in startingFolder(folder)
// and remembering where it ends; the completion list of its name field
// goes when it does.
QFileDialog* filePanel(QWidget* parent, const QString& title, FileFolder folder);

// A saved file's place as the status lines say it: the path, with the
// home folder written "~".
QString shownPath(const QString& path);

}  // namespace coffer::kit
