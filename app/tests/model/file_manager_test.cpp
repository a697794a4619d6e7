/*
 * Checks that showInFileManager asks a D-Bus file manager to show the given files and, when the
 * name it calls has no owner, opens their folder through a callback. The fake manager sits on a
 * second connection to the session bus, so each request crosses the real bus and its answer has to
 * be waited for. Both halves of the test share one `opened` list, so the second can count on it
 * being empty.
 */
#include "app/model/file_manager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <optional>
#include <vector>

#include "app/tests/support/waiting.h"

namespace coffer {
namespace file_manager_test {
namespace {

// A file manager on a connection of its own, recording what it is asked to
// show.
class FakeFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  std::vector<QStringList> shown;

 public slots:
  void ShowItems(const QStringList& uris, const QString&) { shown.push_back(uris); }
};

TEST(ShowInFileManager, AsksTheFileManagerForTheFilesElseOpensTheirFolder) {
  if (!QDBusConnection::sessionBus().isConnected())
    GTEST_SKIP() << "no session bus (run through scripts/with-keyring)";
  QDBusConnection server =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("file-manager"));
  // The process id keeps runs on one bus apart: process 4242 registers a name ending in p4242, and
  // the desktop's own file manager is left alone.
  const QString name =
      QStringLiteral("com.mireval.coffer.test.files.p%1").arg(QCoreApplication::applicationPid());
  FakeFileManager fake;
  ASSERT_TRUE(server.registerService(name));
  ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fake,
                                    QDBusConnection::ExportAllSlots));
  std::vector<QUrl> opened;
  FileManagerPlace place{QDBusConnection::sessionBus(), name, [&](const QUrl& url) {
                           opened.push_back(url);
                           return true;
                         }};
  QObject context;
  // Empty until the callback runs, so the wait can tell no answer yet from an answer of false.
  std::optional<bool> heard;
  const std::filesystem::path folder = "/tmp/Tallyfern-export-abc";
  showInFileManager(&context, {folder / "a b.pdf", folder / "a b.csv"}, folder, place,
                    [&](bool shown) { heard = shown; });
  ASSERT_TRUE(testing::spinUntil([&] { return heard.has_value(); }));
  EXPECT_TRUE(*heard);
  ASSERT_EQ(fake.shown.size(), 1u);
  // The order of the paths is kept, and the space in `a b.pdf` travels as %20.
  EXPECT_EQ(fake.shown[0], (QStringList{"file:///tmp/Tallyfern-export-abc/a%20b.pdf",
                                        "file:///tmp/Tallyfern-export-abc/a%20b.csv"}));
  EXPECT_TRUE(opened.empty());

  // No one answers at that name: the folder is opened instead.
  server.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
  server.unregisterService(name);
  // Without the reset the next wait would end at once on the first call's answer.
  heard.reset();
  showInFileManager(&context, {folder / "a b.pdf"}, folder, place,
                    [&](bool shown) { heard = shown; });
  ASSERT_TRUE(testing::spinUntil([&] { return heard.has_value(); }));
  EXPECT_TRUE(*heard);
  EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile("/tmp/Tallyfern-export-abc")});
  // Qt keeps a named connection open after the local handle is gone, so it is closed by name.
  QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
}

}  // namespace
}  // namespace file_manager_test
}  // namespace coffer

#include "file_manager_test.moc"
