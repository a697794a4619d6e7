/*
 * Takes a payee through three gates before it is gone: a read of its uses, a confirmation box and
 * the store's answer. Handlers change a few state members (`load_`, `usage_`, `replacement_`,
 * `deleting_`, `done_`) and call `refresh()`, which works out from them what the widgets show.
 * From the delete button the path runs through `askToDelete()`, the box's accepted signal and
 * `confirmDeletion()`; the answer then either leaves the sheet usable or closes it and calls
 * `onDeleted_`.
 */
#include "app/categories/delete_payee_sheet.h"

#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/categories/payee_browser.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"

namespace coffer {

DeletePayeeSheet::DeletePayeeSheet(CofferStore& store, Payee payee, std::function<void()> onDeleted,
                                   QWidget* parent)
    : QWidget(parent), store_(store), payee_(std::move(payee)), onDeleted_(std::move(onDeleted)) {
  // This has to come before `refresh()`, which writes through the widget pointers that it puts in
  // `ui_`.
  build();
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            // A reload can rename the replacement, so its name is looked up again; the usage
            // counts are not read again here.
            if (change == CategoriesChange::payees) refresh();
          });
  refresh();
}

void DeletePayeeSheet::build() {
  ui_ = ReassignForm::build(*this,
                            {kit::interfaceText("Shop"), kit::interfaceText("No shop"),
                             kit::interfaceText("Delete payee")},
                            QString::fromStdString(payee_.name));
  connect(ui_.retry, &QAbstractButton::clicked, this, [this] { readUsage(); });
  connect(ui_.replacement, &QAbstractButton::clicked, this, [this] { browse(); });
  connect(ui_.none, &QAbstractButton::clicked, this, [this] { setReplacement(std::nullopt); });
  connect(ui_.remove, &QAbstractButton::clicked, this, [this] { askToDelete(); });
  connect(ui_.cancel, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
}

void DeletePayeeSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A hidden sheet that reappears gets another show event, which must not start another read.
  // `readUsage()` sets the flag as well, so a read begun before the first show also counts as the
  // first one.
  if (started_) return;
  started_ = true;
  readUsage();
}

QFuture<void> DeletePayeeSheet::readUsage() {
  started_ = true;
  // Going back to reading disables the delete button until the new answer comes, although `usage_`
  // still holds the earlier counts meanwhile.
  load_ = Load::reading;
  refresh();
  return deliverTo(this, store_.payeeUsage(payee_.id), [this](std::optional<PayeeUsage> usage) {
    usage_ = usage;
    // An empty answer is a failed read, kept apart from a read that found zero uses: the former
    // offers a retry, the latter allows the deletion.
    load_ = usage ? Load::read : Load::failed;
    refresh();
  });
}

bool DeletePayeeSheet::isUsed() const {
  // Also false while nothing has been read, so `refresh()` and `confirmDeletion()` check `load_`
  // as well before they rely on it.
  return usage_ && (usage_->transactions != 0 || usage_->schedules != 0 || usage_->rules != 0);
}

void DeletePayeeSheet::setReplacement(std::optional<Uuid> replacement) {
  replacement_ = std::move(replacement);
  refresh();
}

QString DeletePayeeSheet::replacementName() const {
  if (replacement_) {
    for (const Payee& other : store_.payees()) {
      if (other.id == *replacement_) return QString::fromStdString(other.name);
    }
  }
  return kit::interfaceText("No shop");
}

void DeletePayeeSheet::refresh() {
  const bool read = load_ == Load::read;
  ui_.loadingRow->setVisible(load_ == Load::reading);
  ui_.usageText->parentWidget()->setVisible(load_ != Load::reading);
  if (load_ == Load::failed) {
    ui_.usageText->setText(kit::interfaceText("The uses of this payee could not be read."));
  } else if (read && isUsed()) {
    // The plural forms are chosen per count: 1 transaction, 2 schedules and 0 rules read "Used by
    // 1 transaction, 2 commitments and 0 rules."
    ui_.usageText->setText(kit::interfaceText(
        "Used by {transactions, plural, one {# transaction} other {# transactions}}, "
        "{schedules, plural, one {# commitment} other {# commitments}} and "
        "{rules, plural, one {# rule} other {# rules}}.",
        {{"transactions", usage_->transactions},
         {"schedules", usage_->schedules},
         {"rules", usage_->rules}}));
  } else if (read) {
    ui_.usageText->setText(
        kit::interfaceText("No transaction uses this payee, so it can be deleted safely."));
  }
  ui_.retry->parentWidget()->setVisible(load_ == Load::failed);

  ui_.move->setVisible(read && isUsed());
  ui_.replacementName->setText(replacementName());
  // Built from the label's text, so the label must be set first; the row then announces both its
  // caption and the current choice.
  ui_.replacement->setAccessibleName(kit::interfaceText("Shop") + QStringLiteral(": ") +
                                     ui_.replacementName->text());
  ui_.none->parentWidget()->setVisible(replacement_.has_value());
  ui_.moveNote->setText(
      replacement_
          ? kit::interfaceText("Everything moves to that shop, as a merge does, with the spellings "
                               "the app learned.")
          : kit::interfaceText("With no payee, each transaction keeps its amount."));
  ui_.replacement->setEnabled(!deleting_);
  ui_.none->setEnabled(!deleting_);
  // Without the counts the user cannot see what goes, nor choose a shop.
  ui_.remove->setEnabled(read && !deleting_ && !done_);
}

PayeeBrowser* DeletePayeeSheet::browse() {
  // The payee being deleted is excluded, so it cannot be picked as its own replacement.
  auto* browser = new PayeeBrowser(store_, replacement_, payee_.id,
                                   [this](const Uuid& id) { setReplacement(id); });
  presentPayeeBrowser(browser, this);
  return browser;
}

kit::DestructiveConfirmation* DeletePayeeSheet::askToDelete() {
  // The button's enabled state doubles as the precondition, which also covers callers that do not
  // come through a click.
  if (!ui_.remove->isEnabled()) return nullptr;
  // While a box still exists it is handed back instead of stacking a second one; the QPointer
  // turns null once the box is destroyed.
  if (confirmation_) return confirmation_;
  auto* box = new kit::DestructiveConfirmation(this, kit::interfaceText("Delete this payee?"),
                                               kit::interfaceText("This cannot be undone."),
                                               kit::interfaceText("Delete payee"));
  // With the focus on Cancel, a stray press of Space does not confirm the deletion.
  box->cancelButton()->setFocus();
  connect(box, &QDialog::accepted, this, [this] { confirmDeletion(); });
  confirmation_ = box;
  box->open();
  return box;
}

QFuture<void> DeletePayeeSheet::confirmDeletion() {
  // Checked again because the state may have changed since the box was opened, and because this
  // can be called without the box.
  if (deleting_ || done_ || load_ != Load::read) return QtFuture::makeReadyFuture();
  deleting_ = true;
  refresh();
  // A replacement chosen earlier is dropped when the counts are all zero, since there is nothing
  // to move; the store then gets `std::nullopt`.
  return deliverTo(this, store_.deletePayee(payee_.id, isUsed() ? replacement_ : std::nullopt),
                   [this](bool deleted) {
                     deleting_ = false;
                     // A failure is shown by the store's alert; the sheet stays for another try.
                     if (!deleted) {
                       refresh();
                       return;
                     }
                     // Set before the refresh so that the delete button stays disabled while the
                     // sheet closes, even though `deleting_` is false again.
                     done_ = true;
                     refresh();
                     kit::dismissSheet(this);
                     if (onDeleted_) onDeleted_();
                   });
}

}  // namespace coffer
