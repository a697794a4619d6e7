/*
 * Checks what kit::openInBrowser does when the opener passed to it succeeds and when it fails. The
 * openers are lambdas, so the outcome is fixed by the test and not by the desktop it runs on. The
 * alert returned after a failure is driven through its confirm button in English and through
 * reject in Spanish, and each wording depends on the language published before the call.
 */
#include "app/kit/browser_opening.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include "app/kit/text_field_alert.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"

namespace coffer {
namespace browser_opening_test {
namespace {

const QUrl kPage(QStringLiteral("https://tallyfern.example/en/linux/updates/"));

// A browser that opens says nothing; one that does not is told on screen
// with the address, selected and read-only, which "Copy" puts on the
// clipboard.
TEST(OpenInBrowser, SaysSoWithTheAddressToCopyWhenNoBrowserOpens) {
  publishLanguage(AppLanguage::english);
  QWidget window;
  window.show();
  std::vector<QUrl> asked;
  EXPECT_EQ(kit::openInBrowser(kPage, &window,
                               [&](const QUrl& address) {
                                 asked.push_back(address);
                                 return true;
                               }),
            nullptr);
  EXPECT_EQ(asked, std::vector<QUrl>{kPage});

  // QPointer becomes null when the alert is destroyed, so the wait after the click can detect the
  // deletion without reading a dangling pointer.
  QPointer<kit::TextFieldAlert> alert =
      kit::openInBrowser(kPage, &window, [](const QUrl&) { return false; });
  ASSERT_TRUE(alert);
  ASSERT_TRUE(testing::spinUntil([&] { return alert->isVisible(); }));
  EXPECT_EQ(alert->parentWidget(), &window);
  EXPECT_EQ(alert->title(), QStringLiteral("No web browser could be opened"));
  EXPECT_EQ(alert->message(), QStringLiteral("Copy this address into a web browser."));
  EXPECT_EQ(alert->text(), kPage.toString());
  EXPECT_TRUE(alert->field()->isReadOnly());
  EXPECT_EQ(alert->field()->selectedText(), kPage.toString());
  EXPECT_EQ(alert->confirmButton()->text(), QStringLiteral("Copy"));
  // Emptied first, so that text left by earlier code cannot satisfy the check after the click.
  QGuiApplication::clipboard()->clear();
  alert->confirmButton()->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), kPage.toString());
  EXPECT_TRUE(testing::spinUntil([&] { return !alert; }));

  // Published before the call, because the alert's texts are expected in the language current when
  // it is opened.
  publishLanguage(AppLanguage::spanish);
  alert = kit::openInBrowser(kPage, &window, [](const QUrl&) { return false; });
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), QStringLiteral("No se ha podido abrir un navegador web"));
  EXPECT_EQ(alert->confirmButton()->text(), QStringLiteral("Copiar"));
  alert->reject();
  // Leaves English in place for tests that run later in the same process.
  publishLanguage(AppLanguage::english);
}

}  // namespace
}  // namespace browser_opening_test
}  // namespace coffer
