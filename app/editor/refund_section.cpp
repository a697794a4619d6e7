/*
 * Offers the purchases an income may refund and stores the picked one in the draft. The draft and
 * the ledger both feed follow(), which fetches the candidates again when something they depend on
 * has changed, refreshes the picker and reports when the section becomes wanted or stops being so.
 * The picker keeps no texts of its own choosing: its callbacks build the names from the candidates
 * and the draft each time. The chosen id and its note are handled separately from the candidates.
 */
#include "app/editor/refund_section.h"

#include <QEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "app/editor/editor_widgets_internal.h"
#include "app/kit/amount_format.h"
#include "app/kit/amount_text.h"
#include "app/kit/choice_menu.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"

namespace coffer {

RefundSection::RefundSection(TransactionDraft& draft, CofferStore& store, QWidget* parent)
    : QWidget(parent), draft_(draft), store_(store) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  const QString title = kit::interfaceText("This refunds");
  auto* made = new kit::MenuPicker(title, {}, [this] {
    return refundOptionName(draft_.refundsTransactionID(), candidates_, kit::hidesAmounts(this));
  });
  // Set after construction because each choice's action needs the picker's pointer to refresh it.
  made->setEntries([this, made] {
    const bool hidden = kit::hidesAmounts(this);
    const std::optional<Uuid>& current = draft_.refundsTransactionID();
    std::vector<kit::MenuEntry> entries;
    entries.push_back(kit::MenuChoice{refundOptionName(std::nullopt, candidates_, hidden),
                                      !current.has_value(), [this, made] {
                                        draft_.setRefundsTransactionID(std::nullopt);
                                        made->refresh();
                                      }});
    for (const TransactionRowItem& row : candidates_) {
      // The id is captured by value, since candidates_ may be replaced while the menu still holds
      // this action.
      entries.push_back(kit::MenuChoice{refundCandidateLabel(row, hidden), current == row.id,
                                        [this, made, id = row.id] {
                                          draft_.setRefundsTransactionID(id);
                                          made->refresh();
                                        }});
    }
    return entries;
  });
  menu_ = new kit::ChoiceMenu(title, made, true);
  column->addWidget(editor_widgets::editorRow(menu_, 6));

  note_ = new kit::KitLabel(
      kit::interfaceText("Reports will count it in the month of that purchase, not this "
                         "one."),
      kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  note_->setWordWrap(true);
  noteRow_ = editor_widgets::editorRow(note_, 4);
  column->addWidget(noteRow_);

  connect(&draft_, &TransactionDraft::changed, this, [this](TransactionDraft::Observed field) {
    switch (field) {
      case TransactionDraft::Observed::refundsTransactionID:
        picker()->refresh();
        showNote();
        break;
      // These fields can alter what inputs() returns, the last three through the primary account.
      // follow(false) then decides whether anything really changed.
      case TransactionDraft::Observed::shape:
      case TransactionDraft::Observed::isSplit:
      case TransactionDraft::Observed::categoryID:
      case TransactionDraft::Observed::accountID:
      case TransactionDraft::Observed::splitsAccounts:
      case TransactionDraft::Observed::parts:
        follow(false);
        break;
      default:
        break;
    }
  });
  connect(&store_.ledgerArea(), &LedgerArea::changed, this, [this](LedgerChange change) {
    // The draft may be unchanged here, but the stored rows are not, so the comparison of inputs is
    // bypassed.
    if (change == LedgerChange::allRows) follow(true);
  });
  // Nobody can be connected to wantedChanged during construction, so the creator has to ask
  // isWanted() once for the starting state.
  follow(true);
  showNote();
}

kit::MenuPicker* RefundSection::picker() const noexcept { return menu_->picker(); }

std::vector<TransactionRowItem> RefundSection::candidatesFor(const CofferStore& store,
                                                             const TransactionDraft& draft) {
  // Only an income that is not split and has a category gets candidates; in any other case the
  // store is not asked.
  if (draft.shape() != DraftShape::income || draft.isSplit() || !draft.categoryID()) return {};
  return store.refundCandidates(draft.categoryID(), draft.primaryAccountID(), kCandidateLimit,
                                draft.id());
}

QString RefundSection::refundOptionName(const std::optional<Uuid>& option,
                                        const std::vector<TransactionRowItem>& candidates,
                                        bool hidesAmounts) {
  if (option) {
    const auto found =
        std::find_if(candidates.begin(), candidates.end(),
                     [&](const TransactionRowItem& row) { return row.id == *option; });
    if (found != candidates.end()) return refundCandidateLabel(*found, hidesAmounts);
  }
  // Also the answer for an id that is not among the candidates, so the name alone does not prove
  // that the draft holds no refund.
  return kit::interfaceText("Nothing in particular");
}

QString RefundSection::refundCandidateLabel(const TransactionRowItem& row, bool hidesAmounts) {
  QString amount;
  if (hidesAmounts) {
    amount = kit::interfaceText("Hidden");
  } else {
    Money shown = row.amount;
    // The most negative count has no positive twin: it keeps its sign.
    if (shown.minorUnits < 0 && shown.minorUnits != std::numeric_limits<std::int64_t>::min()) {
      shown.minorUnits = -shown.minorUnits;
    }
    amount = QString::fromStdString(kit::amountText(shown));
  }
  const QString separator = QStringLiteral(" \u00B7 ");
  return QString::fromStdString(row.dateLabel) + separator + QString::fromStdString(row.payee) +
         separator + amount;
}

bool RefundSection::event(QEvent* event) {
  // Labels contain amounts, which can be hidden, and translated words, so either event makes the
  // picker build them again. The event still goes on to QWidget.
  if (event->type() == kit::amountFiguresRefreshEvent() ||
      event->type() == QEvent::LanguageChange) {
    picker()->refresh();
  }
  return QWidget::event(event);
}

// Holds the values of the draft that decide the candidates, apart from its id. A further condition
// in candidatesFor must be added here too, or follow(false) would miss its changes.
RefundSection::Inputs RefundSection::inputs() const {
  return {draft_.shape(), draft_.isSplit(), draft_.categoryID(), draft_.primaryAccountID()};
}

void RefundSection::follow(bool always) {
  Inputs now = inputs();
  // An edit to the parts that leaves the primary account as it was stops here, which spares a
  // query to the store.
  if (!always && inputs_ == now) return;
  inputs_ = std::move(now);
  // Has to be read before candidates_ is replaced; afterwards the old answer is lost and the
  // signal could not tell a change from a plain update.
  const bool wasWanted = isWanted();
  candidates_ = candidatesFor(store_, draft_);
  ++computations_;
  picker()->refresh();
  // Sent last, so that listeners find the new candidates and a refreshed picker.
  if (wasWanted != isWanted()) emit wantedChanged(isWanted());
}

// Depends on the draft's id alone, not on the candidates, and hides the whole padded row so that
// no gap remains.
void RefundSection::showNote() { noteRow_->setVisible(draft_.refundsTransactionID().has_value()); }

}  // namespace coffer
