/*
 * Shows the state of sync and lets it be switched on and off, run at once, moved to a new password
 * or undone from a kept copy. refresh derives the whole section from the controller, the server
 * setting, the store and working_, and runs again whenever one of them changes. An action checks
 * working_, sets it, waits for its answer and clears it, so two long actions never overlap. The
 * free functions at the top turn a report into words and tell when those words go out of date,
 * which drives the status timer.
 */
#include "app/settings/sync_section.h"

#include <unicode/reldatefmt.h>

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/alert_box.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/switch_style.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/session_area.h"
#include "app/model/space_book_model.h"
#include "app/model/sync_controller.h"
#include "app/model/sync_server_setting.h"
#include "app/settings/settings_rows.h"
#include "app/settings/spaces_section.h"
#include "app/support/late_answer.h"
#include "app/welcome/sync_server_form.h"
#include "core/support/app_language.h"
#include "platform/sync_server.h"

namespace coffer {

using kit::ColorToken;
using settings_rows::padded;

namespace {

// A plural message: # stands for the count, so 1 gives "1 change could not be read" and 3 gives "3
// changes could not be read".
constexpr const char* kUnreadText =
    "{count, plural, one {# change could not be read from the server; trying again.} other {# "
    "changes could not be read from the server; trying again.}}";

// How long ago, in the interface language's named words ("now",
// "5 minutes ago", "yesterday").
std::string relativeTime(std::chrono::system_clock::time_point at,
                         std::chrono::system_clock::time_point now) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - at).count();
  // A time ahead of now, as after the clock was set back, counts as 0 seconds ago.
  const double ago = static_cast<double>(std::max<std::int64_t>(0, seconds));
  URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
  double count = ago;
  // The largest unit that fits is used and rounded down: 90,000 seconds are 1 day, 5,400 seconds
  // are 1 hour, 150 seconds are 2 minutes.
  if (ago >= 86'400) {
    unit = UDAT_REL_UNIT_DAY;
    count = std::floor(ago / 86'400);
  } else if (ago >= 3'600) {
    unit = UDAT_REL_UNIT_HOUR;
    count = std::floor(ago / 3'600);
  } else if (ago >= 60) {
    unit = UDAT_REL_UNIT_MINUTE;
    count = std::floor(ago / 60);
  } else {
    // Below a minute the count is 0 in seconds, which the formatter words as "now", so the text
    // does not change each second.
    count = 0;
  }
  UErrorCode status = U_ZERO_ERROR;
  icu::RelativeDateTimeFormatter formatter(interfaceLocale(), nullptr, UDAT_STYLE_LONG,
                                           UDISPCTX_CAPITALIZATION_NONE, status);
  icu::UnicodeString text;
  // A negative offset lies in the past: -1 day becomes "yesterday" in English. The status is
  // checked before each step, and a failure leaves the result empty.
  if (U_SUCCESS(status)) formatter.format(-count, unit, text, status);
  std::string out;
  if (U_SUCCESS(status)) text.toUTF8String(out);
  return out;
}

// The first-sync question: send this computer's data, use the server's, or
// nothing.
class FirstSyncQuestion final : public kit::AlertBox {
 public:
  FirstSyncQuestion(QWidget* over, SyncSection& section) : kit::AlertBox(over) {
    setObjectName(QStringLiteral("firstSyncQuestion"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(settings_rows::text("This device already has data"));
    auto* title = new kit::KitLabel(windowTitle(), kit::TypeRamp::Step::title3, ColorToken::ink);
    title->setHeading(true);
    auto* message = new kit::KitLabel(
        settings_rows::text("If this is the first device you sync, send its data. If another "
                            "device already syncs, use what is in iCloud: this device’s data is "
                            "replaced by it."),
        kit::TypeRamp::Step::body, ColorToken::inkSecondary);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setMinimumWidth(320);
    column()->addWidget(title);
    column()->addWidget(message);
    column()->addSpacing(12);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Buttons are laid out in the order of these calls, so the proposed answer, the one of ink
    // kind, stands last.
    auto add = [&](const char* key, kit::PillButton::Kind kind) {
      auto* button = new kit::PillButton(settings_rows::text(key), kind);
      button->setAccessibleName(button->text());
      buttons->addWidget(button);
      return button;
    };
    cancel = add("Cancel", kit::PillButton::Kind::glass);
    replace = add("Use what is in iCloud", kit::PillButton::Kind::glass);
    send = add("Send this device’s data", kit::PillButton::Kind::ink);
    column()->addLayout(buttons);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    // Both answers close the question before sync starts. WA_DeleteOnClose deletes it later from
    // the event loop, so the handler can still finish. The argument is the replace flag: true
    // takes the server's data in place of this computer's, false sends this computer's.
    connect(replace, &QAbstractButton::clicked, this, [this, &section] {
      accept();
      section.turnOn(true);
    });
    connect(send, &QAbstractButton::clicked, this, [this, &section] {
      accept();
      section.turnOn(false);
    });
    // Starting on Cancel keeps a stray key press from choosing whose data wins.
    cancel->setFocus();
  }
  kit::PillButton* cancel;
  kit::PillButton* replace;
  kit::PillButton* send;
};

}  // namespace

// Tests the kinds of report one after the other. PasswordRefused, AccountGone and RemovedFromCloud
// match none of them and end at the last line; their words come from syncStoppedNote, shown while
// sync is off.
QString syncStatusText(const std::optional<CloudSyncReport>& report,
                       std::chrono::system_clock::time_point now) {
  using Reason = CloudSyncReport::Reason;
  if (!report) return settings_rows::text("Starting…");
  if (report->get<CloudSyncReport::Syncing>() != nullptr) return settings_rows::text("Syncing…");
  if (const auto* done = report->get<CloudSyncReport::UpToDate>()) {
    return kit::interfaceText("Up to date, {time}", {{"time", relativeTime(done->at, now)}});
  }
  if (const auto* unread = report->get<CloudSyncReport::Unread>()) {
    return kit::interfaceText(kUnreadText, {{"count", unread->count}});
  }
  if (const auto* failed = report->get<CloudSyncReport::Failed>()) {
    switch (failed->reason) {
      case Reason::noAccount:
        return settings_rows::text("Sign in to iCloud on this device to sync.");
      case Reason::storageFull:
        return settings_rows::text("Your iCloud is full.");
      case Reason::offline:
        return settings_rows::text("Waiting for a connection.");
      case Reason::serverFailed:
        return kit::interfaceText("Your sync server failed to answer. It will try again.");
      case Reason::other:
        break;
    }
    return settings_rows::text("It could not sync. It will try again.");
  }
  return settings_rows::text("Starting…");
}

// Only UpToDate carries a relative time, so other reports need no timer and give no value.
std::optional<std::chrono::milliseconds> untilSyncStatusChanges(
    const std::optional<CloudSyncReport>& report, std::chrono::system_clock::time_point now) {
  using std::chrono::milliseconds;
  const auto* done = report ? report->get<CloudSyncReport::UpToDate>() : nullptr;
  if (done == nullptr) return std::nullopt;
  // Clamped to 0 as in relativeTime, so both agree on a time that lies ahead of now.
  const std::int64_t age =
      std::max<std::int64_t>(0, std::chrono::duration_cast<milliseconds>(now - done->at).count());
  // The unit relativeTime shows at this age, and the next multiple of it.
  constexpr std::int64_t minute = 60'000, hour = 60 * minute, day = 24 * hour;
  // At an age of 150,000 ms the unit is a minute: 150,000 % 60,000 is 30,000, so the wait is
  // 30,000 ms, the moment "2 minutes ago" becomes 3. At 90 minutes the unit is an hour and the
  // wait 30 minutes. The remainder is always smaller than the unit, so the wait is at least 1 ms
  // and the timer cannot spin.
  const std::int64_t unit = age < hour ? minute : age < day ? hour : day;
  return milliseconds(unit - age % unit);
}

// An empty result means there is nothing to explain, and refresh hides the note for it.
QString syncStoppedNote(const std::optional<CloudSyncReport>& report,
                        const std::optional<SyncServerSetting::Server>& server) {
  if (!report) return {};
  if (report->get<CloudSyncReport::PasswordRefused>() != nullptr) {
    // Without a saved server there is no user or host to name, so a shorter sentence is used.
    if (!server)
      return kit::interfaceText("The sync server refused the password, so sync stopped.");
    return kit::interfaceText(
        "The server refused the password for {user} at {server}, so sync stopped. Type the new "
        "one to sync again; your data here is as it was.",
        {{"user", server->user}, {"server", SyncServer::hostOf(server->address)}});
  }
  if (report->get<CloudSyncReport::AccountGone>() != nullptr) {
    return settings_rows::text(
        "iCloud was signed out or changed on this device, so sync stopped. Your data here is as "
        "it was.");
  }
  if (report->get<CloudSyncReport::RemovedFromCloud>() != nullptr) {
    return settings_rows::text(
        "Tallyfern’s data was removed from iCloud, so sync stopped. Your data here is as it was.");
  }
  return {};
}

SyncSection::SyncSection(kit::Form& form, CofferStore& store, SyncController& sync,
                         SpaceBookModel& spaces, SyncServerSetting* server)
    : QObject(&form),
      store_(store),
      sync_(sync),
      spaces_(spaces),
      section_(form.addSection(
          settings_rows::text("iCloud"),
          settings_rows::text(
              "Your Mac, iPhone and iPad keep the same data through your own iCloud, encrypted "
              "end to end: neither Apple nor Tallyfern can read it. Receipt photos and documents "
              "go too, sealed on the device before they leave."))) {
  // Without a server setting, the server, password and removal rows are not made, and refresh
  // tests their pointers before touching them. Rows stand in the order they are added, which is
  // why the blocks for a server are spread through the constructor.
  server_ = server;
  if (server_ != nullptr) {
    serverForm_ = new SyncServerFormRows(*section_, *server_, this);
    serverName_ = new kit::KitLabel({}, kit::TypeRamp::Step::body, ColorToken::inkSecondary);
    serverName_->setTextFormat(Qt::PlainText);
    serverRow_ = settings_rows::labelledRow(kit::interfaceText("Server"), serverName_);
    section_->addRow(serverRow_);
    serverUser_ = new kit::KitLabel({}, kit::TypeRamp::Step::body, ColorToken::inkSecondary);
    serverUser_->setTextFormat(Qt::PlainText);
    userRow_ = settings_rows::labelledRow(kit::interfaceText("User name"), serverUser_);
    section_->addRow(userRow_);
  }
  toggle_ = settings_rows::makeSwitch("Sync with iCloud");
  section_->addRow(padded(toggle_));
  status_ = new kit::KitLabel({}, kit::TypeRamp::Step::body, ColorToken::inkSecondary);
  status_->setTextFormat(Qt::PlainText);
  statusTick_ = new QTimer(this);
  statusTick_->setObjectName(QStringLiteral("syncStatusTick"));
  // Single shot because the wait differs each time: showStatus works it out afresh, from minutes
  // to hours to days as the last sync ages.
  statusTick_->setSingleShot(true);
  connect(statusTick_, &QTimer::timeout, this, [this] { showStatus(); });
  statusRow_ = settings_rows::labelledRow(settings_rows::text("Status"), status_);
  section_->addRow(statusRow_);
  syncNow_ = new account_screens::ActionRow(settings_rows::text("Sync now"),
                                            "arrow.triangle.2.circlepath", ColorToken::accent);
  syncNowRow_ = account_screens::rowFor(syncNow_);
  section_->addRow(syncNowRow_);
  note_ = kit::formNote({});
  noteRow_ = note_;
  section_->addRow(noteRow_);
  if (server_ != nullptr) {
    newPassword_ = new QLineEdit;
    newPassword_->setObjectName(QStringLiteral("syncServerNewPassword"));
    newPassword_->setEchoMode(QLineEdit::Password);
    // Asks input methods to treat the text as hidden, not to store it and not to predict from it.
    newPassword_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                      Qt::ImhNoPredictiveText);
    newPassword_->setAccessibleName(kit::interfaceText("New password"));
    newPasswordRow_ = settings_rows::labelledRow(kit::interfaceText("New password"), newPassword_);
    section_->addRow(newPasswordRow_);
    passwordProblem_ = kit::formNote({}, ColorToken::negative);
    section_->addRow(passwordProblem_);
    savePassword_ =
        new account_screens::ActionRow(kit::interfaceText("Save password"), {}, ColorToken::accent);
    savePasswordRow_ = account_screens::rowFor(savePassword_);
    section_->addRow(savePasswordRow_);
    // The button and the Return key lead to the same method, whose guard refuses a second start
    // while the first is under way.
    connect(savePassword_, &QAbstractButton::clicked, this, [this] { saveNewPassword(); });
    connect(newPassword_, &QLineEdit::returnPressed, this, [this] { saveNewPassword(); });
  }
  copyNote_ = kit::formNote(
      settings_rows::text("The first sync brought nothing for this space. The data it held "
                          "before was kept in a copy, which can take its place again."),
      ColorToken::caution);
  copyRow_ = copyNote_;
  section_->addRow(copyRow_);
  restoreCopy_ = new account_screens::ActionRow(settings_rows::text("Put that copy back"), {},
                                                ColorToken::accent);
  restoreRow_ = account_screens::rowFor(restoreCopy_);
  section_->addRow(restoreRow_);
  if (server_ != nullptr) {
    removeServer_ = new account_screens::ActionRow(kit::interfaceText("Remove this server"), {},
                                                   ColorToken::negative);
    removeRow_ = account_screens::rowFor(removeServer_);
    section_->addRow(removeRow_);
    removeNote_ = kit::formNote({}, ColorToken::caution);
    removeNoteRow_ = removeNote_;
    section_->addRow(removeNoteRow_);
    connect(removeServer_, &QAbstractButton::clicked, this, [this] { askToRemoveServer(); });
    connect(server_, &SyncServerSetting::changed, this, [this] { refresh(); });
  }

  // toggled is also sent when code sets the switch, so refresh has to block the signal while it
  // does so.
  connect(toggle_, &QAbstractButton::toggled, this, [this](bool on) { choose(on); });
  connect(syncNow_, &QAbstractButton::clicked, this, [this] { syncNow(); });
  connect(restoreCopy_, &QAbstractButton::clicked, this, [this] { restoreCopy(); });
  connect(&sync_, &SyncController::changed, this, [this](SyncField) { refresh(); });
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::environment) refresh();
  });
  // Last, since refresh reads and sets the widgets made above; it also gives them their first
  // texts and visibility.
  refresh();
}

// The switch has already flipped when this runs. Where nothing may start, refresh puts it back to
// what the controller says.
void SyncSection::choose(bool on) {
  if (working_ || on == sync_.isOn()) return refresh();
  if (!on) {
    turnOff();
    return;
  }
  // A store that reports itself fresh skips the question and starts with replace false.
  if (store_.isFresh()) {
    turnOn(false);
    return;
  }
  // One question at a time; the QPointer-like test here leaves an open one standing and only
  // resets the switch.
  if (question_) return refresh();
  question_ = new FirstSyncQuestion(section_->window(), *this);
  question_->open();
  // The switch reads the controller: off until sync is on.
  refresh();
}

// The flag and the view change together: refresh disables the switch and the action buttons while
// work goes on.
void SyncSection::setWorking(bool working) {
  working_ = working;
  refresh();
}

// Starts sync from the beginning, with replace deciding whose data is kept. The kind of answer is
// not looked at here; the outcome is shown through the controller's report when refresh reads it.
QFuture<void> SyncSection::turnOn(bool replace) {
  if (working_) return QtFuture::makeReadyFuture();
  setWorking(true);
  return deliverTo(this, sync_.startOver(replace, &store_, spaces_.sharedBook()),
                   [this](SyncController::StartOver) { setWorking(false); });
}

QFuture<void> SyncSection::turnOff() {
  if (working_) return QtFuture::makeReadyFuture();
  setWorking(true);
  return deliverTo(this, sync_.turnOff(spaces_.sharedBook()), [this] { setWorking(false); });
}

void SyncSection::syncNow() { sync_.syncNow(); }

void SyncSection::askToRemoveServer() {
  // Nothing is asked while another action runs or the same question is still open.
  if (working_ || removeQuestion_ || server_ == nullptr) return;
  auto* question = new kit::DestructiveConfirmation(
      section_->window(), kit::interfaceText("Remove this sync server?"),
      kit::interfaceText("Sync turns off on this computer, and its password and the key of your "
                         "data are forgotten here. Your data on this computer and on the server "
                         "stays as it is."),
      kit::interfaceText("Remove"));
  removeQuestion_ = question;
  connect(question->deleteButton(), &QAbstractButton::clicked, this, [this] { removeServer(); });
  question->open();
}

// Checks working_ again, because an action may have begun while the question was open.
QFuture<void> SyncSection::removeServer() {
  if (working_ || server_ == nullptr) return QtFuture::makeReadyFuture();
  // An earlier failure must not stay on screen during a new attempt.
  removeNote_->clear();
  setWorking(true);
  return deliverTo(this, server_->remove(sync_, spaces_.sharedBook()), [this](bool forgotten) {
    // The text is set before setWorking(false), whose refresh shows the note only if it has text.
    // It also needs a saved server to be visible.
    if (!forgotten) {
      removeNote_->setText(kit::interfaceText(
          "The keyring did not let go of the password. Unlock it and try again."));
    }
    setWorking(false);
  });
}

// Changes the password in two steps: the server setting tries it, and only if it reports no
// refusal does the controller resume. working_ stays set across both, so nothing else can start in
// between.
QFuture<void> SyncSection::saveNewPassword() {
  // isHidden asks whether refresh hid the row, not whether the window is visible, so a password is
  // taken only while the report says the old one was refused.
  if (working_ || server_ == nullptr || savePasswordRow_->isHidden())
    return QtFuture::makeReadyFuture();
  passwordProblem_->clear();
  const std::string password = newPassword_->text().toStdString();
  // Emptied as soon as it is read, so the password does not stay in the field; after a refusal it
  // is typed again.
  newPassword_->clear();
  setWorking(true);
  return deliverTo(this, server_->replacePassword(password),
                   [this](std::optional<SyncServerRefusal> refusal) {
                     // A refusal ends the work here. A refused sign-in has its own sentence, since
                     // the old password had already been turned down; other refusals use the
                     // shared wording.
                     if (refusal) {
                       passwordProblem_->setText(
                           *refusal == SyncServerRefusal::signInRefused
                               ? kit::interfaceText("The server refused that password too. Check "
                                                    "it and try again.")
                               : syncServerRefusalText(*refusal));
                       account_screens::announce(passwordProblem_);
                       setWorking(false);
                       return QtFuture::makeReadyFuture();
                     }
                     return deliverTo(this, sync_.resumeAfterPassword(spaces_.sharedBook()),
                                      [this] { setWorking(false); });
                   });
}

// Puts the kept copy back in the store; without an offer, or during other work, it does nothing.
QFuture<void> SyncSection::restoreCopy() {
  // Kept in a local value because the offer is dismissed before its path is used for the restore.
  const auto offer = sync_.copyBackOffer();
  if (!offer || working_) return QtFuture::makeReadyFuture();
  sync_.dismissCopyBackOffer();
  setWorking(true);
  return deliverTo(this, store_.restoreBackup(offer->path),
                   [this](std::optional<DatabaseRestorer::Summary>) { setWorking(false); });
}

// Writes the status and sets the timer for the moment its words change. The same now serves both,
// so text and wait belong to the same age.
void SyncSection::showStatus() {
  const auto now = std::chrono::system_clock::now();
  status_->setText(syncStatusText(sync_.report(), now));
  // isVisibleTo asks whether the row would show if the section did, so the timer stops when sync
  // is off but keeps its pace while the section itself is out of sight.
  const auto wait = statusRow_->isVisibleTo(section_) ? untilSyncStatusChanges(sync_.report(), now)
                                                      : std::nullopt;
  if (wait)
    statusTick_->start(*wait);
  else
    statusTick_->stop();
}

// Brings each row in line with the current state and starts nothing itself, so it can be called at
// any time and any number of times.
void SyncSection::refresh() {
  // Needs a way to sync, a server setting or a backend, and a ledger on disk that is not the
  // example.
  section_->setVisible((server_ != nullptr || sync_.hasBackend()) && showsSpaceSections(store_));
  const auto saved = server_ != nullptr ? server_->server() : std::nullopt;
  // Until a server is set up only its form stands.
  const bool setUp = server_ == nullptr || saved.has_value();
  if (serverForm_ != nullptr) serverForm_->setVisible(!setUp);
  if (serverRow_ != nullptr) {
    serverName_->setText(saved ? QString::fromStdString(SyncServer::hostOf(saved->address))
                               : QString());
    serverUser_->setText(saved ? QString::fromStdString(saved->user) : QString());
    serverRow_->setVisible(saved.has_value());
    // A server may be saved without a user name; its row is then left out.
    userRow_->setVisible(saved && !saved->user.empty());
    removeRow_->setVisible(saved.has_value());
    removeServer_->setEnabled(!working_);
    removeNoteRow_->setVisible(saved && !removeNote_->text().isEmpty());
  }
  toggle_->parentWidget()->setVisible(setUp);
  // Sync counts as on only with a server set up, where one is needed, so the switch and the status
  // rows below never show it on before that.
  const bool on = sync_.isOn() && setUp;
  {
    // Without the blocker setChecked would send toggled and call choose, which calls refresh
    // again.
    const QSignalBlocker block(toggle_);
    toggle_->setChecked(on);
  }
  toggle_->setEnabled(!working_);
  statusRow_->setVisible(on);
  // Called after the status row's visibility is set, because showStatus reads it to decide whether
  // the timer runs.
  showStatus();
  syncNowRow_->setVisible(on);
  // Why sync stopped is told only while it is off and set up; otherwise the empty text hides the
  // row.
  const QString note = on || !setUp ? QString() : syncStoppedNote(sync_.report(), saved);
  note_->setText(note);
  noteRow_->setVisible(!note.isEmpty());
  if (newPasswordRow_ != nullptr) {
    // A new password is asked for only when the report is PasswordRefused, sync is off and the
    // saved server has a user name.
    const bool refused = !on && saved && !saved->user.empty() && sync_.report() &&
                         sync_.report()->get<CloudSyncReport::PasswordRefused>() != nullptr;
    newPasswordRow_->setVisible(refused);
    savePasswordRow_->setVisible(refused);
    passwordProblem_->setVisible(refused && !passwordProblem_->text().isEmpty());
    // Read-only rather than disabled, so the field can keep the focus while the server is asked.
    newPassword_->setReadOnly(working_);
    savePassword_->setEnabled(!working_);
  }
  // The copy is offered whether sync is on or off, as long as the setup is complete.
  const bool offered = sync_.copyBackOffer().has_value();
  copyRow_->setVisible(offered && setUp);
  restoreRow_->setVisible(offered && setUp);
  restoreCopy_->setEnabled(!working_);
}

}  // namespace coffer
