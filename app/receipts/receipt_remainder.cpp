/*
 * Makes the shown text and the spoken name together, from the same remainder and hidden flag,
 * whenever one of these inputs changes.
 */
#include "app/receipts/receipt_remainder.h"

#include <QEvent>
#include <utility>

#include "core/receipts/staged_receipt.h"

namespace coffer {

ReceiptRemainder::ReceiptRemainder(Money remainder, bool hidesAmounts, QWidget* parent)
    : kit::KitLabel(QString(), kit::TypeRamp::Step::amountSmall, kit::ColorToken::caution, parent),
      remainder_(std::move(remainder)),
      hidesAmounts_(hidesAmounts) {
  showWords();
}

void ReceiptRemainder::setRemainder(Money remainder) {
  if (remainder == remainder_) return;
  remainder_ = std::move(remainder);
  showWords();
}

void ReceiptRemainder::setHidesAmounts(bool hidesAmounts) {
  if (hidesAmounts == hidesAmounts_) return;
  hidesAmounts_ = hidesAmounts;
  showWords();
}

void ReceiptRemainder::changeEvent(QEvent* event) {
  kit::KitLabel::changeEvent(event);
  // The label holds finished strings, which do not follow a new locale or language by themselves,
  // so they are made again from the stored amount after the base class has handled the event.
  if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange) showWords();
}

void ReceiptRemainder::showWords() {
  const ReceiptRemainderWords words = receiptRemainderWords(remainder_, hidesAmounts_);
  setText(QString::fromStdString(words.text));
  setAccessibleName(QString::fromStdString(words.spoken));
}

}  // namespace coffer
