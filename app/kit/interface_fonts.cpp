/*
 * Loads the bundled typefaces into Qt's font database and builds fonts from their family names.
 * The two registering functions keep their result in a local static, so the files are tried once
 * and a failure is not retried. interfaceFont registers its faces on the way; serifDisplayFont
 * just names its family, so registerSerifDisplayFace has to run first for the bundled face to be
 * found.
 */
#include "app/kit/interface_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/system_log.h"

namespace coffer::kit {

namespace {

QFont sizedFont(const QString& family, double size, QFont::Weight weight) {
  QFont font(family);
  // Rounded to whole pixels and kept at 1 or more, since Qt rejects a pixel size of zero: 12.5
  // gives 13 and 0.3 gives 1.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
  font.setWeight(weight);
  font.setStyleStrategy(QFont::PreferAntialias);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(true);
  return font;
}

}  // namespace

QString interfaceFamily() { return QStringLiteral("Noto Sans"); }

QString serifDisplayFamily() { return QStringLiteral("Noto Serif Display"); }

bool registerFontFile(const QString& path, const QString& family) {
  if (!QFile::exists(path)) return false;
  const int id = QFontDatabase::addApplicationFont(path);
  // A file that loads under another family name counts as a failure, because QFont would then
  // quietly pick a substitute.
  if (id >= 0) return QFontDatabase::applicationFontFamilies(id).contains(family);
  return QFontDatabase::hasFamily(family);
}

bool registerInterfaceFonts() {
  static const bool available = [] {
    static constexpr std::array<const char*, 4> kFaces = {"Regular", "Medium", "SemiBold", "Bold"};
    bool all = true;
    for (const char* face : kFaces) {
      const QString path = QStringLiteral(":/kit/fonts/NotoSans-%1.ttf").arg(QLatin1String(face));
      if (!registerFontFile(path, interfaceFamily())) {
        // The loop goes on after a failure, so the remaining faces are still registered and each
        // failing one is logged.
        all = false;
        SystemLog::write(
            SystemLog::Level::error, "design",
            std::string("Noto Sans ") + face +
                " could not be registered; the interface falls back to the system face");
      }
    }
    return all;
  }();
  return available;
}

bool registerSerifDisplayFace() {
  static const bool available = [] {
    const QString path = QStringLiteral(":/kit/fonts/NotoSerifDisplay-Medium.ttf");
    if (!QFile::exists(path)) {
      SystemLog::write(SystemLog::Level::error, "design",
                       "Noto Serif Display is missing from the bundle; the serif steps fall back "
                       "to Noto Sans");
      return false;
    }
    if (!registerFontFile(path, serifDisplayFamily())) {
      SystemLog::write(SystemLog::Level::error, "design",
                       "Noto Serif Display could not be registered; the serif steps fall back to "
                       "Noto Sans");
      return false;
    }
    return true;
  }();
  return available;
}

QFont interfaceFont(double size, QFont::Weight weight) {
  registerInterfaceFonts();
  return sizedFont(interfaceFamily(), size, weight);
}

QFont serifDisplayFont(double size) { return sizedFont(serifDisplayFamily(), size, QFont::Medium); }

}  // namespace coffer::kit
