/*
 * Runs the sheet that deletes an account: it loads what the deletion would remove, offers
 * archiving or moving the transactions instead, and asks for the typed name when something would
 * be lost. The members hold the state (the loaded impact, the finished move, the chosen
 * destination, the refusal, and the working and gone flags), and refresh() derives visibility,
 * counts and enabled buttons from them. Store calls are asynchronous and their answers come back
 * through deliverTo(). The impact is first asked for when the sheet is shown, then again as the
 * store's revision changes.
 */
#include "app/accounts/delete_account_view.h"

#include <unicode/coll.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/choice_menu.h"
#include "app/kit/feedback.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/transaction_row_item.h"
#include "app/model/coffer_store.h"
#include "app/model/failure_messages.h"
#include "app/support/late_answer.h"
#include "app/support/no_open_space.h"
#include "core/support/app_language.h"
#include "core/support/unicode_text.h"

namespace coffer {

using account_screens::ActionRow;
using account_screens::captionLabel;
using account_screens::paddedRow;
using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

namespace {

// The answer of an action that declines to start: already finished, so callers can treat it like a
// real one.
QFuture<void> deletionDone() { return QtFuture::makeReadyFuture(); }

// A whole number in the system locale, with its grouping.
QString countText(std::int64_t count) { return QLocale::system().toString(qlonglong(count)); }

// A label with its count on the trailing side.
QWidget* countRow(const QString& label) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, 8, 20, 8);
  line->setSpacing(12);
  auto* text = new KitLabel(label, Step::body, ColorToken::ink);
  // The object names "label" and "count" are how showCount(), rowLabel() and rowCount() find these
  // two again, so they must change together.
  text->setObjectName(QStringLiteral("label"));
  text->setWordWrap(true);
  auto* count = new KitLabel(QString(), Step::body, ColorToken::ink);
  count->setObjectName(QStringLiteral("count"));
  count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  line->addWidget(text, 1);
  line->addWidget(count, 0, Qt::AlignVCenter);
  return row;
}

void showCount(QWidget* row, std::int64_t count) {
  // Zero hides the row, which is also how refresh() takes a row away: it passes 0.
  row->setVisible(count > 0);
  row->findChild<KitLabel*>(QStringLiteral("count"))->setText(countText(count));
}

// The row a caption stands in.
QWidget* captionRow(KitLabel* label) { return paddedRow(label, 10); }

// Takes the widget standing directly in a row and switches the row itself, so the view can keep
// members for labels and fields without keeping their rows.
void setRowVisible(QWidget* inside, bool visible) { inside->parentWidget()->setVisible(visible); }

}  // namespace

bool AccountDeletionRules::removesAnything(const std::optional<AccountDeletionImpact>& impact) {
  // False also covers an impact not loaded yet, so callers that mean "nothing is linked" must
  // check for the impact as well. The reconciled count is left out below because it is shown as a
  // part of the transactions already counted.
  if (!impact) return false;
  return impact->transactionsRemoved != 0 || impact->transactionsTrimmed != 0 ||
         impact->attachmentsRemoved != 0 || impact->reconciliationsRemoved != 0 ||
         impact->schedulesRemoved != 0 || impact->rulesRemoved != 0;
}

bool AccountDeletionRules::confirmsName(std::string_view typed, std::string_view name) {
  const std::string_view kept = text::trimmed(typed);
  // The C locale reads as plain English (systemLocale), never its POSIX
  // collation, which orders by code point, letter case included.
  const icu::Locale locale = systemLocale();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
  // Without a collator the bytes must match exactly. That is the stricter test, so a failure here
  // cannot make confirming easier.
  if (U_FAILURE(status) || !collator) return kept == name;
  // Secondary strength ignores letter case but keeps accents: "savings" confirms "Savings", while
  // "Resume" does not confirm "Résumé".
  collator->setStrength(icu::Collator::SECONDARY);
  const UCollationResult result = collator->compareUTF8(
      icu::StringPiece(kept.data(), static_cast<int32_t>(kept.size())),
      icu::StringPiece(name.data(), static_cast<int32_t>(name.size())), status);
  if (U_FAILURE(status)) return kept == name;
  return result == UCOL_EQUAL;
}

bool AccountDeletionRules::canDelete(const std::optional<AccountDeletionImpact>& impact,
                                     bool isGone, std::string_view typedName,
                                     std::string_view name) {
  // The order matters: an unknown impact or a deleted account refuses first, then an impact with
  // nothing to lose allows deletion with no name typed. With one transaction to remove, the name
  // must match.
  if (!impact || isGone) return false;
  if (!removesAnything(impact)) return true;
  return confirmsName(typedName, name);
}

std::vector<Account> AccountDeletionRules::moveTargets(const std::vector<Account>& accounts,
                                                       const Account& account) {
  std::vector<Account> targets;
  for (const Account& other : accounts) {
    // Leaves out the account itself, by id, and any account in another currency, where the amounts
    // would not add up.
    if (other.id != account.id && other.currency.code() == account.currency.code())
      targets.push_back(other);
  }
  return targets;
}

DeleteAccountView::DeleteAccountView(CofferStore& store, Account account,
                                     std::function<void(Outcome)> onFinished,
                                     kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      store_(store),
      account_(std::move(account)),
      onFinished_(std::move(onFinished)),
      impactLoad_(deletionDone()),
      loads_([this](const std::int64_t&, RunTicket ticket) { load(std::move(ticket)); }) {
  // Static, so it outlives every trigger that is handed it when the caller passes no sink.
  static kit::NoFeedbackSink silent;
  refusalFeedback_ = std::make_unique<kit::FeedbackTrigger<std::optional<std::string>>>(
      feedback != nullptr ? *feedback : silent, kit::FeedbackKind::error, std::nullopt,
      [](const std::optional<std::string>&, const std::optional<std::string>& now) {
        // Only a refusal that is present gives feedback; clearing one is silent.
        return now.has_value();
      });
  // Must come before the connections and the first refresh(), which use the widgets it creates.
  build();
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    // The accounts that can receive the transactions may have changed, and with them the whole
    // move section.
    if (change == AccountsChange::accounts) refresh();
  });
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    // Before the first show there is nothing to reload; showEvent() makes the first request with
    // the revision of that moment.
    if (change == SessionChange::revision && loadStarted_) loads_.update(store_.revision());
  });
  refresh();
}

DeleteAccountView::~DeleteAccountView() = default;

// Creates the widgets once; later changes are left to refresh(). Which archive widgets exist is
// settled here by the account as it was handed in, so archive_ stays null for an archived account
// and its users test for that.
void DeleteAccountView::build() {
  form_ = new kit::Form;

  // Header: the type's icon, the name and the type's name.
  const AccountTypeAppearance style = store_.accountTypeStyle(account_.type);
  auto* header = new QWidget;
  auto* headerLine = new QHBoxLayout(header);
  headerLine->setContentsMargins(20, 10, 20, 10);
  headerLine->setSpacing(12);
  headerLine->addWidget(
      new kit::CategoryIconCircle(style.symbolName,
                                  resolvedKitColor(style.tint, kit::appearanceFor(this)), false),
      0, Qt::AlignVCenter);
  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  name_ = new KitLabel(QString::fromStdString(account_.name), Step::bodyStrong, ColorToken::ink);
  typeName_ =
      new KitLabel(QString::fromStdString(style.name), Step::callout, ColorToken::inkSecondary);
  names->addWidget(name_);
  names->addWidget(typeName_);
  headerLine->addLayout(names, 1);
  form_->addSection()->addRow(header);

  // What will be removed.
  kit::FormSection* removed = form_->addSection(kit::interfaceText("What will be removed"));
  loading_ = new kit::BusyIndicator(kit::interfaceText("Loading"));
  loadingRow_ = paddedRow(loading_, 12);
  removed->addRow(loadingRow_);
  nothingLinked_ = captionLabel(kit::interfaceText(
      "Nothing else is linked to this account, so deleting it removes nothing else."));
  removed->addRow(captionRow(nothingLinked_));
  // The order of these seven labels must match the counts array in refresh(), which pairs them by
  // position.
  for (const char* label :
       {"Transactions deleted",
        "Transactions that also involve another account (only this account's side is removed)",
        "Of those, reconciled", "Receipts and documents", "Earlier reconciliations", "Commitments",
        "Rules that use only this account"}) {
    impactRows_.push_back(countRow(kit::interfaceText(label)));
    removed->addRow(impactRows_.back());
  }
  trimNote_ = captionLabel(kit::interfaceText(
      "A transaction that also involves another account stays, minus this account's "
      "part. Any others, and transfers to or from this account, are deleted entirely."));
  removed->addRow(captionRow(trimNote_));
  reconciledNote_ =
      captionLabel(kit::interfaceText("Some of these were already reconciled against a "
                                      "statement. Deleting them removes that reconciliation."),
                   ColorToken::caution);
  removed->addRow(captionRow(reconciledNote_));

  // Keep it instead.
  kit::FormSection* keep = form_->addSection(kit::interfaceText("Keep it instead"));
  if (account_.isArchived) {
    archivedText_ =
        captionLabel(kit::interfaceText("This account is already archived: hidden from lists and "
                                        "menus, with all its transactions kept."));
    keep->addRow(captionRow(archivedText_));
  } else {
    archiveText_ = captionLabel(
        kit::interfaceText("Archiving hides the account from lists and menus and "
                           "keeps all its transactions. It is usually what you want."));
    keep->addRow(captionRow(archiveText_));
    archive_ =
        new ActionRow(kit::interfaceText("Archive instead"), "archivebox", ColorToken::accent);
    keep->addRow(account_screens::rowFor(archive_));
    connect(archive_, &QAbstractButton::clicked, this, [this] { archive(); });
  }

  // Move the transactions.
  kit::FormSection* move =
      form_->addSection(kit::interfaceText("Move the transactions to another account"));
  // Paired by position with movedCounts in refresh(), so both lists need the same order and
  // length.
  for (const char* label : {"Transactions moved", "Transfers deleted", "Commitments moved",
                            "Commitments deleted", "Rules moved"}) {
    movedRows_.push_back(countRow(kit::interfaceText(label)));
    move->addRow(movedRows_.back());
  }
  noTargets_ = captionLabel(
      kit::interfaceText("No other account holds this currency, so there is nowhere to "
                         "move them to that would still add up."));
  move->addRow(captionRow(noTargets_));
  const QString moveTitle = kit::interfaceText("Move to");
  moveTo_ = new kit::MenuPicker(
      moveTitle,
      [this] {
        std::vector<kit::MenuEntry> entries;
        std::vector<std::optional<Uuid>> options{std::nullopt};
        for (const Account& target : moveTargets()) options.emplace_back(target.id);
        for (const std::optional<Uuid>& option : options) {
          entries.push_back(kit::MenuChoice{targetName(option), option == destination_,
                                            [this, option] { setDestination(option); }});
        }
        return entries;
      },
      [this] { return targetName(destination_); });
  move->addRow(paddedRow(new kit::ChoiceMenu(moveTitle, moveTo_, true), 4));
  move_ = new ActionRow(kit::interfaceText("Move the transactions"), "arrow.left.arrow.right",
                        ColorToken::accent);
  move->addRow(account_screens::rowFor(move_));
  connect(move_, &QAbstractButton::clicked, this, [this] { moveTransactions(); });
  for (const char* note : {"Moves every transaction to the account you choose, and then deleting "
                           "this one removes nothing. Only accounts in the same currency.",
                           "Transfers between the two accounts are removed.",
                           "Earlier reconciliations stay with this account."}) {
    moveNotes_.push_back(captionLabel(kit::interfaceText(note)));
    move->addRow(captionRow(moveNotes_.back()));
  }

  // Delete.
  kit::FormSection* removal = form_->addSection(kit::interfaceText("Delete"));
  typedName_ = new QLineEdit;
  typedName_->setPlaceholderText(kit::interfaceText("Account name"));
  typedName_->setAccessibleName(kit::interfaceText("Account name"));
  typedName_->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  removal->addRow(paddedRow(typedName_));
  confirmText_ = captionLabel(kit::interfaceText("Type the account name to confirm."));
  removal->addRow(captionRow(confirmText_));
  delete_ = new ActionRow(kit::interfaceText("Delete account"), "trash", ColorToken::negative);
  removal->addRow(account_screens::rowFor(delete_));
  refusalText_ = captionLabel(QString(), ColorToken::negative);
  // Shows the message literally, so characters such as "<" in it are not read as markup.
  refusalText_->setTextFormat(Qt::PlainText);
  removal->addRow(captionRow(refusalText_));
  // Each keystroke runs refresh() again, which is what enables the delete button as soon as the
  // name matches.
  connect(typedName_, &QLineEdit::textChanged, this, [this] { refresh(); });
  connect(typedName_, &QLineEdit::returnPressed, this, [this] {
    // Return follows the button's state, so it does nothing while the name is wrong or work is
    // under way.
    if (delete_->isEnabled()) deleteAccount();
  });
  connect(delete_, &QAbstractButton::clicked, this, [this] { deleteAccount(); });
  kit::formChrome(form_);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(kit::interfaceText("Delete account"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 460, 580);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  // The order Tab walks through the sheet, with Cancel last. An archived account has no archive_,
  // so that entry is skipped and the chain begins at the destination menu. This runs once
  // everything is placed, as Qt only orders widgets that share a window.
  QWidget* order[] = {archive_, moveTo_, move_, typedName_, delete_, cancel_};
  QWidget* previous = nullptr;
  for (QWidget* next : order) {
    if (next == nullptr) continue;
    if (previous != nullptr) setTabOrder(previous, next);
    previous = next;
  }
}

void DeleteAccountView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A widget can be shown more than once, but only the first time starts a load; after that the
  // revision signal takes over.
  if (loadStarted_) return;
  loadStarted_ = true;
  loads_.update(store_.revision());
}

void DeleteAccountView::load(RunTicket ticket) {
  // After the deletion a change of revision may still arrive, and there is no account left to ask
  // about.
  if (isGone_) return;
  impactLoad_ = deliverTo(this, store_.accountDeletionImpact(account_.id), ticket,
                          [this](ScreenResult<AccountDeletionImpact> result) {
                            // Checked again because the deletion may have finished while this
                            // answer was on its way.
                            if (isGone_) return;
                            if (const auto* failure = std::get_if<std::exception_ptr>(&result)) {
                              // Recorded before setRefusal(), whose refresh() reads it to stop the
                              // loading indicator. An impact loaded earlier is kept.
                              loadFailed_ = true;
                              setRefusal(failureMessage(*failure));
                              return;
                            }
                            loadFailed_ = false;
                            // The answer can be empty without being a failure. The impact then
                            // stays unset, so the indicator remains and deletion stays off.
                            impact_ = std::get<std::optional<AccountDeletionImpact>>(result);
                            refresh();
                          });
}

bool DeleteAccountView::canDelete() const {
  // toStdString() gives UTF-8, the encoding the name comparison works in.
  return AccountDeletionRules::canDelete(impact_, isGone_, typedName_->text().toStdString(),
                                         account_.name);
}

std::vector<Account> DeleteAccountView::moveTargets() const {
  return AccountDeletionRules::moveTargets(store_.accounts(), account_);
}

QString DeleteAccountView::targetName(const std::optional<Uuid>& id) const {
  if (id) {
    for (const Account& target : moveTargets()) {
      if (target.id == *id) return QString::fromStdString(target.name);
    }
  }
  // Used both for no choice and for an id that is not among the present targets.
  return kit::interfaceText("Choose an account");
}

void DeleteAccountView::setDestination(std::optional<Uuid> destination) {
  destination_ = std::move(destination);
  refresh();
}

QString DeleteAccountView::rowLabel(const QWidget* row) {
  return row->findChild<KitLabel*>(QStringLiteral("label"))->text();
}

QString DeleteAccountView::rowCount(const QWidget* row) {
  return row->findChild<KitLabel*>(QStringLiteral("count"))->text();
}

// Brings the widgets in line with the state. It starts no work and never changes the typed name,
// so the field's textChanged signal can call it without looping.
void DeleteAccountView::refresh() {
  // What will be removed.
  const bool loaded = impact_.has_value();
  const bool removes = removesAnything();
  // A failed load ends the indicator: nothing is under way until a reload.
  loadingRow_->setVisible(!loaded && !loadFailed_);
  // Three cases are kept apart: not loaded, loaded with nothing linked, and loaded with something
  // to remove. This caption belongs to the second alone.
  setRowVisible(nothingLinked_, loaded && !removes);
  // Gives the code below a value to read. While nothing is loaded, removes is false and these
  // counts are not shown.
  const AccountDeletionImpact shown = impact_.value_or(AccountDeletionImpact{});
  const std::int64_t counts[] = {
      shown.transactionsRemoved, shown.transactionsTrimmed,    shown.reconciledAffected,
      shown.attachmentsRemoved,  shown.reconciliationsRemoved, shown.schedulesRemoved,
      shown.rulesRemoved};
  for (std::size_t i = 0; i < impactRows_.size(); ++i) {
    // With 12 transactions deleted, 3 trimmed, 2 of them reconciled and the rest 0, three rows
    // show and four stay hidden.
    showCount(impactRows_[i], removes ? counts[i] : 0);
  }
  setRowVisible(trimNote_, removes);
  setRowVisible(reconciledNote_, removes && shown.reconciledAffected > 0);

  // Keep it instead.
  if (archive_ != nullptr) archive_->setEnabled(!isWorking_ && !isGone_);

  // Move.
  const bool hasTargets = !moveTargets().empty();
  const AccountMoveSummary summary = moved_.value_or(AccountMoveSummary{});
  const std::int64_t movedCounts[] = {summary.movedTransactions, summary.removedTransfers,
                                      summary.movedSchedules, summary.removedSchedules,
                                      summary.movedRules};
  for (std::size_t i = 0; i < movedRows_.size(); ++i) showCount(movedRows_[i], movedCounts[i]);
  // A finished move withdraws the offer for the life of the sheet, as moved_ is never reset. If 40
  // transactions moved and 2 transfers were deleted, those two rows replace the menu, the button
  // and the notes.
  const bool offersMove = !moved_ && hasTargets;
  setRowVisible(noTargets_, !moved_ && !hasTargets);
  // Two levels up, because the picker stands in a ChoiceMenu that stands in the padded row; the
  // button below is only one level deep.
  moveTo_->parentWidget()->parentWidget()->setVisible(offersMove);
  move_->parentWidget()->setVisible(offersMove);
  for (KitLabel* note : moveNotes_) setRowVisible(note, offersMove);
  moveTo_->refresh();
  move_->setEnabled(offersMove && destination_.has_value() && !isWorking_ && !isGone_);

  // Delete.
  setRowVisible(typedName_, removes);
  setRowVisible(confirmText_, removes);
  // canDelete() knows nothing of running work, so that is added here and again in deleteAccount().
  delete_->setEnabled(canDelete() && !isWorking_);
  refusalText_->setText(refusal_ ? QString::fromStdString(*refusal_) : QString());
  setRowVisible(refusalText_, refusal_.has_value());
}

void DeleteAccountView::setRefusal(std::optional<std::string> refusal) {
  refusal_ = std::move(refusal);
  // Comes first so the label already has its text and is visible when it is announced below.
  refresh();
  refusalFeedback_->update(refusal_);
  if (refusal_) account_screens::announce(refusalText_);
}

void DeleteAccountView::setWorking(bool working) {
  // One flag serves archiving, moving and deleting, so none of them can start while another is
  // running.
  isWorking_ = working;
  refresh();
}

void DeleteAccountView::finish(Outcome outcome) {
  // The outcome is reported before the sheet is dismissed. The callback is called unchecked, so
  // the constructor must be given one.
  onFinished_(outcome);
  kit::dismissSheet(this);
}

QFuture<void> DeleteAccountView::archive() {
  if (isWorking_ || isGone_ || account_.isArchived) return deletionDone();
  setWorking(true);
  // The flag is set on a copy, so a failed save leaves account_ as it was and archiving can be
  // tried again.
  Account archived = account_;
  archived.isArchived = true;
  // Read before the save starts, so the answer is judged by the state the request was made in,
  // even if the space closes meanwhile.
  const bool hasSpace = store_.environment().has_value();
  return deliverTo(this, store_.saveAccount(archived), [this, hasSpace](bool saved) {
    setWorking(false);
    if (saved) {
      finish(Outcome::archived);
      return;
    }
    // A failed write was reported by the store; one with nowhere to go is
    // said here, so the sheet never looks as if it had archived.
    if (!hasSpace) store_.reportWriteFailure(NoOpenSpaceError());
  });
}

QFuture<void> DeleteAccountView::moveTransactions() {
  // One move per sheet, and only with a destination. The button is disabled in the same cases, but
  // this also guards direct calls.
  if (!destination_ || moved_ || isWorking_ || isGone_) return deletionDone();
  setWorking(true);
  // Clears the message of the last attempt, so it does not stand beside the new one.
  setRefusal(std::nullopt);
  return deliverTo(
      this, store_.moveTransactions(account_.id, *destination_),
      [this](ScreenResult<AccountMoveSummary> result) {
        if (const auto* failure = std::get_if<std::exception_ptr>(&result)) {
          setRefusal(failureMessage(*failure));
        } else if (auto summary = std::get<std::optional<AccountMoveSummary>>(result)) {
          moved_ = summary;
        } else {
          setRefusal(failureMessage(NoOpenSpaceError()));
        }
        // Its refresh() is also what shows the new summary, since the branch that stores it does
        // not refresh. The sheet stays open, so the account can still be deleted afterwards.
        setWorking(false);
      });
}

QFuture<void> DeleteAccountView::deleteAccount() {
  // Tests the rules again rather than trusting the button, because the impact or the name may have
  // changed and the method can be called directly.
  if (!canDelete() || isWorking_) return deletionDone();
  setWorking(true);
  setRefusal(std::nullopt);
  return deliverTo(this, store_.deleteAccount(account_.id), [this](ScreenFailure failure) {
    // Comes before both outcomes, so a refused deletion leaves the sheet usable for another try.
    setWorking(false);
    if (failure) {
      setRefusal(failureMessage(failure));
      return;
    }
    // Set before refresh() and finish(), so while the sheet closes load() asks nothing more and
    // archiving, moving and deleting all decline.
    isGone_ = true;
    refresh();
    finish(Outcome::deleted);
  });
}

}  // namespace coffer
