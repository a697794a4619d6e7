/*
 * Allows one category sheet at a time: a press builds the editor and its host, and the host's
 * finished signal clears both pointers and the creating flag, which lets the next press open a
 * sheet again.
 */
#include "app/receipts/receipt_new_category_button.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <utility>

#include "app/categories/category_editor_sheet.h"
#include "app/editor/new_category_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"

namespace coffer {

ReceiptNewCategoryButton::ReceiptNewCategoryButton(CofferStore& store,
                                                   std::function<void(const Uuid&)> onCreate,
                                                   QWidget* parent)
    : QWidget(parent), store_(store), onCreate_(std::move(onCreate)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  button_ = new NewCategoryButton([this] { startCreating(); });
  column->addWidget(button_);
  // Focus given to this wrapper lands on the real button.
  setFocusProxy(button_);
}

CategoryEditorSheet* ReceiptNewCategoryButton::editor() const noexcept { return editor_; }

kit::SheetHost* ReceiptNewCategoryButton::sheet() const noexcept { return sheet_; }

void ReceiptNewCategoryButton::startCreating() {
  if (sheet_) return;
  auto* editor = new CategoryEditorSheet(store_, std::nullopt,
                                         CategoryEditorScopes::Quick{CategoryKind::expense},
                                         [onCreate = onCreate_](const Category& made) {
                                           if (onCreate) onCreate(made.id);
                                         });
  editor_ = editor;
  sheet_ = new kit::SheetHost(editor, this);
  sheet_->sheetChromeForwarding(kit::hidesAmounts(this));
  // finished is emitted for accepted and rejected dialogs alike, so saving and cancelling share
  // this reset.
  connect(sheet_, &QDialog::finished, this, [this] {
    editor_ = nullptr;
    sheet_ = nullptr;
    setCreating(false);
  });
  setCreating(true);
  sheet_->present();
  editor->nameField()->setFocus();
}

void ReceiptNewCategoryButton::setCreating(bool creating) {
  // Keeps the signal to real changes of state.
  if (isCreating_ == creating) return;
  isCreating_ = creating;
  emit creatingChanged(creating);
}

}  // namespace coffer
