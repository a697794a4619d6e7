// Qt's own texts (a line edit's context menu, a dialog's standard buttons,
// the calendar's month names in its header) in the interface language:
// Qt's catalogue of the language from Qt's translations folder, installed
// on the application. English needs none: Qt's texts are English.
#pragma once

#include <QString>
#include <memory>

class QTranslator;

namespace coffer::kit {

class QtTranslations {
 public:
  static constexpr const char* kLogCategory = "kit";

  QtTranslations();
  ~QtTranslations();
  QtTranslations(const QtTranslations&) = delete;
  QtTranslations& operator=(const QtTranslations&) = delete;

  // Installs the catalogue of the published interface language in place of
  // the one installed before (none for English); false, logged, when the
  // language's catalogue cannot be read: Qt's texts then stay English.
  bool follow();

  // The language code whose catalogue is installed: "es", or empty.
  const QString& installed() const noexcept { return installed_; }

  // The file of Qt's catalogue for a language code, in Qt's translations
  // folder; it may not exist.
  static QString catalogueFile(const QString& languageCode);

 private:
  std::unique_ptr<QTranslator> translator_;
  QString installed_;
};

}  // namespace coffer::kit
