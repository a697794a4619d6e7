/*
 * Keeps the undo rows of the import sheet in step with the store's latest import. Answers arrive
 * later than the calls: load() and undo() put them in `last_` and `removed_` and then call
 * refresh(), which writes the labels and emits changed(). ask() opens a confirmation whose
 * acceptance runs undo(), and a successful undo reads the latest import again before the button
 * comes back. `loadNumber_` sorts out overlapping reads, since an answer counts if its number is
 * still the newest.
 */
#include "app/importexport/import_undo_section.h"

#include <unicode/unistr.h>

#include <chrono>
#include <string>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"

namespace coffer {

using account_screens::ActionRow;
using kit::ColorToken;
using kit::KitLabel;

ImportUndoSection::ImportUndoSection(CofferStore& store, kit::FormSection& last,
                                     kit::FormSection& removed, QObject* parent)
    : QObject(parent), store_(store), lastSection_(last), removedSection_(removed) {
  summary_ = new KitLabel(QString(), kit::TypeRamp::Step::body, ColorToken::ink);
  summary_->setTextFormat(Qt::PlainText);
  summary_->setWordWrap(true);
  lastSection_.addRow(account_screens::paddedRow(summary_, 10));
  undo_ = new ActionRow(kit::interfaceText("Undo the last import"), "arrow.uturn.backward",
                        ColorToken::negative);
  lastSection_.addRow(account_screens::rowFor(undo_));
  connect(undo_, &QAbstractButton::clicked, this, [this] { ask(undo_->window()); });
  reconciled_ = account_screens::captionLabel(QString());
  lastSection_.addRow(account_screens::paddedRow(reconciled_));
  removedLabel_ = new KitLabel(QString(), kit::TypeRamp::Step::body, ColorToken::inkSecondary);
  removedLabel_->setTextFormat(Qt::PlainText);
  removedSection_.addRow(account_screens::paddedRow(removedLabel_, 10));
  // Hides both sections until an answer comes, as `last_` and `removed_` are still empty; it needs
  // the labels made above.
  refresh();
  load();
}

QString ImportUndoSection::importTimeText(Timestamp at) {
  // `j` in the skeleton asks ICU for the locale's usual hour form, so 14:05 reads 2:05 PM where
  // twelve hours are customary. Without a format the text is empty.
  const auto format = bestDateFormat("dMMMjmm", interfaceLocale());
  if (!format) return QString();
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
  icu::UnicodeString text;
  format->format(static_cast<UDate>(millis), text);
  std::string utf8;
  text.toUTF8String(utf8);
  return QString::fromStdString(utf8);
}

QString ImportUndoSection::accountName() const {
  if (!last_) return QString();
  for (const Account& account : store_.accounts())
    if (account.id == last_->accountID) return QString::fromStdString(account.name);
  return QString();
}

void ImportUndoSection::load() {
  // If read 1 answers after read 2 was sent, its number differs from `loadNumber_` and it is
  // dropped; `isLoading_` then stays set until answer 2.
  const std::uint64_t number = ++loadNumber_;
  isLoading_ = true;
  deliverTo(this, store_.imports().lastImport(),
            [this, number](std::optional<StatementImport> last) {
              if (number != loadNumber_) return;
              isLoading_ = false;
              last_ = std::move(last);
              refresh();
            });
}

void ImportUndoSection::ask(QWidget* over) {
  if (!last_ || isUndoing_) return;
  if (confirmation_) confirmation_->reject();
  // Freezes the import this box describes, because a read that ends while the box is open may
  // replace `last_`.
  asked_ = last_;
  const QString message = kit::interfaceText(
      "This removes the transactions it added to {account}, including any you changed since, "
      "but keeps those with an attachment or a receipt. The payees it created stay.",
      {{"account", accountName().toStdString()}});
  auto* box = new kit::DestructiveConfirmation(
      over, kit::interfaceText("Undo the last import?"), message,
      kit::interfaceText("Remove {count, plural, one {# transaction} other {# transactions}}",
                         {{"count", last_->movementCount}}));
  box->cancelButton()->setFocus();
  connect(box, &QDialog::accepted, this, [this] { undo(); });
  confirmation_ = box;
  box->open();
}

void ImportUndoSection::undo() {
  // A copy, since `asked_` is cleared next, even when the call is turned away because an undo is
  // running.
  const std::optional<StatementImport> target = asked_ ? asked_ : last_;
  asked_.reset();
  if (!target || isUndoing_) return;
  isUndoing_ = true;
  refresh();
  deliverTo(this, store_.imports().undoImport(target->id),
            [this](std::optional<std::int64_t> removed) {
              // No count leaves `last_` and `removed_` as they were, so the same import stays on
              // offer. A count of 0 is a success and shows the removed line.
              if (!removed) {
                isUndoing_ = false;
                refresh();
                return;
              }
              removed_ = *removed;
              // The new number makes a read sent before the undo stale, so it cannot bring back
              // the import just undone.
              const std::uint64_t number = ++loadNumber_;
              isLoading_ = true;
              refresh();
              deliverTo(this, store_.imports().lastImport(),
                        [this, number](std::optional<StatementImport> last) {
                          if (number == loadNumber_) {
                            isLoading_ = false;
                            last_ = std::move(last);
                          }
                          // Cleared even when a newer load() overtook this read; otherwise the
                          // button would stay disabled.
                          isUndoing_ = false;
                          refresh();
                        });
            });
}

void ImportUndoSection::refresh() {
  lastSection_.setVisible(last_.has_value());
  removedSection_.setVisible(removed_.has_value());
  undo_->setEnabled(!isUndoing_);
  if (last_) {
    summary_->setText(kit::interfaceText(
        "{count, plural, one {# transaction} other {# transactions}} into {account}, {time}",
        {{"count", last_->movementCount},
         {"account", accountName().toStdString()},
         {"time", importTimeText(last_->importedAt).toStdString()}}));
    // Hides the padded row around the caption, so that no gap is left when nothing is reconciled.
    reconciled_->parentWidget()->setVisible(last_->reconciledCount > 0);
    reconciled_->setText(kit::interfaceText(
        "{count,number,integer} of its transactions are reconciled. Undo that reconciliation "
        "first.",
        {{"count", last_->reconciledCount}}));
  }
  if (removed_)
    removedLabel_->setText(
        kit::interfaceText("Removed {count, plural, one {# transaction} other {# transactions}}.",
                           {{"count", *removed_}}));
  emit changed();
}

}  // namespace coffer
