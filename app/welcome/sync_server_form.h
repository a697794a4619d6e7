// The rows that set up the sync server, added to a form section: the
// server's address, the user name, the password and the sync passphrase,
// each with its note, "Check the server", and the sentence of why the
// server was not saved. Checking and saving are the sync server setting's;
// these rows lay the fields out and say what came of it. The settings' sync
// section and the welcome's server step both show them.
#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <optional>

#include "app/model/sync_server_setting.h"

class QLineEdit;

namespace coffer {

namespace kit {
class FormSection;
class KitLabel;
class PillButton;
}  // namespace kit

// The sentence of a refusal, in the interface language.
QString syncServerRefusalText(SyncServerRefusal refusal);

class SyncServerFormRows : public QObject {
  Q_OBJECT

 public:
  SyncServerFormRows(kit::FormSection& section, SyncServerSetting& setting,
                     QObject* parent = nullptr);

  QLineEdit* addressField() const noexcept { return address_; }
  QLineEdit* userField() const noexcept { return user_; }
  QLineEdit* passwordField() const noexcept { return password_; }
  QLineEdit* passphraseField() const noexcept { return passphrase_; }
  kit::PillButton* checkButton() const noexcept { return check_; }
  // Why the last check did not save; hidden while there is nothing to say.
  kit::KitLabel* problem() const noexcept { return problem_; }
  bool isChecking() const noexcept { return checking_; }
  void setVisible(bool visible);

  // "Check the server": the typed values checked and saved. The password
  // and passphrase fields are emptied once saved.
  QFuture<void> check();
  // Shows what a check came to (none: saved).
  void showOutcome(std::optional<SyncServerRefusal> refusal);
  // The look while a check runs, with no check started (for the gallery).
  void showChecking();

 signals:
  void saved();

 private:
  void follow();

  SyncServerSetting& setting_;
  std::vector<QWidget*> rows_;
  QLineEdit* address_;
  QLineEdit* user_;
  QLineEdit* password_;
  QLineEdit* passphrase_;
  kit::PillButton* check_;
  kit::KitLabel* status_;
  kit::KitLabel* problem_;
  QWidget* problemRow_;
  QWidget* actionRow_;
  bool checking_ = false;
  bool visible_ = true;
};

}  // namespace coffer
