#include "app/kit/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "platform/system_log.h"

namespace coffer::kit {

namespace {

// Qt's widgets, dialogs and standard buttons; the other modules of Qt the
// program uses show no text of their own.
constexpr const char* kCatalogue = "qtbase";

// The language whose texts the interface shows: Spanish or English, as the
// interface catalogue reads it.
QString interfaceCatalogueCode() {
  return catalogueForLanguage(publishedLanguage(), systemLocale()) == TextCatalogue::spanish
             ? QStringLiteral("es")
             : QString();
}

}  // namespace

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations() {
  if (translator_) QCoreApplication::removeTranslator(translator_.get());
}

QString QtTranslations::catalogueFile(const QString& languageCode) {
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
         QStringLiteral("/%1_%2.qm").arg(QLatin1String(kCatalogue), languageCode);
}

bool QtTranslations::follow() {
  const QString code = interfaceCatalogueCode();
  if (code == installed_) return true;
  if (translator_) {
    QCoreApplication::removeTranslator(translator_.get());
    translator_.reset();
    installed_.clear();
  }
  if (code.isEmpty()) return true;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(catalogueFile(code))) {
    SystemLog::write(SystemLog::Level::error, kLogCategory,
                     "Qt's translations of the interface language could not be read");
    return false;
  }
  QCoreApplication::installTranslator(translator.get());
  translator_ = std::move(translator);
  installed_ = code;
  return true;
}

}  // namespace coffer::kit
