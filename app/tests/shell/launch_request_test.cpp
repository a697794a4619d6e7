/*
 * Checks how a command line and its environment become either a request to run or an exit with a
 * status and a text. Test lines pass through one helper into the parser, and each result is read
 * by the variant alternative it should hold. The desktop file is read into a map of groups, and
 * its Exec lines go through the same helper, so an option changed in the program but not in the
 * desktop file fails here.
 */
#include "app/shell/launch_request.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <map>

#include "app/model/scan_request.h"
#include "app/shell/application_identity.h"
#include "app/shell/application_instance.h"

namespace coffer {
namespace launch_request_test {
namespace {

using Parsed = std::variant<LaunchRequest, LaunchRequest::Exit>;

// Splits at single spaces with no quoting, so an argument cannot itself contain a space. Empty
// parts are dropped, and the first word stands for the program's name. The default environment is
// empty, which keeps launcher tokens of the session running the tests out of the result.
Parsed parseLine(const QString& line, const QProcessEnvironment& environment = {}) {
  return LaunchRequest::parse(line.split(QLatin1Char(' '), Qt::SkipEmptyParts), environment);
}

TEST(LaunchRequestTest, ReadsTheCommandLine) {
  struct Case {
    const char* line;
    int exitStatus;  // -1: the program runs
    bool scanReceipt;
  };
  // Help ends with 0 and a refused line with 2. A bank's answer is taken only as the sole argument
  // and only under the program's own scheme.
  const Case cases[] = {
      {"tallyfern", -1, false},
      {"tallyfern --scan-receipt", -1, true},
      {"tallyfern --help", 0, false},
      {"tallyfern --help-all", 0, false},
      {"tallyfern --no-such-option", 2, false},
      {"tallyfern receipt.pdf", 2, false},
      {"tallyfern tallyfern://bank?state=app.1&code=C", -1, false},
      {"tallyfern tallyfern://bank?code=C other", 2, false},
      {"tallyfern https://bank.example/?code=C", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Parsed parsed = parseLine(QString::fromLatin1(c.line));
    if (c.exitStatus < 0) {
      ASSERT_TRUE(std::holds_alternative<LaunchRequest>(parsed));
      EXPECT_EQ(std::get<LaunchRequest>(parsed).scanReceipt, c.scanReceipt);
      // The colon matters: every line begins with the word "tallyfern", but only one carrying an
      // address contains "tallyfern:".
      EXPECT_EQ(std::get<LaunchRequest>(parsed).bankAnswer.isEmpty(),
                !QString::fromLatin1(c.line).contains(QLatin1String("tallyfern:")));
    } else {
      ASSERT_TRUE(std::holds_alternative<LaunchRequest::Exit>(parsed));
      const auto& exit = std::get<LaunchRequest::Exit>(parsed);
      EXPECT_EQ(exit.status, c.exitStatus);
      // Asked-for help and refusals alike must carry the usage line and the options.
      EXPECT_TRUE(exit.text.contains(QLatin1String("--scan-receipt")));
      EXPECT_TRUE(exit.text.contains(QLatin1String("Usage: tallyfern [options]")));
    }
  }
}

TEST(LaunchRequestTest, TakesTheLaunchersTokensOnlyWhenTheyAreWellFormed) {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("wl-token_1"));
  environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("launcher-1_TIME42"));
  const auto request = std::get<LaunchRequest>(parseLine(QStringLiteral("tallyfern"), environment));
  EXPECT_EQ(
      request.platformData,
      (QVariantMap{{QStringLiteral("activation-token"), QStringLiteral("wl-token_1")},
                   {QStringLiteral("desktop-startup-id"), QStringLiteral("launcher-1_TIME42")}}));

  // insert replaces the earlier values: one token now has a space and the other is one character
  // too long. Both must be left out of the map, not stored as empty strings.
  environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("two words"));
  environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"),
                     QString(kLongestToken + 1, QLatin1Char('a')));
  EXPECT_TRUE(std::get<LaunchRequest>(parseLine(QStringLiteral("tallyfern"), environment))
                  .platformData.isEmpty());

  // The limit itself is still accepted. The number 42 is refused although a QVariant could convert
  // it to text.
  EXPECT_EQ(activationToken(QString(kLongestToken, QLatin1Char('a'))).size(), kLongestToken);
  EXPECT_TRUE(activationToken(QVariant(42)).isEmpty());
  EXPECT_TRUE(activationToken(QStringLiteral("caf\u00e9")).isEmpty());
  EXPECT_TRUE(activationToken(QStringLiteral("tab\there")).isEmpty());
  EXPECT_TRUE(activationToken(QVariant()).isEmpty());
}

// The desktop file's groups and keys.
using DesktopGroups = std::map<QString, std::map<QString, QString>>;

// A file that cannot be opened gives an empty map, so the caller's comparisons fail instead of the
// reader. A key repeated within a group keeps its last value.
DesktopGroups readDesktopFile(const QString& path) {
  DesktopGroups groups;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return groups;
  QTextStream in(&file);
  QString group;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      // Drops both brackets: "[Desktop Entry]" has 15 characters, so mid(1, 13) gives "Desktop
      // Entry".
      group = line.mid(1, line.size() - 2);
      continue;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // Only the first '=' separates, so a value may contain more of them. Lines without one (-1) or
    // with an empty key (0) are skipped.
    if (equals > 0) groups[group][line.left(equals)] = line.mid(equals + 1);
  }
  return groups;
}

TEST(LaunchRequestTest, TheDesktopFilesScanActionStartsTheProgramWithTheScan) {
  const QString path = QStringLiteral(COFFER_DESKTOP_FILE);
  EXPECT_EQ(QFileInfo(path).fileName(), ApplicationIdentity::desktopFileName() + ".desktop");
  DesktopGroups groups = readDesktopFile(path);
  // Indexing creates a missing group or key as empty, so an absent one shows up as a failed
  // comparison. This reference stays valid when the action's group is looked up below, since
  // std::map does not move its elements.
  auto& entry = groups[QStringLiteral("Desktop Entry")];
  EXPECT_EQ(entry[QStringLiteral("Name")], QStringLiteral("Tallyfern"));
  // Started by the session bus under the name it answers at.
  EXPECT_EQ(entry[QStringLiteral("DBusActivatable")], QStringLiteral("true"));
  EXPECT_EQ(ApplicationIdentity::desktopFileName(), ApplicationIdentity::busName());
  const QString action = QString::fromLatin1(ApplicationInstance::kScanReceiptAction);
  EXPECT_EQ(entry[QStringLiteral("Actions")], action + ';');
  auto& scan = groups[QStringLiteral("Desktop Action ") + action];
  EXPECT_EQ(scan[QStringLiteral("Name")], QLatin1String(ScanReceiptIntent::kTitle));
  EXPECT_FALSE(scan[QStringLiteral("Name[es]")].isEmpty());

  // The launcher puts a bank's "tallyfern:" answer in place of %u, or nothing.
  EXPECT_EQ(entry[QStringLiteral("MimeType")], QStringLiteral("x-scheme-handler/tallyfern;"));
  QString exec = entry[QStringLiteral("Exec")];
  ASSERT_TRUE(exec.endsWith(QLatin1String(" %u")));
  // Works on a copy because replace changes the string in place and %u is needed again below. The
  // space left at the end yields no argument.
  const auto started = parseLine(QString(exec).replace(QLatin1String("%u"), QString()));
  ASSERT_TRUE(std::holds_alternative<LaunchRequest>(started));
  EXPECT_FALSE(std::get<LaunchRequest>(started).scanReceipt);
  const auto answered =
      parseLine(exec.replace(QLatin1String("%u"), QLatin1String("tallyfern://bank?code=C")));
  ASSERT_TRUE(std::holds_alternative<LaunchRequest>(answered));
  EXPECT_EQ(std::get<LaunchRequest>(answered).bankAnswer, QLatin1String("tallyfern://bank?code=C"));
  const auto scanned = parseLine(scan[QStringLiteral("Exec")]);
  ASSERT_TRUE(std::holds_alternative<LaunchRequest>(scanned));
  EXPECT_TRUE(std::get<LaunchRequest>(scanned).scanReceipt);
}

}  // namespace
}  // namespace launch_request_test
}  // namespace coffer
