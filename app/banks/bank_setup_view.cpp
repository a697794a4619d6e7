/*
 * Runs the sheet that gets a bank application ready, by an emailed sign-in link, a sign-in kept
 * from before, or an application ID checked by hand. Handlers change the state fields and then
 * call refresh(), which derives from them what is shown and enabled. askForLink starts the catcher
 * and has the email sent, waitForLink passes a caught link to finishWithLink, and a pasted link
 * takes the same way. working_ keeps these requests from overlapping, and finish() lets success
 * through once. Sign-in answers go to the store, so they are reported even when the sheet is gone.
 */
#include "app/banks/bank_setup_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <utility>

#include "app/banks/bank_link_catcher.h"
#include "app/kit/disclosure_row.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/bank_application_setup.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/support/interface_texts.h"
#include "core/support/linux_wording.h"
#include "services/banks/bank_sign_up.h"

namespace coffer {

namespace {

using Ramp = kit::TypeRamp::Step;

// The sample ID the field shows and the refusal names.
constexpr const char* kSampleID = "3f2a9c1e-7b4d-4e8a-9c21-0d5e6f7a8b9c";
// The one sentence the sheet puts in the failure alert itself.
constexpr const char* kCouldNotWait = "This Mac could not wait for the link. Paste it instead.";

kit::KitLabel* setupText(const QString& text, kit::ColorToken token = kit::ColorToken::ink) {
  auto* label = new kit::KitLabel(text, Ramp::body, token);
  label->setWordWrap(true);
  return label;
}

QWidget* setupLayoutRow(QLayout* layout) {
  auto* row = new QWidget;
  // setLayout makes the row the parent of the layout and of the widgets already in it, so the
  // helpers can build from widgets without a parent.
  row->setLayout(layout);
  layout->setContentsMargins(12, 8, 12, 8);
  return row;
}

QWidget* setupRow(QWidget* content) {
  auto* column = new QVBoxLayout;
  column->addWidget(content);
  return setupLayoutRow(column);
}

QLineEdit* setupField(const QString& title) {
  auto* field = new QLineEdit;
  field->setPlaceholderText(title);
  field->setAccessibleName(title);
  // Asks input methods to leave IDs and links as typed, with no capital put in and no words
  // suggested.
  field->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
  return field;
}

kit::PillButton* setupButton(const QString& text, kit::PillButton::Kind kind) {
  auto* pressed = new kit::PillButton(text, kind);
  pressed->setAccessibleName(text);
  return pressed;
}

// A button whose label row holds a spinner after the text while busy.
QWidget* setupButtonRow(kit::PillButton* pressed, kit::BusyIndicator* spinner) {
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(pressed, 0, Qt::AlignVCenter);
  row->addStretch(1);
  row->addWidget(spinner, 0, Qt::AlignVCenter);
  // Hidden explicitly, so that showing the row later does not bring it up; refresh() decides when
  // it appears.
  spinner->hide();
  return setupLayoutRow(row);
}

// A spinner beside a text, centred vertically, 8 points between.
QWidget* setupBusyRow(const QString& text) {
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(new kit::BusyIndicator(text), 0, Qt::AlignVCenter);
  row->addWidget(setupText(text, kit::ColorToken::inkSecondary), 1, Qt::AlignVCenter);
  return setupLayoutRow(row);
}

QString withoutSpacesOrTabs(const QString& text) {
  // `from` and `to` bound a half-open range. For " ab\t" they end at 1 and 3, which gives "ab";
  // for blanks alone they meet and the result is empty.
  qsizetype from = 0;
  qsizetype to = text.size();
  while (from < to && (text[from] == u' ' || text[from] == u'\t')) ++from;
  while (to > from && (text[to - 1] == u' ' || text[to - 1] == u'\t')) --to;
  return text.mid(from, to - from);
}

}  // namespace

// ---- By hand ----

BankSetupByHand::BankSetupByHand(CofferStore& store, std::optional<std::string> currentID,
                                 std::function<void()> onReady, QWidget* parent)
    : QWidget(parent), store_(store), onReady_(std::move(onReady)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(setupText(
      kit::interfaceText("Register it in Enable Banking’s control panel with this device’s "
                         "public key, then paste its ID here."),
      kit::ColorToken::inkSecondary));

  // A copy row: caption, then the shown text or a spinner, and its button.
  auto copyRow = [column](const QString& caption, kit::KitLabel*& text,
                          kit::BusyIndicator*& spinner, kit::PillButton*& copyButton) {
    // The reference parameters hand the new widgets back to the caller, so that refresh() can
    // reach those kept in members.
    auto* row = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new kit::KitLabel(caption, Ramp::caption, kit::ColorToken::inkSecondary));
    text = new kit::KitLabel(QString(), Ramp::body, kit::ColorToken::ink);
    // Long text is shortened for display only; the copy buttons take the value from its source,
    // not from this label.
    text->setElided(true);
    texts->addWidget(text);
    spinner = new kit::BusyIndicator(caption);
    texts->addWidget(spinner);
    row->addLayout(texts, 1);
    copyButton = setupButton(kit::interfaceText("Copy"), kit::PillButton::Kind::plain);
    copyButton->setAccessibleDescription(caption);
    row->addWidget(copyButton, 0, Qt::AlignBottom);
    auto* holder = new QWidget;
    holder->setLayout(row);
    row->setContentsMargins(0, 0, 0, 0);
    column->addWidget(holder);
  };
  copyRow(kit::interfaceText("Public key"), keyText_, keySpinner_, keyCopy_);
  // Locals are enough here: the redirect URL is known at once, so its label is filled and its
  // spinner hidden for good. Only the button's text changes later.
  kit::KitLabel* redirectText = nullptr;
  kit::BusyIndicator* redirectSpinner = nullptr;
  copyRow(kit::interfaceText("Redirect URL"), redirectText, redirectSpinner, redirectCopy_);
  redirectText->setText(QString::fromStdString(CofferStore::bankRedirectURL()));
  redirectSpinner->hide();
  connect(keyCopy_, &QAbstractButton::clicked, this, [this] {
    if (publicKey_) copy(*publicKey_);
  });
  connect(redirectCopy_, &QAbstractButton::clicked, this,
          [this] { copy(CofferStore::bankRedirectURL()); });

  idField_ = setupField(kit::interfaceText(kSampleID));
  // setupField has used the sample ID as the accessible name as well; a screen reader should hear
  // what the field is for.
  idField_->setAccessibleName(kit::interfaceText("Application ID"));
  // Filled before textChanged is connected, because refresh() uses the check button and answer
  // row, which do not exist yet.
  idField_->setText(QString::fromStdString(currentID.value_or("")));
  column->addWidget(idField_);
  connect(idField_, &QLineEdit::textChanged, this, [this] { refresh(); });
  connect(idField_, &QLineEdit::returnPressed, this, [this] {
    // Return reaches the field even when the button is disabled, so the button's state is asked
    // first.
    if (check_->isEnabled()) check();
  });

  auto* checkRow = new QHBoxLayout;
  checkRow->setContentsMargins(0, 0, 0, 0);
  check_ = setupButton(kit::interfaceText("Check"), kit::PillButton::Kind::glass);
  checkSpinner_ = new kit::BusyIndicator(kit::interfaceText("Check"));
  checkSpinner_->hide();
  checkRow->addWidget(check_, 0, Qt::AlignVCenter);
  checkRow->addStretch(1);
  checkRow->addWidget(checkSpinner_, 0, Qt::AlignVCenter);
  column->addLayout(checkRow);
  connect(check_, &QAbstractButton::clicked, this, [this] { check(); });

  answerRow_ = new QWidget;
  auto* answer = new QHBoxLayout(answerRow_);
  answer->setContentsMargins(0, 0, 0, 0);
  answer->setSpacing(6);
  answerText_ = setupText(QString());
  answer->addWidget(answerText_, 1);
  column->addWidget(answerRow_);
  connect_ = setupButton(kit::interfaceText("Connect my bank"), kit::PillButton::Kind::ink);
  column->addWidget(connect_, 0, Qt::AlignLeft);
  connect(connect_, &QAbstractButton::clicked, this, [this] {
    if (onReady_) onReady_();
  });
  // Has to wait until every widget above exists; it sets the first state, with no key and no
  // answer.
  refresh();

  // The key comes later. Until then publicKey_ is empty and the row shows its spinner in place of
  // the text and button.
  deliverTo(this, store_.banks().bankPublicKey(), [this](std::optional<std::string> key) {
    publicKey_ = std::move(key);
    refresh();
  });
}

// The text as typed. Trimming is used only to tell whether the field is blank; the check itself
// receives the untrimmed text.
QString BankSetupByHand::applicationID() const { return idField_->text(); }

QFuture<void> BankSetupByHand::check() {
  // A press during a running check, or with only blanks in the field, returns a finished future
  // and changes nothing.
  if (checking_ || withoutSpacesOrTabs(applicationID()).isEmpty())
    return QtFuture::makeReadyFuture();
  checking_ = true;
  // Takes the previous verdict and the connect button off the screen while the new check runs.
  answer_.reset();
  refresh();
  return deliverTo(this, checkAndKeepBankApplication(store_, applicationID().toStdString()),
                   [this](std::optional<BankAPI::Application> answer) {
                     checking_ = false;
                     // With no answer the row stays hidden; an answer shows it, whether the
                     // application is active or not.
                     answer_ = std::move(answer);
                     refresh();
                   });
}

void BankSetupByHand::copy(const std::string& value) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(QString::fromStdString(value));
  // Remembers the value rather than the button, so copying the redirect URL turns the key's button
  // back from "Copied" to "Copy".
  copied_ = value;
  refresh();
}

void BankSetupByHand::refresh() {
  keyText_->setText(publicKey_ ? kit::interfaceText("This device’s key") : QString());
  keyText_->setVisible(publicKey_.has_value());
  keySpinner_->setVisible(!publicKey_);
  keyCopy_->setVisible(publicKey_.has_value());
  const QString copiedText = kit::interfaceText("Copied");
  const QString copyText = kit::interfaceText("Copy");
  // While no key has arrived the text stays "Copy", whatever copied_ holds.
  keyCopy_->setText(publicKey_ && copied_ == publicKey_ ? copiedText : copyText);
  redirectCopy_->setText(copied_ == CofferStore::bankRedirectURL() ? copiedText : copyText);
  check_->setEnabled(!checking_ && !withoutSpacesOrTabs(applicationID()).isEmpty());
  checkSpinner_->setVisible(checking_);

  // An answer that does not say whether it is active counts as not active, so the connect button
  // stays hidden.
  const bool active = answer_ && answer_->active.value_or(false);
  answerRow_->setVisible(answer_.has_value());
  connect_->setVisible(active);
  // Everything below reads the answer, so it must come after this return.
  if (!answer_) return;
  if (active) {
    const std::string name = answer_->name.value_or("Tallyfern");
    answerText_->setText(QStringLiteral("✓ ") +
                         kit::interfaceText("Ready: {name}, active", {{"name", name}}));
    answerText_->setToken(kit::ColorToken::positive);
  } else {
    answerText_->setText(QStringLiteral("! ") +
                         kit::interfaceText("It is not active yet. Activate it in the control "
                                            "panel by linking your accounts."));
    answerText_->setToken(kit::ColorToken::caution);
  }
}

// ---- The sheet ----

BankSetupView::BankSetupView(CofferStore& store, std::optional<std::string> currentID,
                             std::function<void()> onReady, QWidget* parent)
    : QWidget(parent),
      store_(store),
      currentID_(std::move(currentID)),
      onReady_(std::move(onReady)),
      catcher_(new BankLinkCatcher(this)) {
  // refresh() uses the number of step_ as the page index, so the pages must be built in the order
  // of the Step values.
  pages_ = new QStackedWidget;
  buildEmailPage();
  buildWaitingPage();
  buildRegisteringPage();

  auto* stack = new kit::SheetStack(pages_, this);
  stack->setTitle(kit::interfaceText("Your bank application"));
  close_ = new kit::PillButton(kit::interfaceText("Close"), kit::PillButton::Kind::glass);
  close_->setAccessibleName(close_->text());
  // The platform's cancel key, usually Escape, closes the sheet like the button.
  close_->setShortcut(QKeySequence::Cancel);
  stack->addToolbarItem(close_, kit::ToolbarPlacement::cancellation);
  connect(close_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack);
  // Touches widgets of the email and waiting pages, so it has to follow the build calls.
  refresh();

  deliverTo(this, store_.banks().storedBankEmail(), [this](std::optional<std::string> kept) {
    keptEmail_ = std::move(kept);
    // The answer may come after the user has begun to type; only an empty field is filled.
    if (emailField_->text().isEmpty()) {
      emailField_->setText(QString::fromStdString(keptEmail_.value_or("")));
    }
    refresh();
  });
}

// The catcher goes with the sheet: its listener closes and a waiting link()
// gives none.
BankSetupView::~BankSetupView() { catcher_->stop(); }

// Closed, not minimised: a link opened afterwards is no longer caught.
void BankSetupView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Qt marks a hide that comes from the window system, such as minimising, as spontaneous; the
  // catcher goes on listening through it.
  if (!event->spontaneous()) catcher_->stop();
}

void BankSetupView::buildEmailPage() {
  auto* form = new kit::Form;
  kit::FormSection* intro = form->addSection();
  intro->addRow(setupRow(setupText(
      kit::interfaceText("Tallyfern reads your bank through your own free application at Enable "
                         "Banking. Your bank sends the transactions to this device, and nothing "
                         "passes through Tallyfern."))));
  intro->addRow(setupRow(setupText(
      kit::interfaceText("Enter your email: Enable Banking sends you a link, and Tallyfern sets "
                         "up the rest. If you have no account there, the link makes one."),
      kit::ColorToken::inkSecondary)));

  continueAsSection_ = form->addSection();
  // Starts without text because the kept address is not known yet; refresh() writes it in and
  // shows the section once there is one.
  continueAs_ = setupButton(QString(), kit::PillButton::Kind::glass);
  continueAsSection_->addRow(setupRow(continueAs_));
  connect(continueAs_, &QAbstractButton::clicked, this, [this] { continueAsKept(); });

  kit::FormSection* address = form->addSection(
      {}, kit::interfaceText("Your email goes to Enable Banking only, to sign you in there."));
  emailField_ = setupField(kit::interfaceText("Email"));
  // Replaces the whole set of hints from setupField, so the one on predictive text has to be given
  // again.
  emailField_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText);
  address->addRow(setupRow(emailField_));
  send_ = setupButton(kit::interfaceText("Send me the link"), kit::PillButton::Kind::ink);
  sendSpinner_ = new kit::BusyIndicator(kit::interfaceText("Send me the link"));
  address->addRow(setupButtonRow(send_, sendSpinner_));
  connect(emailField_, &QLineEdit::textChanged, this, [this] { refresh(); });
  connect(emailField_, &QLineEdit::returnPressed, this, [this] {
    // The button is enabled only for a usable address with nothing under way, and Return follows
    // the same rule.
    if (send_->isEnabled()) askForLink();
  });
  connect(send_, &QAbstractButton::clicked, this, [this] { askForLink(); });

  byHandSection_ = form->addSection();
  byHandToggle_ = new kit::DisclosureRow(kit::interfaceText("I already have an application"));
  byHandSection_->addRow(setupRow(byHandToggle_));
  connect(byHandToggle_, &QAbstractButton::toggled, this,
          [this](bool open) { setByHandOpen(open); });
  kit::formChrome(form);
  pages_->addWidget(form);
}

void BankSetupView::buildWaitingPage() {
  auto* form = new kit::Form;
  kit::FormSection* sent = form->addSection();
  // Left empty here; refresh() puts in address_, the address the link was sent to.
  sentText_ = setupText(QString());
  sent->addRow(setupRow(sentText_));
  sent->addRow(setupBusyRow(kit::interfaceText(wordedForLinux(
      "Open the email on this Mac and press its link. Tallyfern goes on by itself."))));

  kit::FormSection* paste =
      form->addSection(kit::interfaceText("Opened it on another device?"),
                       kit::interfaceText("Copy the link from the email and paste it here."));
  linkField_ = setupField(kit::interfaceText("Link"));
  paste->addRow(setupRow(linkField_));
  continue_ = setupButton(kit::interfaceText("Continue"), kit::PillButton::Kind::ink);
  paste->addRow(setupRow(continue_));
  connect(linkField_, &QLineEdit::textChanged, this, [this] { refresh(); });
  // The whole pasted text is handed on. The button is enabled only when a sign-in code is found in
  // it.
  connect(continue_, &QAbstractButton::clicked, this,
          [this] { finishWithLink(linkField_->text().toStdString()); });

  kit::FormSection* again = form->addSection();
  sendAgain_ = setupButton(kit::interfaceText("Send it again"), kit::PillButton::Kind::glass);
  anotherEmail_ =
      setupButton(kit::interfaceText("Use another email"), kit::PillButton::Kind::glass);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(sendAgain_);
  row->addWidget(anotherEmail_);
  row->addStretch(1);
  again->addRow(setupLayoutRow(row));
  // Sends to the address in emailField_, which keeps its text while its page is hidden.
  connect(sendAgain_, &QAbstractButton::clicked, this, [this] { askForLink(); });
  connect(anotherEmail_, &QAbstractButton::clicked, this, [this] { useAnotherEmail(); });
  kit::formChrome(form);
  pages_->addWidget(form);
}

// This page has no controls of its own: it is left when the sign-in answer arrives or the sheet
// closes.
void BankSetupView::buildRegisteringPage() {
  auto* form = new kit::Form;
  form->addSection()->addRow(
      setupBusyRow(kit::interfaceText("Registering your application with this device’s key…")));
  kit::formChrome(form);
  pages_->addWidget(form);
}

void BankSetupView::setByHandOpen(bool open) {
  byHand_ = open;
  // The toggle's signal leads back here, and the comparison ends that round trip when both already
  // agree.
  if (byHandToggle_->isOpen() != open) byHandToggle_->setOpen(open);
  // The panel is made anew each time the group shows again.
  if (byHandPanel_ != nullptr) {
    // The parent is the row setupRow made around the panel. Deleting the row deletes the panel
    // with it, so the pointer is cleared at once.
    QWidget* row = byHandPanel_->parentWidget();
    byHandSection_->takeRow(row);
    row->deleteLater();
    byHandPanel_ = nullptr;
  }
  // In another step only the wish to have the group open is kept in byHand_; setStep builds the
  // panel on the way back.
  if (!open || step_ != Step::email) return;
  // An application made ready by hand ends the sheet through the same finish() as a sign-in.
  byHandPanel_ = new BankSetupByHand(store_, currentID_, [this] { finish(); });
  byHandSection_->addRow(setupRow(byHandPanel_));
}

void BankSetupView::setStep(Step step) {
  // Must be worked out before step_ is overwritten.
  const bool backToEmail = step == Step::email && step_ != Step::email;
  step_ = step;
  // Needs the new step_ in place, since setByHandOpen builds no panel outside the email step.
  if (backToEmail && byHand_) setByHandOpen(true);
  if (step != Step::email && byHandPanel_ != nullptr) {
    // Closing the panel also clears byHand_, so the open state is saved and put back. Sending a
    // link with the group open removes the panel; "Use another email" then finds byHand_ still
    // true and makes a new one.
    const bool open = byHand_;
    setByHandOpen(false);
    byHand_ = open;
    // Without the block, checking the toggle again would call setByHandOpen once more.
    byHandToggle_->blockSignals(true);
    byHandToggle_->setChecked(open);
    byHandToggle_->blockSignals(false);
  }
  refresh();
}

QFuture<void> BankSetupView::askForLink() {
  const std::optional<std::string> address =
      BankSignUp::normalizedEmail(emailField_->text().toStdString());
  // An address that cannot be normalised, a request under way or a finished sheet ends the call
  // with nothing changed.
  if (!address || working_ || finished_) return QtFuture::makeReadyFuture();
  working_ = true;
  refresh();
  // The catcher must be listening before the email is requested, because the address it returns is
  // part of that request.
  const std::optional<std::string> continueAddress = catcher_->start();
  if (!continueAddress) {
    // Only a link asked for earlier can be pasted.
    store_.writesArea().setWriteFailure(localizedInAppLanguage(wordedForLinux(kCouldNotWait)));
    working_ = false;
    // A link pasted on the waiting page is finished with address_, so it is needed here although
    // no email was sent.
    address_ = *address;
    setStep(Step::waiting);
    return QtFuture::makeReadyFuture();
  }
  return deliverTo(this, store_.banks().sendBankSignInLink(*address, *continueAddress),
                   [this, address = *address](bool sent) {
                     // Cleared before the steps below, since finishWithLink turns away a link
                     // while working_ is set.
                     working_ = false;
                     if (sent) {
                       // Uses the address the request was made with, as the field may have been
                       // edited since. A failed send leaves address_ and the step as they were.
                       address_ = address;
                       // The step has to change before the wait begins: finishWithLink accepts a
                       // link only in the waiting step.
                       setStep(Step::waiting);
                       waitForLink();
                     }
                     // Needed for a failed send, where no setStep has enabled the buttons again.
                     refresh();
                   });
}

void BankSetupView::waitForLink() {
  deliverTo(this, catcher_->link(), [this](std::optional<std::string> link) {
    // A catcher that was stopped gives no link, and then nothing happens.
    if (link) finishWithLink(*link);
  });
}

QFuture<void> BankSetupView::finishWithLink(const std::string& link) {
  // A link may be both caught and pasted. The first moves the step on to registering, so the
  // second is dropped here.
  if (step_ != Step::waiting || working_ || finished_) return QtFuture::makeReadyFuture();
  working_ = true;
  // A copy, because the request and its answer may outlast the sheet and its fields.
  const std::string address = address_;
  setStep(Step::registering);
  // Delivered to the store, which outlives the sheet: a sign-in that ends
  // after the sheet closed still tells the presenter.
  QPointer<BankSetupView> self(this);
  // The callback captures its own copy of onReady_, since the member is gone once the sheet is.
  return deliverTo(&store_, store_.banks().finishBankSignIn(address, link),
                   [self, address, onReady = onReady_](bool signedIn) {
                     if (self.isNull()) {
                       if (signedIn && onReady) onReady();
                       return;
                     }
                     self->working_ = false;
                     if (!signedIn) {
                       self->address_ = address;
                       // Back to the waiting page with the same address, where another link can be
                       // pasted or asked for.
                       self->setStep(Step::waiting);
                       return;
                     }
                     // The sign-in is complete, so no further link is wanted.
                     self->catcher_->stop();
                     self->finish();
                   });
}

QFuture<void> BankSetupView::continueAsKept() {
  // Without a kept email there is no sign-in to continue.
  if (working_ || finished_ || !keptEmail_) return QtFuture::makeReadyFuture();
  working_ = true;
  setStep(Step::registering);
  QPointer<BankSetupView> self(this);
  // Here too the answer goes to the store, with a guarded pointer telling whether the sheet still
  // exists.
  return deliverTo(&store_, store_.banks().continueBankSignIn(),
                   [self, onReady = onReady_](std::optional<bool> registered) -> QFuture<void> {
                     if (self.isNull()) {
                       if (registered.value_or(false) && onReady) onReady();
                       return QtFuture::makeReadyFuture();
                     }
                     self->working_ = false;
                     // No value and false are treated alike: both lead back to the email page.
                     if (registered.value_or(false)) {
                       self->finish();
                       return QtFuture::makeReadyFuture();
                     }
                     // The model forgets a sign-in the panel reports as ended.
                     BankSetupView* sheet = self.data();
                     // The second answer is delivered to the sheet itself, unlike the first,
                     // because it only updates what the sheet shows. Returning its future makes
                     // the whole call last until the email page is back.
                     return deliverTo(sheet, sheet->store_.banks().storedBankEmail(),
                                      [sheet](std::optional<std::string> kept) {
                                        // Set before setStep, whose refresh() hides the "Continue
                                        // as" section when no email is kept any more.
                                        sheet->keptEmail_ = std::move(kept);
                                        sheet->setStep(Step::email);
                                      });
                   });
}

void BankSetupView::useAnotherEmail() {
  // The step changes before the catcher stops, so a link that still arrives is refused by
  // finishWithLink.
  setStep(Step::email);
  catcher_->stop();
}

void BankSetupView::finish() {
  if (finished_) return;
  finished_ = true;
  // Disables the buttons, as finished_ now counts as not idle.
  refresh();
  // Copied first because dismissing may take the sheet and its members away; after that call only
  // the local is used.
  const std::function<void()> onReady = onReady_;
  kit::dismissSheet(this);
  if (onReady) onReady();
}

void BankSetupView::refresh() {
  pages_->setCurrentIndex(static_cast<int>(step_));
  const bool idle = !working_ && !finished_;
  continueAsSection_->setVisible(keptEmail_.has_value());
  continueAs_->setText(
      kit::interfaceText("Continue as {email}", {{"email", keptEmail_.value_or("")}}));
  continueAs_->setAccessibleName(continueAs_->text());
  continueAs_->setEnabled(idle);
  const bool usable = BankSignUp::normalizedEmail(emailField_->text().toStdString()).has_value();
  send_->setEnabled(idle && usable);
  // Sending again from the waiting page sets working_ too, but this spinner belongs to the email
  // page.
  sendSpinner_->setVisible(working_ && step_ == Step::email);
  sentText_->setText(
      kit::interfaceText("Enable Banking has sent a link to {email}.", {{"email", address_}}));
  continue_->setEnabled(idle && BankSignInLink::code(linkField_->text().toStdString()).has_value());
  // Depends on the email field rather than address_, because askForLink reads the field.
  sendAgain_->setEnabled(idle && usable);
}

kit::SheetHost* presentBankSetup(QWidget* presenter, CofferStore& store,
                                 std::optional<std::string> currentID,
                                 std::function<void()> onReady) {
  auto* sheet = new BankSetupView(store, std::move(currentID), std::move(onReady));
  // A null presenter is allowed and gives a host without a parent window.
  auto* host = new kit::SheetHost(sheet, presenter != nullptr ? presenter->window() : nullptr);
  host->sheetChrome();
  host->present();
  return host;
}

}  // namespace coffer
