// Two small sections of the settings form: the running version with the
// button that opens the website's page of what each version changed, and
// the note on reading a receipt from outside the program (the launcher's
// "Scan receipt" action).
#pragma once

#include <QObject>
#include <QUrl>
#include <functional>

namespace coffer {

namespace account_screens {
class ActionRow;
}
namespace kit {
class Form;
class FormSection;
class KitLabel;
}  // namespace kit

// Opens an address in the user's browser.
using OpenURL = std::function<void(const QUrl&)>;
// The desktop's default browser.
OpenURL browserOpener();

class VersionSection : public QObject {
  Q_OBJECT

 public:
  VersionSection(kit::Form& form, OpenURL openURL);

  kit::KitLabel* versionLabel() const noexcept { return version_; }
  account_screens::ActionRow* updatesButton() const noexcept { return updates_; }
  // Opens the updates page in the interface language; nothing without one.
  void checkForUpdates();

 private:
  OpenURL openURL_;
  kit::KitLabel* version_;
  account_screens::ActionRow* updates_;
};

class ScannerShortcutsSection : public QObject {
  Q_OBJECT

 public:
  explicit ScannerShortcutsSection(kit::Form& form);

  kit::FormSection* section() const noexcept { return section_; }

 private:
  kit::FormSection* section_;
};

}  // namespace coffer
