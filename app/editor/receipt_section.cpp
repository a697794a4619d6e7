/*
 * Shows one of two groups of rows about a receipt, chosen by the mode: the summary and notes of a
 * staged receipt, or the button to the saved items with a possible warning. Both groups are built
 * once in the constructor, and afterwards only their texts and visibility change. All of that
 * happens in refresh(), which reads the draft, the mode and the shortfall. The section does not
 * listen to the draft, so its owner has to call refresh() after a change there, while the two
 * setters do it themselves.
 */
#include "app/editor/receipt_section.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/editor/editor_widgets_internal.h"
#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"

namespace coffer {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

namespace {

// Makes a wrapping caption with no text; the constructor or refresh() fills it in.
kit::KitLabel* note(ColorToken token) {
  auto* label = new kit::KitLabel(QString(), Step::caption, token);
  label->setWordWrap(true);
  return label;
}

}  // namespace

QString ReceiptSection::stagedCountText(const StagedReceipt& staged) {
  const auto lines = static_cast<std::int64_t>(staged.allLines().size());
  const auto prices = static_cast<std::int64_t>(staged.partCount());
  // Three lines with four prices read "3 lines, 4 prices". Three lines with three prices, or with
  // fewer, read "3 items", because the number of prices then adds nothing.
  if (lines < prices) {
    return kit::interfaceText(
        "{lines, plural, one {# line} other {# lines}}, "
        "{prices, plural, one {# price} other {# prices}}",
        {{"lines", lines}, {"prices", prices}});
  }
  return kit::interfaceText("{count, plural, one {# item} other {# items}}", {{"count", lines}});
}

QString ReceiptSection::currencyNoteText(const std::string& printed, const CurrencyCode& currency) {
  return kit::interfaceText(
      "The receipt shows {printed} and the amounts are in {currency}. If you paid in another "
      "currency, choose an account in it: the amounts move to it as they were read, with no "
      "conversion.",
      {{"printed", printed}, {"currency", std::string(currency.code())}});
}

QString ReceiptSection::shortfallNoteText(const QString& shortfall) {
  return kit::interfaceText(
      "The items differ from this transaction by {amount}. Open the items to correct them.",
      {{"amount", shortfall.toStdString()}});
}

ReceiptSection::ReceiptSection(TransactionDraft& draft, std::function<void()> openSavedItems,
                               QWidget* parent)
    : QWidget(parent), draft_(draft), openSavedItems_(std::move(openSavedItems)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  stagedRows_ = new QWidget;
  auto* staged = new QVBoxLayout(stagedRows_);
  staged->setContentsMargins(0, 0, 0, 0);
  staged->setSpacing(0);
  auto* summary = new QWidget;
  auto* summaryLine = new QHBoxLayout(summary);
  summaryLine->setContentsMargins(0, 0, 0, 0);
  count_ = new kit::KitLabel(QString(), Step::body, ColorToken::ink);
  // The zero is a placeholder: the refresh() at the end of the constructor puts in the real total.
  total_ = new kit::AmountText(Money::zero(draft.currency()), kit::AmountText::Size::small);
  summaryLine->addWidget(count_, 1);
  summaryLine->addWidget(total_);
  staged->addWidget(editor_widgets::editorRow(summary, 10));
  currencyNote_ = note(ColorToken::caution);
  staged->addWidget(editor_widgets::editorRow(currencyNote_, 6));
  mismatchNote_ = note(ColorToken::caution);
  // This text has no figures in it, so it is set once and refresh() only shows or hides its row.
  mismatchNote_->setText(
      kit::interfaceText("The items add up to a different amount from the one above. Change the "
                         "amount or correct an item so they match."));
  staged->addWidget(editor_widgets::editorRow(mismatchNote_, 6));
  savingNote_ = note(ColorToken::inkSecondary);
  savingNote_->setText(kit::interfaceText("Items are saved when you save the transaction."));
  staged->addWidget(editor_widgets::editorRow(savingNote_, 8));
  column->addWidget(stagedRows_);

  savedRows_ = new QWidget;
  auto* saved = new QVBoxLayout(savedRows_);
  saved->setContentsMargins(0, 0, 0, 0);
  saved->setSpacing(0);
  items_ = new account_screens::ActionRow(kit::interfaceText("Items on this receipt"),
                                          "list.bullet.rectangle", ColorToken::accent);
  connect(items_, &QAbstractButton::clicked, this, [this] {
    // The callback may be empty, and calling an empty std::function would throw.
    if (openSavedItems_) openSavedItems_();
  });
  saved->addWidget(items_);
  shortfallRow_ = new QWidget;
  auto* warning = new QHBoxLayout(shortfallRow_);
  warning->setContentsMargins(16, 4, 16, 10);
  warning->setSpacing(8);
  warning->addWidget(new kit::SymbolMark("exclamationmark.triangle.fill", 12, ColorToken::caution),
                     0, Qt::AlignTop);
  shortfallNote_ = note(ColorToken::caution);
  warning->addWidget(shortfallNote_, 1);
  saved->addWidget(shortfallRow_);
  column->addWidget(savedRows_);
  // Focus given to the section as a whole is passed to the items button.
  setFocusProxy(items_);
  // Must come last, since it touches widgets of both groups. It also hides the saved rows, as the
  // mode starts out as staged.
  refresh();
}

QAbstractButton* ReceiptSection::itemsButton() const { return items_; }

void ReceiptSection::setMode(Mode mode) {
  if (mode_ == mode) return;
  mode_ = mode;
  refresh();
}

// Can be called in either mode. While staged rows are shown the value is only stored, and the
// warning takes it up when setMode switches to saved.
void ReceiptSection::setShortfall(std::optional<QString> shortfall) {
  shortfall_ = std::move(shortfall);
  refresh();
}

// Updates only the group on show. The hidden one may hold old texts, which does no harm because
// setMode refreshes on every real change of mode.
void ReceiptSection::refresh() {
  const bool staged = mode_ == Mode::staged;
  stagedRows_->setVisible(staged);
  savedRows_->setVisible(!staged);
  if (staged) {
    const StagedReceipt& receipt = draft_.staged();
    count_->setText(stagedCountText(receipt));
    // The total is asked for in the draft's currency, so a change of currency needs a refresh as
    // well.
    total_->setMoney(receipt.itemsTotal(draft_.currency()));
    const std::optional<std::string>& printed = draft_.stagedPrintedCurrency();
    if (printed) currencyNote_->setText(currencyNoteText(*printed, draft_.currency()));
    // The label's parent is the padded row from editorRow. Hiding the label alone would leave the
    // row's padding behind as a gap.
    currencyNote_->parentWidget()->setVisible(printed.has_value());
    mismatchNote_->parentWidget()->setVisible(draft_.stagedItemsDiffer());
  } else {
    // Without a shortfall the old text stays in the label, unseen, because the next line hides the
    // row.
    if (shortfall_) shortfallNote_->setText(shortfallNoteText(*shortfall_));
    shortfallRow_->setVisible(shortfall_.has_value());
  }
}

}  // namespace coffer
