/*
 * Maps file types to the MIME names and suffixes a save panel needs, and reads or writes a file's
 * whole contents. Failures come back as an empty file or false.
 */
#include "app/importexport/exported_file.h"

#include <QFile>
#include <QSaveFile>
#include <array>
#include <system_error>

namespace coffer {

namespace {

constexpr std::array kContentTypes = {FileType::data, FileType::commaSeparatedText, FileType::json,
                                      FileType::plainText, FileType::spreadsheet};

}  // namespace

QString mimeName(FileType type) {
  switch (type) {
    case FileType::data:
      return QStringLiteral("application/octet-stream");
    case FileType::commaSeparatedText:
      return QStringLiteral("text/csv");
    case FileType::json:
      return QStringLiteral("application/json");
    case FileType::plainText:
      return QStringLiteral("text/plain");
    case FileType::spreadsheet:
      return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
  }
  // Reached only by a value outside the enumeration, which is treated as generic data.
  return QStringLiteral("application/octet-stream");
}

QString defaultSuffix(FileType type) {
  switch (type) {
    case FileType::data:
      return {};
    case FileType::commaSeparatedText:
      return QStringLiteral("csv");
    case FileType::json:
      return QStringLiteral("json");
    case FileType::plainText:
      return QStringLiteral("txt");
    case FileType::spreadsheet:
      return QStringLiteral("xlsx");
  }
  return {};
}

// The span points into a constant with static storage, so it stays valid for the whole run.
std::span<const FileType> ExportedFile::contentTypes() { return kContentTypes; }

ExportedFile ExportedFile::read(const std::filesystem::path& path) {
  std::error_code error;
  // The error_code overload reports problems without throwing.
  if (!std::filesystem::is_regular_file(path, error)) return {};
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::ReadOnly)) return {};
  ExportedFile read{file.readAll()};
  // readAll can return part of a file before failing, so the error is checked afterwards and
  // partial bytes are dropped.
  if (file.error() != QFileDevice::NoError) return {};
  return read;
}

bool ExportedFile::write(const QString& path) const {
  // QSaveFile writes to a temporary file and puts it in place on commit.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(data) != data.size()) {
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) return false;
  // What the user takes out is theirs alone to read.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return true;
}

}  // namespace coffer
