/*
 * Shows the receipt lines staged on an unsaved draft and opens the items sheet with a snapshot of
 * that draft. `refresh` is the one place that brings the widgets up to date: it switches between
 * the summary and the explanation and rebuilds the remainder rows. The section does not listen to
 * the draft, so whoever changes the draft's lines or spending has to call `refresh` afterwards.
 */
#include "app/editor/editor_items_section.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/editor/editor_reactions.h"
#include "app/editor/editor_widgets_internal.h"
#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "core/receipts/staged_receipt.h"

namespace coffer {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

namespace {

// The label takes the spare width, which pushes the value to the far edge at its own size. The
// layout makes both widgets children of the row, and `refresh` relies on that to find a row from
// its title.
QWidget* labelledRow(kit::KitLabel* label, QWidget* value) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(16, 10, 16, 10);
  line->setSpacing(16);
  line->addWidget(label, 1);
  line->addWidget(value);
  return row;
}

}  // namespace

EditorItemsSection::EditorItemsSection(CofferStore& store, TransactionDraft& draft,
                                       CurrencyCode currency, Open open, QWidget* parent)
    : QWidget(parent),
      store_(store),
      draft_(draft),
      currency_(std::move(currency)),
      open_(std::move(open)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  count_ = new kit::KitLabel(QString(), Step::body, ColorToken::ink);
  total_ = new kit::AmountText(Money::zero(currency_), kit::AmountText::Size::small);
  summary_ = labelledRow(count_, total_);
  column->addWidget(summary_);
  remainders_ = new QWidget;
  auto* remainderColumn = new QVBoxLayout(remainders_);
  remainderColumn->setContentsMargins(0, 0, 0, 0);
  remainderColumn->setSpacing(0);
  column->addWidget(remainders_);
  button_ = new account_screens::ActionRow(QString(), "list.bullet.rectangle", ColorToken::accent);
  connect(button_, &QAbstractButton::clicked, this, [this] { openItems(); });
  column->addWidget(button_);
  explanation_ = new kit::KitLabel(
      kit::interfaceText("Add what was on the receipt, item by item. Saved with the transaction."),
      Step::caption, ColorToken::inkSecondary);
  explanation_->setWordWrap(true);
  explanationRow_ = editor_widgets::editorRow(explanation_, 6);
  column->addWidget(explanationRow_);
  setFocusProxy(button_);
  // The count, the button's text and the visible rows have no proper values until this first pass.
  refresh();
}

UnsavedMovement EditorItemsSection::movement(const CofferStore& store,
                                             const TransactionDraft& draft) {
  UnsavedMovement made;
  made.id = draft.id();
  made.spending = draft.spending();
  // Text that matches no payee in the store leaves `payeeID` as it was constructed; no payee is
  // made here.
  if (const std::optional<Payee> payee = EditorReactions::payeeNamed(store, draft.payeeText())) {
    made.payeeID = payee->id;
  }
  // Fitted to the spending just stored in the snapshot, so the two agree with each other.
  made.itemization = draft.pending().fitting(made.spending);
  return made;
}

Money EditorItemsSection::itemsTotal(const TransactionDraft& draft, const CurrencyCode& currency) {
  // Summed in 128 bits, because line totals near the 64-bit limit could overflow when added. The
  // sum is clamped only at the end, so a negative line can still bring a large sum back into
  // range. Lines of 250, 175 and -25 give 400; two lines at the highest value give the highest
  // value.
  __int128 sum = 0;
  for (const ReceiptLineItem& line : draft.pending().fitting(draft.spending()).lines) {
    sum += line.lineTotal.minorUnits;
  }
  constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
  constexpr auto highest = std::numeric_limits<std::int64_t>::max();
  sum = std::clamp<__int128>(sum, lowest, highest);
  return {static_cast<std::int64_t>(sum), currency};
}

void EditorItemsSection::setCurrency(CurrencyCode currency) {
  if (currency == currency_) return;
  currency_ = std::move(currency);
  refresh();
}

void EditorItemsSection::openItems() {
  // The snapshot is built at the press, so it carries the draft as it is then. Without a callback
  // the press does nothing.
  if (open_) open_(movement(store_, draft_));
}

void EditorItemsSection::refresh() {
  const auto lines = static_cast<std::int64_t>(draft_.pending().lines.size());
  const bool listed = lines > 0;
  summary_->setVisible(listed);
  explanationRow_->setVisible(!listed);
  const QString title = listed ? kit::interfaceText("Items in this transaction")
                               : kit::interfaceText("Add what was bought");
  button_->setText(title);
  button_->setAccessibleName(title);

  // `deleteLater` waits for the event loop, so the old rows are hidden at once; otherwise they
  // would stand beside the new ones until then.
  for (const RemainderRow& row : remainderRows_) {
    QWidget* shown = row.title->parentWidget();
    shown->hide();
    shown->deleteLater();
  }
  // Cleared before the early return, so `remainderRows()` does not hand out labels that are about
  // to be deleted, even when no lines are left.
  remainderRows_.clear();
  if (!listed) return;
  count_->setText(
      kit::interfaceText("{count, plural, one {# item} other {# items}}", {{"count", lines}}));
  total_->setMoney(itemsTotal(draft_, currency_));

  // Copied into a vector to be sorted by the id's text, which gives the rows the same order on
  // each refresh whatever order the draft keeps them in.
  std::vector<std::pair<Uuid, Money>> remainders(draft_.pendingRemainders().begin(),
                                                 draft_.pendingRemainders().end());
  std::stable_sort(remainders.begin(), remainders.end(), [](const auto& a, const auto& b) {
    return a.first.uuidString() < b.first.uuidString();
  });
  for (const auto& [categoryID, remainder] : remainders) {
    const std::optional<std::string> name = store_.categoryName(categoryID);
    auto* title = new kit::KitLabel(
        name ? QString::fromStdString(*name) : kit::interfaceText("Uncategorized"), Step::body,
        ColorToken::ink);
    // Whether amounts are hidden is asked while the row is built, so a row keeps its wording until
    // the next refresh. The spoken form is set apart from the visible text, for screen readers.
    const ReceiptRemainderWords words = receiptRemainderWords(remainder, kit::hidesAmounts(this));
    auto* value = new kit::KitLabel(QString::fromStdString(words.text), Step::amountSmall,
                                    ColorToken::caution);
    value->setAccessibleName(QString::fromStdString(words.spoken));
    remainders_->layout()->addWidget(labelledRow(title, value));
    // The record only points at the labels; the row widget under `remainders_` owns them.
    remainderRows_.push_back({categoryID, title, value, remainder});
  }
}

}  // namespace coffer
