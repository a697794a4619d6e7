// What one start of the program asks for: its command line ("--scan-receipt",
// the desktop file's "Scan receipt" action, or a bank's "tallyfern:" answer) and the launcher's
// activation tokens, read before the application object consumes them. The tokens travel to a
// running instance as the platform data of org.freedesktop.Application, so it may take the focus.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <variant>

namespace coffer {

struct LaunchRequest {
  static constexpr const char* kScanReceiptOption = "scan-receipt";
  // The platform-data keys of the freedesktop activation.
  static constexpr const char* kActivationTokenKey = "activation-token";
  static constexpr const char* kStartupIDKey = "desktop-startup-id";

  bool scanReceipt = false;
  // A bank's answer to an authorisation, the one "tallyfern:" address the
  // desktop starts the program with; empty when none came.
  QString bankAnswer;
  // activation-token (XDG_ACTIVATION_TOKEN) and desktop-startup-id
  // (DESKTOP_STARTUP_ID), when the launcher set them.
  QVariantMap platformData;

  // The program ends at once with this text and status: help, or a command
  // line it does not take.
  struct Exit {
    QString text;
    int status = 0;
  };
  // `arguments` starts with the program's name.
  static std::variant<LaunchRequest, Exit> parse(const QStringList& arguments,
                                                 const QProcessEnvironment& environment);
};

// A launcher's token as the platform data carries it: a text of printable
// ASCII without spaces, at most kLongestToken long. Anything else (another
// type, control characters, a flood) gives an empty text.
inline constexpr qsizetype kLongestToken = 1024;
// The longest bank answer taken from the command line.
inline constexpr qsizetype kLongestAddress = 4096;
QString activationToken(const QVariant& value);

}  // namespace coffer
