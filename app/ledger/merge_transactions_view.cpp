/*
 * Shows the transactions to be joined, lets the user choose the one to keep and the values that
 * win, and joins them. load() fetches the transactions and refresh() asks for a preview in the
 * current order; runPreview() stores the answer in preview_ and its proposed values in header_,
 * which the field menus edit and join() sends. Choosing another one to keep goes back to
 * refresh(). rebuild() makes a whole new form from this state, so the state must be set before it
 * is called, and pointers to the form's widgets hold only until the next call.
 */
#include "app/ledger/merge_transactions_view.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <exception>
#include <limits>

#include "app/kit/amount_text.h"
#include "app/kit/card.h"
#include "app/kit/choice_menu.h"
#include "app/kit/feedback.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/transaction_row.h"
#include "app/ledger/ledger_screens_internal.h"
#include "app/ledger/transaction_join.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/support/late_answer.h"
#include "app/support/no_open_space.h"
#include "app/support/while_alive.h"
#include "core/support/checked_int.h"
#include "core/support/interface_texts.h"
#include "core/support/linux_wording.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using kit::RowButton;
using kit::SymbolMark;
using ledger_screens::padded;
using ledger_screens::plain;
using Step = kit::TypeRamp::Step;

namespace {

QFuture<void> done() { return QtFuture::makeReadyFuture(); }

// The error of a result with no value: none means no space is open.
template <class T>
std::exception_ptr errorOf(const ScreenResult<T>& result) {
  // For a result already found to hold no value: it is either an exception or an empty optional,
  // which becomes NoOpenSpaceError. A result with a value would be reported the same way, so
  // callers test for one first.
  if (const auto* error = std::get_if<std::exception_ptr>(&result)) return *error;
  return std::make_exception_ptr(NoOpenSpaceError());
}

// Keeps the order, which carries meaning: ordered() puts the kept transaction first, and the
// preview and the join both get the ids that way.
std::vector<Uuid> idsOf(const std::vector<LedgerTransaction>& transactions) {
  std::vector<Uuid> ids;
  ids.reserve(transactions.size());
  for (const auto& transaction : transactions) ids.push_back(transaction.id);
  return ids;
}

std::string statusText(TransactionStatus status) { return kit::StatusDot::label(status); }

KitLabel* note(const char* key, ColorToken token) {
  auto* label = new KitLabel(kit::interfaceText(key), Step::caption, token);
  label->setWordWrap(true);
  label->setContentsMargins(16, 6, 16, 6);
  return label;
}

// A labelled line: the name on the leading side, the signed amount on the
// trailing side.
QWidget* amountLine(const QString& name, const Money& amount) {
  auto* line = new QWidget;
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(16, 8, 16, 8);
  row->setSpacing(8);
  auto* label = new KitLabel(name, Step::body, ColorToken::ink);
  label->setElided(true);
  row->addWidget(label, 1);
  row->addWidget(new kit::AmountText(amount, kit::AmountText::Size::small, true));
  return line;
}

}  // namespace

MergeTransactionsView::MergeTransactionsView(CofferStore& store, std::vector<Uuid> ids,
                                             EditorHandOff handOff, kit::FeedbackSink* feedback,
                                             QWidget* parent)
    : QWidget(parent),
      store_(store),
      ids_(std::move(ids)),
      handOff_(std::move(handOff)),
      feedback_(feedback),
      previews_([this](const std::vector<Uuid>& ids, RunTicket ticket) {
        runPreview(ids, std::move(ticket));
      }) {
  auto* page = new QWidget;
  body_ = new QVBoxLayout(page);
  body_->setContentsMargins(0, 0, 0, 0);
  stack_ = new kit::SheetStack(page, this);
  stack_->setTitle(kit::interfaceText("Join transactions"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  cancel_->setShortcut(QKeySequence(Qt::Key_Escape));
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 520, 620);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  // Needs body_ and cancel_, so it comes after them. Nothing is loaded yet: this form has no rows
  // to choose from and its Join is disabled.
  rebuild();
}

MergeTransactionsView::~MergeTransactionsView() = default;

void MergeTransactionsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // load() sets loadStarted_ itself, so neither a load started before the sheet appears nor a
  // second showing leads to another one.
  if (!loadStarted_) load();
}

std::vector<LedgerTransaction> MergeTransactionsView::ordered() const {
  return keptFirst(movements_, survivorID_);
}

QFuture<void> MergeTransactionsView::load() {
  loadStarted_ = true;
  if (!store_.environment()) return done();
  // A sheet closed by then skips the answer.
  return deliverTo(this, store_.transactionsToJoin(ids_),
                   [this](ScreenResult<std::vector<LedgerTransaction>> result) {
                     auto* found =
                         std::get_if<std::optional<std::vector<LedgerTransaction>>>(&result);
                     // There are two ways to have no list: found is null when the result holds an
                     // exception, and *found is empty when no space is open. errorOf() turns
                     // either into the error for the message.
                     if (!found || !*found) {
                       setRefusal(joinRefusalMessage(errorOf(result)));
                       rebuild();
                       return done();
                     }
                     movements_ = std::move(**found);
                     // The first loaded transaction is kept until the user chooses another; an
                     // empty list leaves none to keep.
                     survivorID_.reset();
                     if (!movements_.empty()) survivorID_ = movements_.front().id;
                     rebuild();
                     return refresh();
                   });
}

QFuture<void> MergeTransactionsView::refresh() {
  if (!store_.environment()) return done();
  // The old refusal and the old result belong to the earlier order, so both go before the new run.
  // Without a preview Join stays disabled until the answer arrives.
  setRefusal(std::nullopt);
  preview_.reset();
  // Every refresh is a new run, even for the order of an earlier one.
  previews_.cancel();
  previews_.update(idsOf(ordered()));
  // Drawn without waiting for the answer: the mark moves to the chosen row at once, and the result
  // and the differences are left out until runPreview() rebuilds the form.
  rebuild();
  return lastPreview_;
}

void MergeTransactionsView::runPreview(const std::vector<Uuid>& ids, RunTicket ticket) {
  ++pending_;
  lastPreview_ = deliverTo(
      this, store_.joinPreview(ids), [this, ticket](ScreenResult<TransactionMergePreview> result) {
        // Counted for a superseded run too: the sheet is settled once all have ended.
        --pending_;
        // A newer run has taken over, and only its answer may set the state; this one must not
        // overwrite it.
        if (!ticket.isCurrent()) return;
        auto* found = std::get_if<std::optional<TransactionMergePreview>>(&result);
        if (found && *found) {
          // Copied before the preview is moved from on the next line. The proposal replaces
          // header_ whole, so values picked in the menus do not outlast a new choice of the kept
          // transaction.
          header_ = (*found)->proposal;
          preview_ = std::move(*found);
        } else {
          // refresh() emptied preview_ and it stays empty, so the form shows the message without a
          // result and Join stays disabled.
          setRefusal(joinRefusalMessage(errorOf(result)));
        }
        rebuild();
      });
}

void MergeTransactionsView::choose(const Uuid& transactionID) {
  // A click on the row already kept ends here, with no new preview and the picked values left
  // alone.
  if (survivorID_ == transactionID) return;
  survivorID_ = transactionID;
  refresh();
}

QFuture<void> MergeTransactionsView::join() {
  // working_ turns away a second call while the first is under way; without header_ there are no
  // values to send.
  if (!store_.environment() || !header_ || working_) return done();
  working_ = true;
  // Emptied first, so that a refusal of this attempt counts as a new one in setRefusal() and plays
  // the feedback again, even if the message is the same.
  setRefusal(std::nullopt);
  updateJoinButton();
  // The continuation may run after the sheet is deleted, so it takes nothing through this: self
  // turns null with the sheet, store refers to the store itself and not to the member, and handOff
  // is a copy. The chain is unwrapped at its end, so the returned future finishes after the
  // hand-off and the closing, not right after the join.
  QPointer<MergeTransactionsView> self(this);
  CofferStore& store = store_;
  EditorHandOff handOff = handOff_;
  // On the app model: a join that ends after the sheet closed still offers
  // its undo and hands the joined transaction on.
  return store_.joinTransactions(idsOf(ordered()), *header_)
      .then(uiThread(), whileAlive(&store,
                                   [&store, handOff, self](ScreenResult<Uuid> result) {
                                     auto* joined = std::get_if<std::optional<Uuid>>(&result);
                                     if (!joined || !*joined) {
                                       if (!self) return done();
                                       // Both are set before rebuild(), which reads working_ for
                                       // the new Join button and refusal_ for the message.
                                       // preview_ is untouched, so the user can try again.
                                       self->working_ = false;
                                       self->setRefusal(joinRefusalMessage(errorOf(result)));
                                       self->rebuild();
                                       return done();
                                     }
                                     // Without a hand-off a finished future takes its place, and
                                     // the sheet closes by the same path. With one, working_ stays
                                     // set until it ends.
                                     return (handOff ? handOff(**joined) : done())
                                         .then(uiThread(), whileAlive(&store, [self] {
                                                 // Asked again, since the sheet may have been closed
                                                 // while the hand-off ran.
                                                 if (!self) return;
                                                 // Closing may delete the sheet: its state is
                                                 // settled first.
                                                 self->working_ = false;
                                                 self->updateJoinButton();
                                                 kit::dismissSheet(self);
                                               }));
                                   }))
      .unwrap();
}

void MergeTransactionsView::setRefusal(std::optional<std::string> refusal) {
  // Worked out before refusal_ is overwritten. Only the step from none to some plays the feedback;
  // a refusal that replaces another stays silent.
  const bool appears = !refusal_ && refusal;
  refusal_ = std::move(refusal);
  if (appears && feedback_ != nullptr) {
    feedback_->play(kit::platformFeedback(kit::FeedbackKind::error));
  }
}

void MergeTransactionsView::rebuild() {
  // Until the event loop deletes it, the old form is still in the layout. Hidden, it takes no room
  // there, and its Join button no longer answers the shortcut it shares with the new one.
  if (form_ != nullptr) {
    // Deleted later: a row of the old form may be the sender of this change.
    form_->hide();
    form_->deleteLater();
  }
  // These lists point at children of the old form. The note labels below are set again only where
  // their note is built, so a null label means that the note is not shown.
  movementRows_.clear();
  resultLines_.clear();
  fieldMenus_.clear();
  zeroNote_ = partsNote_ = agreementNote_ = refusalLabel_ = nullptr;
  form_ = new kit::Form;
  addMovements();
  addResult();
  addDifferences();
  addJoinSection();
  kit::formChrome(form_);
  body_->addWidget(form_);
  form_->show();
  // Tab runs down the form, then to the bar.
  QWidget* previous = cancel_;
  // The widgets are new after each rebuild, so the chain is laid afresh: Cancel, which outlives
  // the form, then the rows, the menus and Join. It must follow addJoinSection(), which sets
  // join_.
  for (RowButton* row : movementRows_) {
    setTabOrder(previous, row);
    previous = row;
  }
  for (kit::MenuPicker* menu : fieldMenus_) {
    setTabOrder(previous, menu);
    previous = menu;
  }
  setTabOrder(previous, join_);
}

void MergeTransactionsView::addMovements() {
  kit::FormSection* section = form_->addSection(
      kit::interfaceText("What you have now"),
      kit::interfaceText(wordedForLinux(
          "Tap the one to keep. It keeps its attachments and tags; the others are removed.")));
  for (const LedgerTransaction& transaction : ordered()) {
    const bool kept = survivorID_ == transaction.id;
    auto* row = new RowButton;
    row->setCheckable(true);
    row->setChecked(kept);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(12);
    line->addWidget(new SymbolMark(kept ? "checkmark.circle.fill" : "circle", 22,
                                   kept ? ColorToken::accent : ColorToken::inkTertiary),
                    0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString title = plain(movementTitle(transaction, store_));
    const QString date = plain(fullLabel(transaction.date));
    auto* titleLabel = new KitLabel(title, Step::bodyStrong, ColorToken::ink);
    titleLabel->setElided(true);
    texts->addWidget(titleLabel);
    texts->addWidget(new KitLabel(date, Step::callout, ColorToken::inkSecondary));
    line->addLayout(texts, 1);
    line->addSpacing(8);
    QString spoken = title + QStringLiteral(", ") + date;
    if (auto amount = movementAmount(transaction)) {
      auto* figure = new kit::AmountText(*amount, kit::AmountText::Size::small, true);
      line->addWidget(figure, 0, Qt::AlignVCenter);
      spoken += QStringLiteral(", ") + figure->accessibleName();
    }
    row->setAccessibleName(spoken);
    // The identifier is copied, because transaction refers to a list that lives only as long as
    // this loop.
    connect(row, &QAbstractButton::clicked, this, [this, id = transaction.id] { choose(id); });
    // A click never unchecks the kept row: the state follows survivorID.
    connect(row, &QAbstractButton::toggled, row, [row, kept](bool) {
      // Qt flips the check mark before it reports the click. On the kept row it goes off and is
      // set back here, which calls this once more and finds nothing to do. On another row it is
      // taken back as well, and choose() then rebuilds the form with that row kept.
      if (row->isChecked() != kept) row->setChecked(kept);
    });
    section->addRow(row);
    movementRows_.push_back(row);
  }
}

void MergeTransactionsView::addResult() {
  // preview_ is empty while an answer is awaited and after a refused one; the whole section is
  // left out then.
  if (!preview_) return;
  kit::FormSection* section = form_->addSection(kit::interfaceText("What you will have"));
  const LedgerTransaction& result = preview_->result;
  bool anyZero = false;
  for (const Entry& entry : result.entries) {
    // Tested before category entries are skipped, so a zero on either side brings the note.
    anyZero = anyZero || entry.amount.minorUnits == 0;
    if (entry.categoryID) continue;
    const QString name =
        plain(store_.accountName(entry.accountID).value_or(localizedInAppLanguage("Unknown")));
    section->addRow(amountLine(name, entry.amount));
    resultLines_.push_back({name, entry.amount, false});
  }
  bool labelled = false;
  for (const Entry& entry : result.entries) {
    if (!entry.categoryID) continue;
    if (!labelled) {
      section->addRow(padded(new kit::SectionLabel(kit::interfaceText("Categories")), 6));
      labelled = true;
    }
    // The sign of the amount is turned round below: an entry of 4500 minor units is shown as
    // -4500. INT64_MIN has no positive counterpart in 64 bits, so checkedNegate() yields nothing
    // and the largest value is shown.
    const QString name = plain(
        store_.categoryName(entry.categoryID).value_or(localizedInAppLanguage("Uncategorized")));
    // As every list shows a category's part: what the account side moves,
    // so spending reads negative.
    const Money moved(
        checkedNegate(entry.amount.minorUnits).value_or(std::numeric_limits<std::int64_t>::max()),
        entry.amount.currency);
    section->addRow(amountLine(name, moved));
    resultLines_.push_back({name, moved, true});
  }
  if (anyZero) {
    zeroNote_ = note("One part adds up to zero. You can remove it in the editor.",
                     ColorToken::inkSecondary);
    section->addRow(zeroNote_);
  }
  if (!result.parts()) {
    partsNote_ = note("The editor will show the joined transaction, but will not let you edit it.",
                      ColorToken::caution);
    section->addRow(partsNote_);
  }
}

// Each menu is given functions that read and write header_ through this. A pick changes header_
// and nothing else: no new preview is asked for, and join() sends what header_ holds by then. The
// setters do nothing while header_ is empty.
QWidget* MergeTransactionsView::fieldMenu(TransactionMergeField field,
                                          const std::vector<LedgerTransaction>& ordered) {
  using OptionalID = std::optional<Uuid>;
  using OptionalText = std::optional<std::string>;
  auto wrap = [](auto values) {
    // Payee, description and refund are optional in header_, so their menus work on optionals; the
    // plain choices are wrapped to match. No empty choice is added here.
    std::vector<std::optional<typename decltype(values)::value_type>> wrapped;
    for (auto& value : values) wrapped.emplace_back(std::move(value));
    return wrapped;
  };
  auto noSymbol = [](const auto&) { return std::string(); };
  // Set by each case below and used right after the switch, so a new field needs a case of its
  // own.
  kit::ChoiceMenu* menu = nullptr;
  switch (field) {
    case TransactionMergeField::date: {
      // Taken by value into the getter, which may be called when the list passed in is gone.
      const CalendarDate fallback = ordered.empty() ? store_.today() : ordered.front().date;
      menu = kit::choiceMenu<CalendarDate>(
          QStringLiteral("Date"),
          {[this, fallback] { return header_ ? header_->date : fallback; },
           [this](CalendarDate date) {
             if (header_) header_->date = date;
           }},
          fieldChoices<CalendarDate>(
              ordered,
              [](const LedgerTransaction& t) { return std::optional<CalendarDate>(t.date); }),
          [](const CalendarDate& date) { return plain(fullLabel(date)); },
          std::function<std::string(const CalendarDate&)>(noSymbol), true);
      break;
    }
    case TransactionMergeField::payee:
      menu = kit::choiceMenu<OptionalID>(
          QStringLiteral("Payee"),
          {[this] { return header_ ? header_->payeeID : std::nullopt; },
           [this](OptionalID id) {
             if (header_) header_->payeeID = id;
           }},
          wrap(fieldChoices<Uuid>(ordered, [](const LedgerTransaction& t) { return t.payeeID; })),
          [this](const OptionalID& id) {
            return plain(store_.payeeName(id).value_or(localizedInAppLanguage("Unknown")));
          },
          std::function<std::string(const OptionalID&)>(noSymbol), true);
      break;
    case TransactionMergeField::memo:
      menu = kit::choiceMenu<OptionalText>(
          QStringLiteral("Description"),
          {[this] { return header_ ? header_->memo : std::nullopt; },
           [this](OptionalText memo) {
             if (header_) header_->memo = std::move(memo);
           }},
          wrap(fieldChoices<std::string>(ordered,
                                         [](const LedgerTransaction& t) { return t.memo; })),
          [](const OptionalText& memo) { return plain(memo.value_or(std::string())); },
          std::function<std::string(const OptionalText&)>(noSymbol), true);
      break;
    case TransactionMergeField::status:
      menu = kit::choiceMenu<TransactionStatus>(
          QStringLiteral("Status"),
          {[this] { return header_ ? header_->status : TransactionStatus::pending; },
           [this](TransactionStatus status) {
             if (header_) header_->status = status;
           }},
          fieldChoices<TransactionStatus>(ordered,
                                          [](const LedgerTransaction& t) {
                                            return std::optional<TransactionStatus>(t.status);
                                          }),
          [](const TransactionStatus& status) { return plain(statusText(status)); },
          std::function<std::string(const TransactionStatus&)>(noSymbol), true);
      break;
    case TransactionMergeField::refund:
      menu = kit::choiceMenu<OptionalID>(
          QStringLiteral("Refund"),
          {[this] { return header_ ? header_->refundsTransactionID : std::nullopt; },
           [this](OptionalID id) {
             if (header_) header_->refundsTransactionID = id;
           }},
          wrap(fieldChoices<Uuid>(
              ordered, [](const LedgerTransaction& t) { return t.refundsTransactionID; })),
          [this](const OptionalID& id) {
            if (!id) return QString();
            // Looked up among the store's loaded rows only, so a refunded transaction outside them
            // is called "Unknown".
            for (const TransactionRowItem& row : store_.allRows()) {
              if (row.id == *id) return plain(row.payee + " " + row.dateLabel);
            }
            return kit::interfaceText("Unknown");
          },
          std::function<std::string(const OptionalID&)>(noSymbol), true);
      break;
  }
  fieldMenus_.push_back(menu->picker());
  return menu;
}

void MergeTransactionsView::addDifferences() {
  if (!preview_) return;
  if (preview_->disagreements.empty()) {
    agreementNote_ =
        note("They agree on every field, so there is nothing to choose.", ColorToken::inkSecondary);
    form_->addSection()->addRow(agreementNote_);
    return;
  }
  kit::FormSection* section =
      form_->addSection(kit::interfaceText("Where they differ"),
                        kit::interfaceText("Pick the value to keep for each field."));
  const std::vector<LedgerTransaction> rows = ordered();
  for (TransactionMergeField field : preview_->disagreements) {
    section->addRow(padded(fieldMenu(field, rows), 4));
  }
}

void MergeTransactionsView::addJoinSection() {
  kit::FormSection* section = form_->addSection();
  join_ = new kit::PillButton(kit::interfaceText("Join"), kit::PillButton::Kind::ink);
  join_->setAccessibleName(join_->text());
  join_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  connect(join_, &QAbstractButton::clicked, this, [this] { join(); });
  auto* joinRow = new QWidget;
  auto* joinLine = new QHBoxLayout(joinRow);
  joinLine->setContentsMargins(16, 8, 16, 8);
  joinLine->addWidget(join_);
  joinLine->addStretch(1);
  section->addRow(joinRow);
  if (refusal_) {
    refusalLabel_ = new KitLabel(plain(*refusal_), Step::caption, ColorToken::negative);
    refusalLabel_->setWordWrap(true);
    refusalLabel_->setContentsMargins(16, 4, 16, 4);
    refusalLabel_->setAccessibleDescription(QStringLiteral("live"));
    section->addRow(refusalLabel_);
    // The label is a new widget after each rebuild, so assistive tools are told of the message by
    // an event, again with each rebuild while the refusal stands.
    QAccessibleEvent changed(refusalLabel_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
  }
  section->addRow(
      note("The others are removed when you join. You can undo it for a few seconds. "
           "The editor opens next so you can name the result.",
           ColorToken::inkSecondary));
  updateJoinButton();
}

void MergeTransactionsView::updateJoinButton() {
  // A refused preview leaves the button disabled until another order is previewed. A failed join
  // leaves preview_ in place, so the button comes back once working_ is cleared.
  if (join_ != nullptr) join_->setEnabled(preview_ && header_ && !working_);
}

}  // namespace coffer
