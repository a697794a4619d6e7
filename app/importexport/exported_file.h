// The files the app hands to a save panel: `ExportedFile`, one regular
// file's whole contents, with the content types it declares; and
// `OutgoingFile`, a file of the export and backup screen waiting for its
// save panel (the bytes, the content type and the name offered).
#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <span>

namespace coffer {

// The content types of exported files, as the save panel knows them.
enum class FileType { data, commaSeparatedText, json, plainText, spreadsheet };

// The MIME name of a type ("application/octet-stream", "text/csv", ...).
QString mimeName(FileType type);
// The suffix the save panel adds to a name typed without one; empty for
// generic data, which keeps the name as given.
QString defaultSuffix(FileType type);

struct ExportedFile {
  QByteArray data;

  // The types an exported file can be read and written as, in order:
  // generic data, comma-separated text, JSON, plain text, the spreadsheet.
  static std::span<const FileType> contentTypes();

  // The regular contents of the file at `path`; empty for a folder or a
  // file that cannot be read. Never fails.
  static ExportedFile read(const std::filesystem::path& path);

  // Writes `data` unchanged as one regular file at `path`, all or nothing
  // (a file already there is replaced only once the new one is whole).
  // False when it could not be written.
  bool write(const QString& path) const;

  friend bool operator==(const ExportedFile&, const ExportedFile&) = default;
};

struct OutgoingFile {
  ExportedFile document;
  FileType type = FileType::data;
  QString name;

  friend bool operator==(const OutgoingFile&, const OutgoingFile&) = default;
};

}  // namespace coffer
