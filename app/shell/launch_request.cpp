#include "app/shell/launch_request.h"

#include <QCommandLineParser>
#include <QMetaType>

namespace coffer {

namespace {

void addToken(QVariantMap& data, const char* key, const QProcessEnvironment& environment,
              const char* variable) {
  const QString token = activationToken(environment.value(QLatin1String(variable)));
  if (!token.isEmpty()) data.insert(QLatin1String(key), token);
}

}  // namespace

std::variant<LaunchRequest, LaunchRequest::Exit> LaunchRequest::parse(
    const QStringList& arguments, const QProcessEnvironment& environment) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Tallyfern keeps your money on this computer."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption scan(QLatin1String(kScanReceiptOption),
                                QStringLiteral("Open the receipt intake (Scan receipt)."));
  parser.addOption(scan);
  if (!parser.parse(arguments)) {
    return Exit{parser.errorText() + QLatin1Char('\n') + parser.helpText(), 2};
  }
  if (parser.isSet(help)) return Exit{parser.helpText(), 0};
  if (!parser.positionalArguments().isEmpty()) {
    return Exit{
        QStringLiteral("Tallyfern opens no files from the command line.\n") + parser.helpText(), 2};
  }
  LaunchRequest request;
  request.scanReceipt = parser.isSet(scan);
  addToken(request.platformData, kActivationTokenKey, environment, "XDG_ACTIVATION_TOKEN");
  addToken(request.platformData, kStartupIDKey, environment, "DESKTOP_STARTUP_ID");
  return request;
}

QString activationToken(const QVariant& value) {
  if (value.metaType() != QMetaType::fromType<QString>()) return {};
  const QString text = value.toString();
  if (text.size() > kLongestToken) return {};
  for (const QChar c : text) {
    if (c.unicode() < 0x21 || c.unicode() > 0x7e) return {};
  }
  return text;
}

}  // namespace coffer
