// Another app's file read for the app model (coffer_store_app_import.cpp):
// its text handed to a reader. The reader's ImportErrors are the file's and
// say why it gives nothing; any other failure (out of memory, a fault of
// ours) is not the file's, and gives the sentence of an unexpected failure,
// its type logged.
#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "services/importexport/import_records.h"

namespace coffer::app_file_reading {

// The reader's value, the ImportError that stands for why the file gives
// none, or the sentence of a failure that is not the file's.
template <class T>
using FileReading = std::variant<T, ImportError, std::string>;

// The file's bytes as text: UTF-8, else windows-1252; none when unreadable.
std::optional<std::string> fileText(const std::filesystem::path& file);

// Logs the failure's type (never its text) and gives its sentence.
std::string unexpectedFailure(const std::exception_ptr& error);

template <class T, class Reader>
FileReading<T> readFile(const std::filesystem::path& file, Reader reader) {
  try {
    std::optional<std::string> text = fileText(file);
    if (!text) return ImportError(ImportError::UnreadableEncoding{});
    return reader(*text);
  } catch (const ImportError& e) {
    return e;
  } catch (...) {
    return unexpectedFailure(std::current_exception());
  }
}

}  // namespace coffer::app_file_reading
