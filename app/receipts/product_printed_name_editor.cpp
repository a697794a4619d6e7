/*
 * Edits one printed name as a text and a shop, and writes it as a ProductAlias. problem() is the
 * single check on the fields: save() refuses while it returns something, and refresh() shows its
 * words once a save has been refused. Every change of text or shop runs refresh(), so the note
 * follows the fields from then on. After a successful write the callback runs first and the sheet
 * closes second.
 */
#include "app/receipts/product_printed_name_editor.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "app/accounts/account_screens_internal.h"
#include "app/categories/making_picker.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/model/product_screen_reads.h"
#include "app/support/late_answer.h"
#include "core/support/unicode_text.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;

// The starting shop is read from original_ and not from the parameter, which has been moved from
// by then. This relies on original_ being declared before shopID_ in the class.
ProductPrintedNameEditor::ProductPrintedNameEditor(CofferStore& store, Uuid productID,
                                                   std::optional<ProductAlias> original,
                                                   std::function<void()> onSaved, QWidget* parent)
    : QWidget(parent),
      store_(store),
      productID_(productID),
      original_(std::move(original)),
      onSaved_(std::move(onSaved)),
      shopID_(original_ ? std::optional<Uuid>(original_->payeeID) : std::nullopt) {
  form_ = new kit::Form;
  kit::FormSection* section = form_->addSection(
      QString(), kit::interfaceText("Write it as the receipt prints it. The next receipt from "
                                    "this shop that prints it files the item under this product."));
  text_ = new QLineEdit(original_ ? QString::fromStdString(original_->rawText) : QString());
  text_->setPlaceholderText(kit::interfaceText("Name as printed"));
  text_->setAccessibleName(kit::interfaceText("Name as printed"));
  section->addRow(account_screens::paddedRow(text_, 8));
  shop_ = new PayeePicker(
      "Shop",
      kit::Binding<std::optional<Uuid>>{[this] { return shopID_; },
                                        [this](std::optional<Uuid> id) { setShopID(id); }},
      std::nullopt, store_);
  section->addRow(account_screens::paddedRow(shop_, 6));
  problem_ = new KitLabel(QString(), kit::TypeRamp::Step::caption, ColorToken::negative);
  problem_->setTextFormat(Qt::PlainText);
  problem_->setWordWrap(true);
  problemSection_ = form_->addSection();
  problemSection_->addRow(account_screens::paddedRow(problem_, 6));
  kit::formChrome(form_);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(original_ ? kit::interfaceText("Name as printed")
                             : kit::interfaceText("New name as printed"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  cancel_->setShortcut(QKeySequence::Cancel);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  connect(text_, &QLineEdit::textChanged, this, [this] { refresh(); });
  connect(text_, &QLineEdit::returnPressed, this, [this] { save(); });
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  setFocusProxy(text_);
  // Hides the problem section at the start, since no save has been refused yet.
  refresh();
}

void ProductPrintedNameEditor::setShopID(std::optional<Uuid> shopID) {
  shopID_ = shopID;
  // The shop can also be set from code, so the picker is told to read its binding again.
  shop_->refresh();
  refresh();
}

// Order matters: the text is checked before the shop, so with both missing only the text is asked
// for. A text of spaces alone counts as empty.
std::optional<QString> ProductPrintedNameEditor::problem() const {
  if (text::trimmed(text_->text().toStdString()).empty())
    return kit::interfaceText("Write the name as the receipt prints it.");
  if (!shopID_) return kit::interfaceText("Choose the shop that prints it.");
  return std::nullopt;
}

// The section is hidden as a whole when nothing is wrong, so an empty row does not stay in the
// form.
void ProductPrintedNameEditor::refresh() {
  const std::optional<QString> shown = showsProblem_ ? problem() : std::nullopt;
  problemSection_->setVisible(shown.has_value());
  if (shown) problem_->setText(*shown);
}

QFuture<void> ProductPrintedNameEditor::save() {
  if (problem()) {
    // Set on the first refusal and not cleared afterwards. Fixing the text may therefore replace
    // the first message with the one about the shop at once, without another press of Save.
    showsProblem_ = true;
    // Focus moves only when the text is what is missing; for a missing shop it stays where it is.
    if (text::trimmed(text_->text().toStdString()).empty()) text_->setFocus();
    refresh();
    return QtFuture::makeReadyFuture();
  }
  // An edit keeps the id of the original, while a new name gets a random one. `*shopID_` holds a
  // value here because problem() returns none only when a shop is chosen. The text is stored
  // trimmed, so "  MILK 1L " becomes "MILK 1L".
  const ProductAlias alias{.id = original_ ? original_->id : Uuid::random(),
                           .payeeID = *shopID_,
                           .rawText = std::string(text::trimmed(text_->text().toStdString())),
                           .productID = productID_};
  return deliverTo(this, saveProductAlias(store_, alias), [this](bool saved) {
    // A failure is shown by the store's alert; the fields stay.
    if (!saved) return;
    if (onSaved_) onSaved_();
    kit::dismissSheet(this);
  });
}

}  // namespace coffer
