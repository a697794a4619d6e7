/*
 * Lays out the transaction form over one shared draft and keeps what it shows in step with that
 * draft. The sections are built once and write to the draft; its `changed` signal reaches
 * `followDraft`, which updates the currency where needed and has `refresh` decide again which
 * sections, headings, hints and notes show. Saving goes through `saving_`, whose signals lock the
 * buttons, point at missing fields and close the sheet. Reads from the store start with the first
 * show event and hand their answers to sections that already exist. A shared expense hides the
 * form page and shows another editor in its place.
 */
#include "app/editor/transaction_editor_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "app/categories/category_editor_sheet.h"
#include "app/categories/category_menu.h"
#include "app/categories/making_picker.h"
#include "app/editor/account_section.h"
#include "app/editor/amount_section.h"
#include "app/editor/category_section.h"
#include "app/editor/delete_transaction_section.h"
#include "app/editor/details_rows.h"
#include "app/editor/editor_choices.h"
#include "app/editor/editor_items_section.h"
#include "app/editor/editor_reactions.h"
#include "app/editor/editor_saving.h"
#include "app/editor/editor_tax_section.h"
#include "app/editor/editor_widgets_internal.h"
#include "app/editor/kind_section.h"
#include "app/editor/new_category_button.h"
#include "app/editor/payee_section.h"
#include "app/editor/receipt_section.h"
#include "app/editor/refund_section.h"
#include "app/editor/split_part_rows.h"
#include "app/editor/transfer_section.h"
#include "app/kit/amount_keypad_button.h"
#include "app/kit/choice_menu.h"
#include "app/kit/date_field.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/glass_chrome.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/model/coffer_store.h"
#include "app/model/failure_messages.h"
#include "app/model/transaction_detail_reads.h"
#include "app/sharing/shared_expense_editor.h"
#include "app/support/late_answer.h"
#include "core/money/amount_text.h"
#include "core/support/interface_texts.h"

namespace coffer {

using Observed = TransactionDraft::Observed;

namespace {

QString uiText(const std::string& text) { return QString::fromStdString(text); }

// A section's content with the notes of its fields under it.
QWidget* withNotes(QWidget* content, std::initializer_list<QWidget*> notes) {
  // The returned row is also what `buildForm` registers with `goesToMissing_`, so a field and its
  // notes are treated as one place in the form.
  auto* row = new QWidget;
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(content);
  for (QWidget* note : notes) {
    auto* padded = new QWidget;
    auto* line = new QHBoxLayout(padded);
    line->setContentsMargins(20, 0, 20, 8);
    line->addWidget(note);
    column->addWidget(padded);
  }
  return row;
}

// A section without rows would show as a bare heading. The delete section is such a case while a
// new transaction is entered.
bool placed(const kit::FormSection* section) { return !section->rows().empty(); }

}  // namespace

// The `draft` parameter is moved from, so `saving_` is made from the member `draft_`. That relies
// on `draft_` being declared before `saving_`.
TransactionEditorView::TransactionEditorView(CofferStore& store,
                                             std::shared_ptr<TransactionDraft> draft,
                                             kit::FeedbackSink* feedback, kit::Density density,
                                             kit::Motion::Resolver motion, QWidget* parent)
    : QWidget(parent),
      store_(store),
      draft_(std::move(draft)),
      feedback_(feedback),
      density_(density),
      motion_(motion),
      saving_(EditorSaving::make(store, draft_)) {
  build();
}

TransactionEditorView::~TransactionEditorView() = default;

bool TransactionEditorView::isSaving() const { return saving_->isSaving(); }
std::int64_t TransactionEditorView::committed() const { return saving_->committed(); }
const std::optional<MissingField<TransactionEditorView::Field>>& TransactionEditorView::missing()
    const {
  return saving_->missing();
}

std::optional<TaxProfile> TransactionEditorView::applicableTaxProfile() const {
  return EditorSheetRules::applicableTaxProfile(draft_->values(), taxProfiles_);
}

bool TransactionEditorView::showsTaxSection() const {
  return EditorSheetRules::showsTaxSection(draft_->values(), taxProfiles_);
}

// Works the answer out anew from the draft and the store, unlike `refresh`, which asks the refund
// section for its kept candidates.
EditorSheetRules::Sections TransactionEditorView::sections() const {
  return EditorSheetRules::sections(*draft_, store_, taxProfiles_);
}

// Null when the form made no note for the field. `refreshReceipt` uses the note for `items`
// without a test, so `buildForm` has to make that one.
kit::MissingNote<TransactionEditorView::Field>* TransactionEditorView::note(Field field) const {
  for (kit::MissingNote<Field>* note : notes_) {
    if (note->field() == field) return note;
  }
  return nullptr;
}

void TransactionEditorView::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  formPage_ = new QWidget;
  outer->addWidget(formPage_);
  // Given to the draft before any section exists, so that sections can already count on it while
  // they are built.
  draft_->setAccountCurrencies(EditorSheetRules::accountCurrencies(store_));
  buildForm();
  // The starting point for `followDraft`: without it the first change of any part would look like
  // a change of accounts and amounts.
  shownPartAccounts_ = partAccounts();
  shownPartAmounts_ = partAmounts();

  connect(saving_.get(), &EditorSaving::savingChanged, this, &TransactionEditorView::showSaving);
  connect(saving_.get(), &EditorSaving::missingChanged, this, &TransactionEditorView::showMissing);
  connect(saving_.get(), &EditorSaving::committedChanged, this, [this] {
    // The sink is optional; without one a commit passes silently.
    if (feedback_ != nullptr) feedback_->play(kit::platformFeedback(kit::FeedbackKind::success));
  });
  connect(saving_.get(), &EditorSaving::stored, this, [this] { kit::dismissSheet(this); });
  // Connected after the form is built. Qt calls slots in the order of connection, so sections that
  // connected while being built have followed the change before `orderFocus` and `refresh` look at
  // their controls.
  connect(draft_.get(), &TransactionDraft::changed, this, &TransactionEditorView::followDraft);
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change != AccountsChange::accounts && change != AccountsChange::archivedAccounts &&
        change != AccountsChange::people)
      return;
    // The currencies go in first, because `refresh` below judges the draft that holds them.
    draft_->setAccountCurrencies(EditorSheetRules::accountCurrencies(store_));
    showSharedCase();
    refresh();
  });
  connect(&store_.ledgerArea(), &LedgerArea::changed, this, [this](LedgerChange change) {
    if (change == LedgerChange::allRows) refresh();
  });
  // The signals above tell only of later changes, so the opening state is worked out once by hand.
  showSharedCase();
  refresh();
}

void TransactionEditorView::buildForm() {
  TransactionDraft& draft = *draft_;
  form_ = new kit::Form;
  // Each note made here is also entered in `notes_`, the list through which `note` and
  // `refreshNotes` reach it.
  const auto makeNote = [this](Field field) {
    auto* made = new kit::MissingNote<Field>(field);
    notes_.push_back(made);
    return made;
  };

  // The scroll area is no stop of its own: Tab from Save wraps to the kind,
  // and the form scrolls to each control as it takes the focus.
  form_->setFocusPolicy(Qt::NoFocus);
  kind_ = new KindSection(draft);
  form_->addSection()->addRow(kind_);

  amountPlace_ = form_->addSection();
  amount_ = new AmountSection(draft, density_);
  QWidget* amountRow = withNotes(amount_, {makeNote(Field::amount)});
  amountPlace_->addRow(amountRow);

  payeePlace_ = form_->addSection(uiText(EditorSheetRules::payeeHeader(draft.shape())));
  // The recent picks are still empty at this point. `prepare` reads them after the sheet is shown
  // and passes them on through the sections' setters.
  payee_ = new PayeeSection(draft, store_, recent_.payees,
                            [this](const std::string& text) { suggestCategory(text); });
  payeePlace_->addRow(payee_);

  categoryPlace_ = form_->addSection(kit::interfaceText("Category"));
  category_ = new CategorySection(
      draft, store_, recent_.accounts, [this](CategorySlot slot) { startNewCategory(slot); },
      density_, motion_);
  // The category menu and the part rows share this section, so the row carries a note for each of
  // them.
  QWidget* categoryRow = withNotes(category_, {makeNote(Field::category), makeNote(Field::parts)});
  categoryPlace_->addRow(categoryRow);

  accountPlace_ = form_->addSection(uiText(EditorSheetRules::accountHeader(draft.shape())));
  account_ = new AccountSection(draft, store_, recent_.accounts, density_, motion_);
  QWidget* accountRow = withNotes(account_, {makeNote(Field::account)});
  accountPlace_->addRow(accountRow);

  destinationPlace_ = form_->addSection(
      kit::interfaceText("To"),
      kit::interfaceText("Move money between your own accounts. Your net worth does not change."));
  transfer_ = new TransferSection(draft, store_, recent_.accounts);
  QWidget* destinationRow = withNotes(transfer_, {makeNote(Field::destination)});
  destinationPlace_->addRow(destinationRow);

  refundPlace_ = form_->addSection(kit::interfaceText("Refund"));
  refund_ = new RefundSection(draft, store_);
  refundPlace_->addRow(refund_);
  // The candidates also depend on the store's rows, so they can appear or vanish without any
  // change of the draft.
  connect(refund_, &RefundSection::wantedChanged, this, [this] { refresh(); });

  detailsPlace_ = form_->addSection(kit::interfaceText("Details"));
  details_ = new DetailsRows(draft);
  detailsPlace_->addRow(details_);

  taxPlace_ = form_->addSection(EditorTaxSection::headerText(), EditorTaxSection::footerText());
  // Starts without a category rate; `refresh` supplies one once the tax profiles have been read.
  tax_ = new EditorTaxSection(draft, std::nullopt, true);
  taxPlace_->addRow(tax_);

  // The receipt's rows, with the note of staged lines that have no
  // category to go under.
  receiptPlace_ = form_->addSection(kit::interfaceText("From the receipt"));
  auto* receiptRows = new QWidget;
  auto* receiptColumn = new QVBoxLayout(receiptRows);
  receiptColumn->setContentsMargins(0, 0, 0, 0);
  receiptColumn->setSpacing(0);
  receipt_ = new ReceiptSection(draft, [this] { openSavedItems(); });
  receiptColumn->addWidget(receipt_);
  // Items of a movement that is not saved yet open through `openUnsavedItems`; those of a saved
  // one come through the receipt section's callback above.
  items_ = new EditorItemsSection(
      store_, draft, draft.currency(),
      [this](UnsavedMovement movement) { openUnsavedItems(std::move(movement)); });
  receiptColumn->addWidget(items_);
  auto* itemsNote = makeNote(Field::items);
  QWidget* itemsRow = withNotes(receiptRows, {itemsNote});
  receiptPlace_->addRow(itemsRow);

  // The place is made in either case, but gets its row only for a saved transaction. `refresh`
  // therefore tests for rows before it shows the place.
  deletePlace_ = form_->addSection();
  if (draft.isEditing()) {
    deletion_ = new DeleteTransactionSection(draft, store_);
    deletePlace_->addRow(deletion_);
    connect(deletion_, &DeleteTransactionSection::deleted, this,
            [this] { kit::dismissSheet(this); });
  }
  kit::formChrome(form_);

  goesToMissing_ = std::make_unique<kit::GoesToMissing<Field>>(*form_, feedback_);
  // Each field is registered with its form row and the control meant to take the focus. Category
  // and parts share a row but not a control, and the items have no control at all.
  goesToMissing_->setField(Field::amount, amountRow, amount_->field());
  goesToMissing_->setField(Field::category, categoryRow, category_->categoryMenu());
  goesToMissing_->setField(Field::parts, categoryRow, category_->partRows());
  goesToMissing_->setField(Field::account, accountRow, account_->accountPicker()->picker());
  goesToMissing_->setField(Field::destination, destinationRow,
                           transfer_->destinationPicker()->picker());
  goesToMissing_->setField(Field::items, itemsRow);

  // The form over the hint of what stops Save.
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(form_, 1);
  hint_ = new kit::FloatingChrome(kit::VerticalEdge::bottom);
  auto* hintLine = new QHBoxLayout(hint_);
  const int padding = density_ == kit::Density::compact ? 14 : 20;
  hintLine->setContentsMargins(padding, padding, padding, padding);
  hintText_ =
      new kit::KitLabel(QString(), kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  hintText_->setWordWrap(true);
  hintText_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  hintLine->addWidget(hintText_, 1);
  // Starts as not arrived; `refreshHint` changes that when there is something to say.
  hintArrival_ = new kit::GlassArrival(hint_, false);
  column->addWidget(hint_);

  stack_ = new kit::SheetStack(content, formPage_);
  stack_->setTitle(uiText(EditorSheetRules::title(draft.values())));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  // Qt tells the main Return key from the keypad's Enter, so Ctrl needs a shortcut with each. They
  // belong to the form page and do not act while the focus is in the shared-expense editor.
  for (QKeySequence keys :
       {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
    auto* shortcut = new QShortcut(keys, formPage_);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &TransactionEditorView::attemptSave);
  }
  kit::setSheetSize(formPage_, kit::SheetSize::valueEntry);
  auto* pageColumn = new QVBoxLayout(formPage_);
  pageColumn->setContentsMargins(0, 0, 0, 0);
  pageColumn->addWidget(stack_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] {
    // Closing is refused while a save runs, as it is for Escape and for the close button in
    // `eventFilter`.
    if (!isSaving()) kit::dismissSheet(this);
  });
  connect(save_, &QAbstractButton::clicked, this, &TransactionEditorView::attemptSave);
  // Comes last, because the order is gathered from controls that must all exist by now, the bar's
  // buttons included.
  orderFocus();
}

// Tab goes through the values in the order they are entered and laid out
// (the amount, the payee, the split switch and the category or the parts,
// the accounts, the refund, then the details), then through the form's other
// controls as laid out, then to the bar's buttons, and from Save back to the
// kind. The calculator comes just before its amount: Shift+Tab reaches it,
// and Tab from the amount goes on to the payee.
void TransactionEditorView::orderFocus() {
  std::vector<QWidget*> chain(kind_->options().begin(), kind_->options().end());
  chain.push_back(amount_->keypadButton());
  chain.push_back(amount_->field());
  chain.push_back(payee_->field());
  chain.push_back(category_->splitSwitch());
  chain.push_back(category_->categoryMenu());
  for (QWidget* control : category_->partRows()->focusChain()) chain.push_back(control);
  chain.push_back(category_->newCategoryButton());
  chain.push_back(account_->accountPicker()->picker());
  chain.push_back(account_->severalAccountsSwitch());
  chain.push_back(transfer_->destinationPicker()->picker());
  chain.push_back(refund_->picker());
  chain.push_back(details_->dateField()->button());
  chain.push_back(details_->statusPicker());
  chain.push_back(details_->descriptionField());
  chain.push_back(details_->tagsField());
  // Picks up the controls not named above, such as those of the tax, receipt and delete sections.
  // A control with a focus proxy is passed over, since its proxy takes the focus for it.
  for (QWidget* control : form_->findChildren<QWidget*>()) {
    if ((control->focusPolicy() & Qt::TabFocus) == 0 || control->focusProxy() != nullptr) continue;
    // A widget can have only one place in the tab order. Listing it twice would pull it away from
    // its first place.
    if (std::find(chain.begin(), chain.end(), control) == chain.end()) chain.push_back(control);
  }
  chain.push_back(cancel_);
  chain.push_back(save_);
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) setTabOrder(chain[i], chain[i + 1]);
}

void TransactionEditorView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Everything below happens once; hiding and showing the sheet again neither repeats the reads
  // nor moves the focus.
  if (shown_) return;
  shown_ = true;
  // The host window is known only once the view has been placed in it, so the filter cannot be
  // installed in the constructor. Escape and the close request arrive at that window.
  if (QWidget* host = window(); host != this) {
    filtered_ = host;
    host->installEventFilter(this);
  }
  // The shared-expense editor needs none of the form's reads. The question is put relative to this
  // view, so the answer does not depend on how far the showing of the window has got.
  if (shared_ != nullptr && shared_->isVisibleTo(this)) return;
  followAccountCurrency();
  prepare();
  // Taken after the currency and the suggested category have been filled in, so that those do not
  // count as changes of the user's when Escape is pressed.
  opened_ = draft_->values();
  // A new transaction starts at its amount; for a saved one the focus is left where it is.
  if (!draft_->isEditing()) amount_->field()->setFocus(Qt::OtherFocusReason);
}

bool TransactionEditorView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == filtered_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // Escape on an unchanged sheet closes it as any dialog's does.
    if (isSaving() || discardQuestion_) return true;
    // `opened_` is empty in the shared case, as `showEvent` returns before setting it. Escape then
    // goes on to the host, just as for an unchanged draft.
    if (opened_ && EditorSheetRules::changedSince(*opened_, draft_->values())) {
      askToDiscard();
      return true;
    }
  }
  // While a save runs the sheet stays: no close button.
  if (watched == filtered_ && isSaving()) {
    if (event->type() == QEvent::Close) {
      // Returning true only stops the event from being delivered. It is the ignored state that
      // tells Qt to keep the window open.
      event->ignore();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Closes the ring that `orderFocus` leaves open: Tab on Save goes to the first kind option and
// Shift+Tab there goes to Save. Other moves follow Qt's own order.
bool TransactionEditorView::focusNextPrevChild(bool next) {
  const QWidget* focus = focusWidget();
  QWidget* first = kind_->options().empty() ? nullptr : kind_->options().front();
  QWidget* target = nullptr;
  if (next && focus == save_) target = first;
  if (!next && focus == first) target = save_;
  // Save is disabled while a save runs. It cannot take the focus then, so Qt looks for the next
  // control instead.
  if (target != nullptr && target->isVisible() && target->isEnabled()) {
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }
  return QWidget::focusNextPrevChild(next);
}

// Only opens the question and returns at once; the sheet closes later, when the answer is to
// discard. Any other answer leaves the sheet and the draft as they are.
void TransactionEditorView::askToDiscard() {
  discardQuestion_ = new kit::DestructiveConfirmation(
      window(), kit::interfaceText("Discard your changes?"),
      kit::interfaceText("What you typed here is not saved."), kit::interfaceText("Discard"));
  connect(discardQuestion_, &QDialog::accepted, this, [this] {
    if (!isSaving()) kit::dismissSheet(this);
  });
  discardQuestion_->open();
}

kit::DestructiveConfirmation* TransactionEditorView::discardQuestion() const noexcept {
  return discardQuestion_;
}

void TransactionEditorView::attemptSave() { saving_->attemptSave(); }

void TransactionEditorView::followAccountCurrency() {
  EditorReactions::followAccountCurrency(*draft_, store_);
}

void TransactionEditorView::suggestCategory(const std::string& payeeText) {
  EditorReactions::suggestCategory(*draft_, store_, payeeText);
}

// Suggests a category for the payee already in the draft, then reads one thing after another: the
// recent picks, the receipt's shortfall, the tax profiles. The form can be used meanwhile, as each
// answer updates sections that are already there.
QFuture<void> TransactionEditorView::prepare() {
  suggestCategory(draft_->payeeText());
  // A sheet closed before the reads end skips what is left.
  return deliverTo(this, store_.recentPicks(), [this](RecentPicks picks) {
    // Kept here first, then handed to each section that lists recent accounts or payees.
    recent_ = std::move(picks);
    category_->setRecentAccounts(recent_.accounts);
    account_->setRecentAccounts(recent_.accounts);
    transfer_->setRecentAccounts(recent_.accounts);
    payee_->setRecentPayees(recent_.payees);
    return deliverTo(this, loadItemizationShortfall(), [this] { return loadTaxProfiles(); });
  });
}

QFuture<void> TransactionEditorView::loadTaxProfiles() {
  return deliverTo(
      this, store_.taxes().taxProfiles(), [this](ReadResult<std::vector<TaxProfile>> read) {
        // A failed read ends here and leaves `taxProfiles_` as it was.
        if (const auto* error = std::get_if<std::exception_ptr>(&read)) {
          // Without the profiles no tax section shows: the alert says why.
          store_.writesArea().setWriteFailure(
              localizedInAppLanguage(
                  "The tax settings could not be read, so taxes are not shown.") +
              " " + readFailureMessage(*error));
          return;
        }
        taxProfiles_ =
            EditorSheetRules::profilesByCategory(std::get<std::vector<TaxProfile>>(read));
        // The draft has not changed, so nothing else would bring up a tax section that the new
        // profiles call for.
        refresh();
      });
}

QFuture<void> TransactionEditorView::loadItemizationShortfall() {
  // Counted up before the early return below, so that a read still under way is outdated by that
  // path too.
  const std::uint64_t run = ++shortfallRun_;
  if (!draft_->isEditing()) {
    itemizationShortfall_.reset();
    refreshReceipt();
    return QtFuture::makeReadyFuture();
  }
  return deliverTo(this, itemizationGaps(store_, draft_->id()), [this, run](CategoryAmounts gaps) {
    // A read started later has the newer answer.
    if (run != shortfallRun_) return;
    std::optional<Money> largest;
    for (const auto& [category, gap] : gaps) {
      // The lowest 64-bit value has no positive counterpart, so `std::abs` would overflow on it.
      // It is capped at the highest value instead.
      const std::int64_t units = gap.minorUnits == std::numeric_limits<std::int64_t>::min()
                                     ? std::numeric_limits<std::int64_t>::max()
                                     : std::abs(gap.minorUnits);
      const Money size{units, gap.currency};
      // Keeps the largest gap whatever its sign: gaps of -300 and 250 give 300. Of equal gaps the
      // first one stays, and no gaps at all leave the result empty.
      if (!largest || size.minorUnits > largest->minorUnits) largest = size;
    }
    itemizationShortfall_ = largest;
    refreshReceipt();
  });
}

// None when there is no gap. While amounts are hidden only the currency goes into the text, not
// the figure.
std::optional<QString> TransactionEditorView::itemizationShortfall() const {
  if (!itemizationShortfall_) return std::nullopt;
  const std::string locale = interfaceLocale().getName();
  return QString::fromStdString(kit::hidesAmounts(this)
                                    ? hiddenAmountText(itemizationShortfall_->currency, locale)
                                    : formatted(*itemizationShortfall_, locale));
}

void TransactionEditorView::openUnsavedItems(UnsavedMovement movement) {
  showItems(ItemsSubject::unsaved(std::move(movement)));
}

void TransactionEditorView::openSavedItems() {
  // An unsaved draft has no stored items to open, so the call then does nothing.
  if (draft_->isEditing()) showItems(ItemsSubject::saved(draft_->id()));
}

void TransactionEditorView::showItems(ItemsSubject subject) {
  // One items sheet at a time: a second request is dropped while one is open, and so is any
  // request when no presenter is set.
  if (itemsSheet_ || !itemsSheetPresenter_) return;
  const bool saved = std::holds_alternative<Uuid>(subject.subject);
  // Copied, because `subject` itself is moved into the presenter below.
  itemsSubject_ = subject;
  std::function<void(PendingItemization)> onStage;
  std::function<void(std::vector<ReceiptLineItem>)> onSaved;
  // Just one of the two callbacks is filled, the other stays empty. Lines of a saved transaction
  // come back through `takeSavedItems`, those of an unsaved one are staged in the draft.
  if (saved) {
    onSaved = [this](std::vector<ReceiptLineItem> lines) { takeSavedItems(lines); };
  } else {
    onStage = [this](PendingItemization itemization) { stageItems(std::move(itemization)); };
  }
  itemsSheet_ = itemsSheetPresenter_(store_, std::move(subject), draft_->currency(), this,
                                     std::move(onStage), std::move(onSaved));
  // The presenter may decline to open a sheet. The subject is forgotten again, since no `finished`
  // signal will come to clear it.
  if (!itemsSheet_) {
    itemsSubject_.reset();
    return;
  }
  // Comes however the sheet was closed. The lines may have changed, so the shortfall is read again
  // in any case.
  connect(itemsSheet_, &QDialog::finished, this, [this] {
    itemsSubject_.reset();
    if (draft_->unfollowedCurrency()) followAccountCurrency();
    loadItemizationShortfall();
  });
}

void TransactionEditorView::stageItems(PendingItemization itemization) {
  // Copied before the itemization is moved into the draft, because the categories are taken from
  // these lines afterwards.
  const std::vector<ReceiptLineItem> lines = itemization.lines;
  draft_->setPending(std::move(itemization));
  draft_->adoptItemCategories(lines);
}

void TransactionEditorView::takeSavedItems(const std::vector<ReceiptLineItem>& lines) {
  draft_->adoptItemCategories(lines);
}

kit::SheetHost* TransactionEditorView::itemsSheet() const noexcept { return itemsSheet_; }

void TransactionEditorView::startNewCategory(CategorySlot slot) {
  if (categorySheet_) return;
  creatingCategory_ = slot;
  auto* view = new CategoryEditorSheet(
      store_, std::nullopt, CategoryEditorScopes::Quick{editorCategoryKind(draft_->shape())},
      [draft = draft_, slot](const Category& made) { fillCategorySlot(*draft, slot, made.id); },
      feedback_);
  categorySheet_ = new kit::SheetHost(view, this);
  categorySheet_->sheetChromeForwarding(kit::hidesAmounts(this));
  connect(categorySheet_, &QDialog::finished, this, [this] { creatingCategory_.reset(); });
  categorySheet_->present();
}

// Lists the accounts in the order of the parts, so adding or removing a part counts as a change
// just as another account does.
std::vector<std::optional<Uuid>> TransactionEditorView::partAccounts() const {
  std::vector<std::optional<Uuid>> accounts;
  for (const DraftPart& part : draft_->parts()) accounts.push_back(part.accountID);
  return accounts;
}

std::vector<std::string> TransactionEditorView::partAmounts() const {
  std::vector<std::string> amounts;
  for (const DraftPart& part : draft_->parts()) amounts.push_back(part.amountText);
  return amounts;
}

void TransactionEditorView::followDraft(Observed field) {
  // The sections make controls anew for these.
  if (field == Observed::shape || field == Observed::isSplit || field == Observed::splitsAccounts ||
      field == Observed::parts) {
    orderFocus();
  }
  switch (field) {
    case Observed::accountID:
    // Another account, or another way of paying, can mean another currency, so it is followed at
    // once.
    case Observed::splitsAccounts:
      followAccountCurrency();
      break;
    case Observed::amountText:
      // Typing an amount bears on the currency only while the draft still reports one that was not
      // followed.
      if (draft_->unfollowedCurrency()) followAccountCurrency();
      break;
    // One signal covers every change to a part, so the accounts and amounts are compared with
    // those seen last. Picking a category changes neither and leaves the currency alone; another
    // account follows it at once, an amount only while one is unfollowed.
    case Observed::parts: {
      std::vector<std::optional<Uuid>> accounts = partAccounts();
      std::vector<std::string> amounts = partAmounts();
      const bool accountsMoved = accounts != shownPartAccounts_;
      const bool amountsMoved = amounts != shownPartAmounts_;
      // Stored before the currency is followed: that step works on the draft, and a change it
      // causes would come back here and must be compared with the new state.
      shownPartAccounts_ = std::move(accounts);
      shownPartAmounts_ = std::move(amounts);
      if (accountsMoved || (amountsMoved && draft_->unfollowedCurrency())) {
        followAccountCurrency();
      }
      break;
    }
    default:
      break;
  }
  refresh();
}

// Switches between the form and the shared-expense editor. The editor is made the first time it is
// needed and then only shown or hidden, as the form page is, so neither loses its state.
void TransactionEditorView::showSharedCase() {
  const auto shared = EditorSheetRules::sharedExpense(*draft_, store_);
  if (shared && shared_ == nullptr) {
    shared_ = new SharedExpenseEditor(store_, shared->first, shared->second, feedback_);
    layout()->addWidget(shared_);
  }
  formPage_->setVisible(!shared);
  if (shared_ != nullptr) shared_->setVisible(shared.has_value());
  // The shared-expense editor keeps its own frame.
  if (shared) {
    kit::sheetFrame(this, 0, 0);
  } else {
    kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  }
}

// Takes everything from the draft and the sections as they stand now and keeps no memory of what
// changed, so it can be called after any change and as often as needed.
void TransactionEditorView::refresh() {
  const DraftShape shape = draft_->shape();
  // The refund section keeps its own candidates, read again only when what
  // they depend on changes.
  EditorSheetRules::Sections shown;
  shown.transfer = shape == DraftShape::transfer;
  shown.refund = refund_->isWanted();
  shown.tax = showsTaxSection();
  shown.deletion = draft_->isEditing();
  payeePlace_->header()->setText(uiText(EditorSheetRules::payeeHeader(shape)));
  accountPlace_->header()->setText(uiText(EditorSheetRules::accountHeader(shape)));
  payeePlace_->setVisible(!shown.transfer && placed(payeePlace_));
  categoryPlace_->setVisible(!shown.transfer);
  destinationPlace_->setVisible(shown.transfer);
  refundPlace_->setVisible(shown.refund && placed(refundPlace_));
  detailsPlace_->setVisible(placed(detailsPlace_));
  taxPlace_->setVisible(shown.tax && placed(taxPlace_));
  deletePlace_->setVisible(shown.deletion && placed(deletePlace_));
  const std::optional<TaxProfile> profile = applicableTaxProfile();
  const std::optional<std::int64_t> rate =
      profile ? std::optional<std::int64_t>(profile->vatRate) : std::nullopt;
  // No profile and a rate of 0 are different answers here: the first is an empty optional. An
  // equal rate is not set again.
  if (tax_->categoryRate() != rate) tax_->setCategoryRate(rate);
  refreshHint();
  refreshNotes();
}

// Says what keeps the draft from being saved; with nothing to say, the bar under the form
// disappears altogether.
void TransactionEditorView::refreshHint() {
  const std::optional<std::string> text = EditorSheetRules::hintText(*draft_);
  const QString shown = text ? uiText(*text) : QString();
  if (hintText_->text() != shown) hintText_->setText(shown);
  hintText_->setAccessibleName(shown);
  hint_->setVisible(text.has_value());
  hintLanded_ = text.has_value();
  hintArrival_->setPresent(hintLanded_);
}

void TransactionEditorView::refreshNotes() {
  const std::optional<EditorSheetRules::Problem> problem = EditorSheetRules::saveProblem(*draft_);
  // Emplaced: gcc 12 at -O2 misreads a copied optional as uninitialised.
  std::optional<Field> stillMissing;
  // A problem that belongs to no single field leaves this empty and marks no note.
  if (problem && problem->field) stillMissing.emplace(*problem->field);
  // Each note is told two things: what the last attempt to save found missing, and what is missing
  // in the draft right now.
  for (kit::MissingNote<Field>* note : notes_) note->follow(missing(), stillMissing);
  // Has to come after the notes, because it asks whether the items note is showing.
  refreshReceipt();
}

// Shows at most one kind of content, staged lines, saved lines or the items of the draft, and sets
// the heading to match. Only the part on show is refreshed.
void TransactionEditorView::refreshReceipt() {
  using Group = EditorSheetRules::ReceiptGroup;
  const Group group = EditorSheetRules::receiptGroup(*draft_);
  switch (group) {
    case Group::staged:
      receiptPlace_->header()->setText(kit::interfaceText("From the receipt"));
      break;
    case Group::saved:
      receiptPlace_->header()->setText(kit::interfaceText("Receipt"));
      break;
    case Group::items:
    case Group::none:
      receiptPlace_->header()->setText(kit::interfaceText("Items"));
      break;
  }
  receipt_->setMode(group == Group::saved ? ReceiptSection::Mode::saved
                                          : ReceiptSection::Mode::staged);
  if (group == Group::saved) receipt_->setShortfall(itemizationShortfall());
  receipt_->setVisible(group == Group::staged || group == Group::saved);
  if (group == Group::staged) receipt_->refresh();
  items_->setVisible(group == Group::items);
  if (group == Group::items) {
    items_->setCurrency(draft_->currency());
    items_->refresh();
  }
  // Asks whether the note would show if its section did. Plain visibility is false while the
  // section is hidden, so the section could then never appear for the note's sake.
  const bool noted = note(Field::items)->isVisibleTo(receiptPlace_);
  receiptPlace_->header()->setVisible(group != Group::none);
  // With no receipt content but a note to show, the section appears without its heading.
  receiptPlace_->setVisible(group != Group::none || noted);
}

void TransactionEditorView::showMissing() {
  // The notes are updated first, so that they are already in the form when it goes to the missing
  // field.
  refreshNotes();
  goesToMissing_->update(missing());
}

// Locks just the two buttons; Escape and the window's close button are held back in `eventFilter`
// for as long as the save runs.
void TransactionEditorView::showSaving(bool saving) {
  save_->setEnabled(!saving);
  cancel_->setEnabled(!saving);
}

kit::SheetHost* TransactionEditorView::categorySheet() const noexcept { return categorySheet_; }

}  // namespace coffer
