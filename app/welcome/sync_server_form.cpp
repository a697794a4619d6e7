/*
 * Builds the rows that ask for a sync server, sends what was typed to the setting for checking and
 * shows the answer. A check marks the form as busy, and its outcome ends that state with either a
 * refusal's text or the saved signal. How the rows look is worked out in one place, follow(), from
 * whether they are shown, whether a check runs and whether there is a problem text. Whatever
 * changes one of these has to call it afterwards, or the screen keeps showing the earlier state.
 */
#include "app/welcome/sync_server_form.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/support/late_answer.h"

namespace coffer {

namespace {

using kit::ColorToken;
using Ramp = kit::TypeRamp::Step;

// A field with its label on the leading side, as the welcome's steps have.
QWidget* syncServerFieldRow(const char* key, QLineEdit* field) {
  // The row has no parent yet; the section takes it when the constructor adds it. The layout makes
  // the label and the field children of this row, which the alignment of the labels relies on
  // later.
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, 8, 20, 8);
  line->setSpacing(12);
  auto* label = new kit::KitLabel(kit::interfaceText(key), Ramp::body, ColorToken::ink, row);
  // As its buddy, the field gets the focus from the label's shortcut, if the translated text has
  // one.
  label->setBuddy(field);
  line->addWidget(label);
  line->addWidget(field, 1);
  // The field has no text of its own to be known by, so a screen reader is given the label's.
  field->setAccessibleName(label->text());
  return row;
}

// A wrapped note under a field.
QWidget* syncServerNoteRow(kit::KitLabel* note) {
  // Plain text keeps Qt from guessing that a note is rich text, so characters such as < in it are
  // shown as they are.
  note->setTextFormat(Qt::PlainText);
  note->setWordWrap(true);
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, 4, 20, 8);
  line->addWidget(note, 1);
  return row;
}

}  // namespace

// Each refusal picks an English key, and interfaceText turns it into the text to show. The first
// key stands for a value that no case names. The switch has no default, so a compiler can still
// warn when a new refusal is added without a text.
QString syncServerRefusalText(SyncServerRefusal refusal) {
  const char* key = "The server could not be set up. Try again.";
  switch (refusal) {
    case SyncServerRefusal::addressMissing:
      key = "Write the address of the server’s WebDAV folder.";
      break;
    case SyncServerRefusal::notAnAddress:
      key = "That is not a web address. Write it whole, beginning with https://.";
      break;
    case SyncServerRefusal::notHttps:
      key =
          "Use an https address. Plain http is only for a server on this computer, where "
          "nothing crosses the network.";
      break;
    case SyncServerRefusal::credentialsInAddress:
      key = "Leave the user name and password out of the address and write them below.";
      break;
    case SyncServerRefusal::addressExtraParts:
      key = "Leave out the part from ? or # on: a WebDAV folder’s address has none.";
      break;
    case SyncServerRefusal::userWithColon:
      key = "A user name cannot hold a colon (:).";
      break;
    case SyncServerRefusal::passphraseMissing:
      key = "Write the sync passphrase. On your first computer, choose one.";
      break;
    // The two complaints about the quality of a passphrase speak of a server that keeps no data
    // yet, where the passphrase is being chosen. Where there is data already, it can only match or
    // not, and the text is the one for wrongPassphrase.
    case SyncServerRefusal::passphraseTooShort:
      key =
          "This server keeps no Tallyfern data yet, so this passphrase becomes the one of every "
          "computer you sync. Choose one of at least 10 characters.";
      break;
    case SyncServerRefusal::passphraseTooSimple:
      key =
          "This server keeps no Tallyfern data yet, so this passphrase becomes the one of every "
          "computer you sync. That one is too easy to guess: choose another.";
      break;
    case SyncServerRefusal::unreachable:
      key =
          "Tallyfern could not reach that server. Check the address and your connection; a "
          "server whose certificate cannot be verified cannot be reached either.";
      break;
    case SyncServerRefusal::signInRefused:
      key = "The server refused that user name and password.";
      break;
    case SyncServerRefusal::folderMissing:
      key =
          "That folder is not on the server and could not be made there. Check the address, or "
          "make the folder first.";
      break;
    case SyncServerRefusal::notWebDav:
      key =
          "That address does not answer as a WebDAV folder Tallyfern can list, write and lock. "
          "Check it with your server’s instructions.";
      break;
    case SyncServerRefusal::ignoresConditions:
      key =
          "This server saves a file even when it changed since it was read (it ignores "
          "If-Match), so two computers could overwrite each other’s changes. Sync needs a server "
          "that checks.";
      break;
    case SyncServerRefusal::noEntityTags:
      key =
          "This server checks conditional writes but gives its files no entity tag (ETag), which "
          "Tallyfern needs to change a file only where no other computer changed it first. Turn "
          "entity tags on, or use a server that gives them.";
      break;
    case SyncServerRefusal::noSpace:
      key = "The server has no space left. Make room there and check again.";
      break;
    case SyncServerRefusal::serverFailed:
      key = "The server answered with an error. Try again later.";
      break;
    case SyncServerRefusal::wrongPassphrase:
      key =
          "That passphrase does not open the Tallyfern data on this server. Write the one you "
          "chose on your first computer.";
      break;
    case SyncServerRefusal::keyringFailed:
      key =
          "The keyring did not keep the password and the key of your data. Unlock it and check "
          "again.";
      break;
  }
  return kit::interfaceText(key);
}

// Without a parent the object belongs to the section, so it does not outlive the widgets it points
// to by being left without an owner. The rows are made first, then added in the order of the list,
// aligned and connected, and follow() comes last because it touches all of them.
SyncServerFormRows::SyncServerFormRows(kit::FormSection& section, SyncServerSetting& setting,
                                       QObject* parent)
    : QObject(parent != nullptr ? parent : &section), setting_(setting) {
  address_ = new QLineEdit;
  address_->setObjectName(QStringLiteral("syncServerAddress"));
  // Addresses and user names can depend on capitals, so on-screen keyboards are asked not to begin
  // them with one.
  address_->setInputMethodHints(Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase);
  user_ = new QLineEdit;
  user_->setObjectName(QStringLiteral("syncServerUser"));
  user_->setInputMethodHints(Qt::ImhNoAutoUppercase);
  password_ = new QLineEdit;
  password_->setObjectName(QStringLiteral("syncServerPassword"));
  password_->setEchoMode(QLineEdit::Password);
  passphrase_ = new QLineEdit;
  passphrase_->setObjectName(QStringLiteral("syncServerPassphrase"));
  passphrase_->setEchoMode(QLineEdit::Password);
  // The echo mode only hides the characters on the screen; these hints ask input methods not to
  // predict or store what is typed.
  for (QLineEdit* secret : {password_, passphrase_})
    secret->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);

  rows_.push_back(syncServerFieldRow("Server address", address_));
  rows_.push_back(syncServerNoteRow(new kit::KitLabel(
      kit::interfaceText("The WebDAV folder your computers share, such as "
                         "https://example.org/dav/tallyfern/. Plain http is only for a server on "
                         "this computer."),
      Ramp::caption, ColorToken::inkSecondary)));
  rows_.push_back(syncServerFieldRow("User name", user_));
  rows_.push_back(syncServerFieldRow("Password", password_));
  rows_.push_back(syncServerFieldRow("Sync passphrase", passphrase_));
  rows_.push_back(syncServerNoteRow(new kit::KitLabel(
      kit::interfaceText("The same on every computer you sync: your data is sealed with it before "
                         "it leaves, so the server cannot read it. Choose it on your first "
                         "computer; nobody can recover it for you."),
      Ramp::caption, ColorToken::inkSecondary)));

  auto* action = new QWidget;
  auto* line = new QHBoxLayout(action);
  line->setContentsMargins(20, 8, 20, 8);
  line->setSpacing(12);
  check_ = new kit::PillButton(kit::interfaceText("Check the server"), kit::PillButton::Kind::ink);
  check_->setObjectName(QStringLiteral("syncServerCheck"));
  status_ = new kit::KitLabel(kit::interfaceText("Checking the server…"), Ramp::callout,
                              ColorToken::inkSecondary);
  line->addWidget(check_);
  line->addWidget(status_, 1);
  line->addStretch();
  rows_.push_back(action);
  // The action row is remembered apart from the button, because a screen may move the button
  // elsewhere and follow() then has to notice that it is gone.
  actionRow_ = action;
  problem_ = new kit::KitLabel(QString(), Ramp::callout, ColorToken::caution);
  problem_->setObjectName(QStringLiteral("syncServerProblem"));
  problemRow_ = syncServerNoteRow(problem_);
  rows_.push_back(problemRow_);
  for (QWidget* row : rows_) section.addRow(row);
  // The fields start on one line, after the widest label.
  int widest = 0;
  std::vector<QWidget*> labels;
  for (QLineEdit* field : {address_, user_, password_, passphrase_}) {
    // The parent of a field is its row, which holds that one label, so the notes between the
    // fields do not take part in the width.
    for (auto* label : field->parentWidget()->findChildren<kit::KitLabel*>()) {
      labels.push_back(label);
      widest = std::max(widest, label->sizeHint().width());
    }
  }
  for (QWidget* label : labels) label->setMinimumWidth(widest);

  connect(check_, &QAbstractButton::clicked, this, [this] { check(); });
  // Return in a field does the same as the button. It still works while the button is off, so
  // check() has to turn away a second call itself.
  for (QLineEdit* field : {address_, user_, password_, passphrase_})
    connect(field, &QLineEdit::returnPressed, this, [this] { check(); });
  follow();
}

void SyncServerFormRows::setVisible(bool visible) {
  visible_ = visible;
  follow();
}

// Starts one check at a time: a call during a running one returns a finished future and changes
// nothing. Otherwise the last problem is cleared and the fields are locked before the values are
// read, so what is checked is what stays on the screen until showOutcome gets the answer.
QFuture<void> SyncServerFormRows::check() {
  if (checking_) return QtFuture::makeReadyFuture();
  checking_ = true;
  problem_->clear();
  follow();
  SyncServerSetting::Entry entry{address_->text().toStdString(), user_->text().toStdString(),
                                 password_->text().toStdString(),
                                 passphrase_->text().toStdString()};
  return deliverTo(this, setting_.checkAndSave(std::move(entry)),
                   [this](std::optional<SyncServerRefusal> refusal) { showOutcome(refusal); });
}

// A refusal keeps every field, so one mistake can be put right without typing the rest again.
// Success empties the two secrets but leaves the address and the user name. The signal comes last,
// so whoever receives it finds the form idle and may hide it or start something else.
void SyncServerFormRows::showOutcome(std::optional<SyncServerRefusal> refusal) {
  checking_ = false;
  if (refusal) {
    problem_->setText(syncServerRefusalText(*refusal));
    follow();
    return;
  }
  problem_->clear();
  password_->clear();
  passphrase_->clear();
  follow();
  emit saved();
}

// Shows a check that was not started by check(). The form then stays locked, and check() does
// nothing, until showOutcome() is called, so each call needs an outcome to follow it.
void SyncServerFormRows::showChecking() {
  checking_ = true;
  problem_->clear();
  follow();
}

void SyncServerFormRows::follow() {
  // All rows get the common state first; the problem row and the action row are then set again by
  // their own rules. In the other order this loop would show an empty problem row.
  for (QWidget* row : rows_) row->setVisible(visible_);
  problemRow_->setVisible(visible_ && !problem_->text().isEmpty());
  // A screen may place the button elsewhere (the welcome's bar).
  actionRow_->setVisible(visible_ && (check_->parentWidget() == actionRow_ || checking_));
  // The status stands in the action row, which is why that row appears during a check even when
  // the button has been moved to another place.
  status_->setVisible(checking_);
  check_->setEnabled(!checking_);
  // Read-only and not disabled: a disabled field would lose the keyboard focus, and the user would
  // have to find the way back after a refusal.
  for (QLineEdit* field : {address_, user_, password_, passphrase_}) field->setReadOnly(checking_);
}

}  // namespace coffer
