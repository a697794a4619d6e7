/*
 * Turns a command line and the process environment into either a LaunchRequest or an Exit with
 * text and status, without needing an application object. Parse errors are answered first, then
 * help, then stray arguments; only a command line that passes all three has its activation tokens
 * read.
 */
#include "app/shell/launch_request.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QMetaType>

namespace coffer {

namespace {

// An unset variable reads as an empty text and a refused token becomes one, so in both cases the
// key is left out altogether.
void addToken(QVariantMap& data, const char* key, const QProcessEnvironment& environment,
              const char* variable) {
  const QString token = activationToken(environment.value(QLatin1String(variable)));
  if (!token.isEmpty()) data.insert(QLatin1String(key), token);
}

// The parser's help names the program after the application object, which
// does not exist yet here: its first line is written from our own name.
QString helpOf(const QCommandLineParser& parser, const QStringList& arguments) {
  // With "/opt/bin/tallyfern" as first argument the first line becomes "Usage: tallyfern
  // [options]"; the rest is kept from its line break on.
  const QString text = parser.helpText();
  const QString program =
      arguments.isEmpty() ? QStringLiteral("tallyfern") : QFileInfo(arguments.first()).fileName();
  const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
  return QStringLiteral("Usage: %1 [options]").arg(program) +
         (lineEnd < 0 ? QString() : text.mid(lineEnd));
}

}  // namespace

std::variant<LaunchRequest, LaunchRequest::Exit> LaunchRequest::parse(
    const QStringList& arguments, const QProcessEnvironment& environment) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Tallyfern keeps your money on this computer."));
  const QCommandLineOption help = parser.addHelpOption();
  // addHelpOption also registers "help-all" but returns only the help option; this object serves
  // to ask for the other.
  const QCommandLineOption helpAll(QStringLiteral("help-all"));
  const QCommandLineOption scan(QLatin1String(kScanReceiptOption),
                                QStringLiteral("Open the receipt intake (Scan receipt)."));
  parser.addOption(scan);
  if (!parser.parse(arguments)) {
    return Exit{parser.errorText() + QLatin1Char('\n') + helpOf(parser, arguments), 2};
  }
  if (parser.isSet(help) || parser.isSet(helpAll)) return Exit{helpOf(parser, arguments), 0};
  const QStringList positional = parser.positionalArguments();
  // The size test comes first, so front() is never called on an empty list. Two addresses are
  // refused together, even if each would pass alone.
  const bool bankAnswer =
      positional.size() == 1 && positional.front().size() <= kLongestAddress &&
      positional.front().startsWith(QLatin1String("tallyfern:"), Qt::CaseInsensitive);
  if (!positional.isEmpty() && !bankAnswer) {
    return Exit{QStringLiteral("Tallyfern opens no files from the command line.\n") +
                    helpOf(parser, arguments),
                2};
  }
  LaunchRequest request;
  request.scanReceipt = parser.isSet(scan);
  if (bankAnswer) request.bankAnswer = positional.front();
  addToken(request.platformData, kActivationTokenKey, environment, "XDG_ACTIVATION_TOKEN");
  addToken(request.platformData, kStartupIDKey, environment, "DESKTOP_STARTUP_ID");
  return request;
}

QString activationToken(const QVariant& value) {
  // No conversion is attempted: a number or byte array is refused even though QVariant could turn
  // it into text.
  if (value.metaType() != QMetaType::fromType<QString>()) return {};
  const QString text = value.toString();
  if (text.size() > kLongestToken) return {};
  for (const QChar c : text) {
    // 0x21 to 0x7e leaves out the space (0x20) and delete (0x7f); one such character refuses the
    // whole token.
    if (c.unicode() < 0x21 || c.unicode() > 0x7e) return {};
  }
  return text;
}

}  // namespace coffer
