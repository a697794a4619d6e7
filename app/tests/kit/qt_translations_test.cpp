/*
 * Follows the texts Qt supplies itself, a line edit's context menu and a dialog's standard button,
 * through changes of the interface language. Each step publishes a language, has the translations
 * follow it, then reads the texts back from widgets. The published language outlives a test, so
 * both tests publish English before they end.
 */
#include "app/kit/qt_translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <memory>

#include "core/support/app_language.h"

namespace qt_translations_test {
namespace {

using namespace coffer;

// The entries' texts without the shortcut Qt writes after a tab.
QStringList contextMenuTexts(QLineEdit& edit) {
  // The caller owns the menu Qt builds here, so the pointer deletes it after the texts are copied
  // out.
  const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) texts << action->text().section(QLatin1Char('\t'), 0, 0);
  }
  return texts;
}

struct LanguageCase {
  AppLanguage language;
  const char* installed;
  const char* undo;
  const char* cancel;
};

TEST(QtTranslations, QtsOwnTextsAreInTheInterfaceLanguageAndChangeWithIt) {
  ASSERT_TRUE(QFileInfo::exists(kit::QtTranslations::catalogueFile(QStringLiteral("es"))))
      << "Qt's Spanish translations are not installed (qt6-translations-l10n)";
  QLineEdit edit;
  // Made before any change: a standard button follows each one.
  QDialogButtonBox buttons(QDialogButtonBox::Cancel);
  kit::QtTranslations translations;
  // Spanish comes twice, so the catalogue is also loaded again after English has emptied
  // installed().
  const LanguageCase cases[] = {
      {AppLanguage::spanish, "es", "&Deshacer", "Cancelar"},
      {AppLanguage::english, "", "&Undo", "Cancel"},
      {AppLanguage::spanish, "es", "&Deshacer", "Cancelar"},
  };
  for (const LanguageCase& row : cases) {
    SCOPED_TRACE(row.installed);
    publishLanguage(row.language);
    EXPECT_TRUE(translations.follow());
    EXPECT_EQ(translations.installed(), QLatin1String(row.installed));
    EXPECT_TRUE(contextMenuTexts(edit).contains(QString::fromUtf8(row.undo)))
        << contextMenuTexts(edit).join(QLatin1Char('|')).toStdString();
    // Delivers the queued events, so the button box has handled the language change before its
    // text is read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(row.cancel));
  }
  publishLanguage(AppLanguage::english);
}

TEST(QtTranslations, GoingAwayLeavesQtsTextsInEnglish) {
  QLineEdit edit;
  publishLanguage(AppLanguage::spanish);
  {
    // The inner scope destroys the translations before the menu is built, while the line edit
    // lives on.
    kit::QtTranslations translations;
    ASSERT_TRUE(translations.follow());
  }
  publishLanguage(AppLanguage::english);
  EXPECT_TRUE(contextMenuTexts(edit).contains(QStringLiteral("&Undo")));
}

}  // namespace
}  // namespace qt_translations_test
