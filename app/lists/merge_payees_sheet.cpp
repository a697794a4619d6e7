/*
 * Lets the user choose one payee out of a set of ids and has the store merge the rest into it. The
 * store's list, filtered by the ids, gives the rows, and refresh() matches each row to its payee
 * by position alone. The flags for a running and a finished merge are shared by the controls and
 * merge(), so neither starts a second write. A payees change in the store builds the rows anew
 * while the choice stays in its own field.
 */
#include "app/lists/merge_payees_sheet.h"

#include <QVBoxLayout>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/categories/category_tree_rows.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"

namespace coffer {

// The buttons and the row column are made before the first rebuild(), which ends in refresh() and
// uses both.
MergePayeesSheet::MergePayeesSheet(CofferStore& store, std::set<Uuid> ids,
                                   std::function<void()> onFinish, QWidget* parent)
    : QWidget(parent), store_(store), ids_(std::move(ids)), onFinish_(std::move(onFinish)) {
  auto* form = new kit::Form;
  kit::FormSection* keep = form->addSection(kit::interfaceText("Keep"));
  choiceRows_ = new QWidget;
  choiceRows_->setAccessibleName(kit::interfaceText("Payee"));
  auto* column = new QVBoxLayout(choiceRows_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  keep->addRow(choiceRows_);
  kit::FormSection* note = form->addSection();
  note->addRow(account_screens::paddedRow(account_screens::captionLabel(kit::interfaceText(
      "Every transaction on the others moves to the one you keep. This cannot be undone."))));
  kit::formChrome(form);

  stack_ = new kit::SheetStack(form, this);
  stack_->setTitle(kit::interfaceText("Merge payees"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  cancel_->setShortcut(QKeySequence::Cancel);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  merge_ = new kit::PillButton(kit::interfaceText("Merge"), kit::PillButton::Kind::ink);
  merge_->setAccessibleName(merge_->text());
  stack_->addToolbarItem(merge_, kit::ToolbarPlacement::confirmation);
  // Cancel is never disabled by refresh(), so the sheet can be closed even while a merge runs.
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(merge_, &QAbstractButton::clicked, this, [this] { merge(); });
  kit::setSheetSize(this, kit::SheetSize::picker);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  const std::vector<Payee> first = candidates();
  // Set before rebuild() so that the first row is already marked; with no candidates it stays
  // empty and Merge is disabled.
  if (!first.empty()) keepID_ = first.front().id;
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::payees) rebuild();
          });
  rebuild();
}

// Walks the store's list and not the id set, so ids the store does not hold drop out.
std::vector<Payee> MergePayeesSheet::candidates() const {
  std::vector<Payee> listed;
  for (const Payee& payee : store_.payees()) {
    if (ids_.contains(payee.id)) listed.push_back(payee);
  }
  return listed;
}

void MergePayeesSheet::setKeepID(std::optional<Uuid> id) {
  keepID_ = std::move(id);
  // Only refreshes: this runs inside a row's own callback, and rebuild() would delete that row.
  refresh();
}

std::vector<Uuid> MergePayeesSheet::merged() const {
  std::vector<Uuid> others;
  for (const Uuid& id : ids_) {
    // With ids A, B, C and B kept this gives A and C; an empty choice equals no id, so all would
    // be returned.
    if (id != keepID_) others.push_back(id);
  }
  return others;
}

void MergePayeesSheet::rebuild() {
  auto* column = static_cast<QVBoxLayout*>(choiceRows_->layout());
  for (CategoryPickRow* choice : choices_) {
    column->removeWidget(choice);
    delete choice;
  }
  choices_.clear();
  for (const Payee& payee : candidates()) {
    auto* choice =
        new CategoryPickRow(QString::fromStdString(payee.name), std::nullopt, std::nullopt, false,
                            [this, id = payee.id] { setKeepID(id); });
    column->addWidget(choice);
    choices_.push_back(choice);
  }
  choiceRows_->setVisible(!choices_.empty());
  refresh();
}

void MergePayeesSheet::refresh() {
  const std::vector<Payee> listed = candidates();
  // Both bounds are checked, as the store's list may have changed length since the rows were
  // built.
  for (std::size_t i = 0; i < choices_.size() && i < listed.size(); ++i) {
    choices_[i]->setChosen(keepID_ == listed[i].id);
    choices_[i]->setEnabled(!merging_ && !done_);
  }
  merge_->setEnabled(keepID_.has_value() && !merging_ && !done_);
}

QFuture<void> MergePayeesSheet::merge() {
  if (merging_ || done_) return QtFuture::makeReadyFuture();
  if (!keepID_) {
    // With nothing to keep there is no write: the sheet counts as done, tells its owner and
    // closes.
    done_ = true;
    if (onFinish_) onFinish_();
    kit::dismissSheet(this);
    return QtFuture::makeReadyFuture();
  }
  // Set before the store is asked, so a second call returns early above.
  merging_ = true;
  refresh();
  return deliverTo(this, store_.mergePayees(merged(), *keepID_), [this](bool done) {
    // Cleared on failure too, which enables the rows and Merge for another try.
    merging_ = false;
    done_ = done;
    refresh();
    if (!done) return;
    if (onFinish_) onFinish_();
    kit::dismissSheet(this);
  });
}

kit::SheetHost* presentMergePayees(QWidget* presenter, CofferStore& store, std::set<Uuid> ids,
                                   std::function<void()> onFinish) {
  auto* sheet = new MergePayeesSheet(store, std::move(ids), std::move(onFinish));
  auto* host = new kit::SheetHost(sheet, presenter != nullptr ? presenter->window() : nullptr);
  host->sheetChrome();
  host->present();
  return host;
}

}  // namespace coffer
