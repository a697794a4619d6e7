/*
 * Lays out the whole form in one pass and returns a struct of plain pointers to the parts a sheet
 * has to reach later. Nothing is connected, filled with results or hidden here: the caller does
 * that through the returned pointers. The widgets end up under `sheet` through the stack, so the
 * struct owns none of them and its pointers are of use only while the sheet lives.
 */
#include "app/categories/reassign_form.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <iterator>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"

namespace coffer {

using account_screens::ActionRow;
using account_screens::captionLabel;
using account_screens::paddedRow;
using account_screens::rowFor;
using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

ReassignForm ReassignForm::build(QWidget& sheet, const Texts& texts, const QString& title) {
  ReassignForm ui;
  ui.form = new kit::Form;

  // The busy row, the sentence and the retry row all go into one section together; which of them
  // shows is left to the sheet.
  kit::FormSection* counts = ui.form->addSection();
  ui.loading = new kit::BusyIndicator(kit::interfaceText("Loading"));
  ui.loadingRow = paddedRow(ui.loading, 12);
  counts->addRow(ui.loadingRow);
  ui.usageText = new KitLabel(QString(), Step::body, ColorToken::ink);
  ui.usageText->setTextFormat(Qt::PlainText);
  ui.usageText->setWordWrap(true);
  counts->addRow(paddedRow(ui.usageText, 10));
  ui.retry = new ActionRow(kit::interfaceText("Try again"), "arrow.clockwise", ColorToken::accent);
  counts->addRow(rowFor(ui.retry));

  ui.move = ui.form->addSection(kit::interfaceText("Move them to"));
  ui.replacement = new ActionRow(texts.replacement, std::string(), ColorToken::ink);
  // The row is itself a button, so its layout only carries the name; the stretch before it pushes
  // the name to the right edge.
  auto* line = new QHBoxLayout(ui.replacement);
  line->setContentsMargins(0, 0, 20, 0);
  line->addStretch(1);
  ui.replacementName = new KitLabel(QString(), Step::body, ColorToken::inkSecondary);
  ui.replacementName->setTextFormat(Qt::PlainText);
  // Lets a click on the name fall through to the row beneath, which would otherwise not be pressed
  // there.
  ui.replacementName->setAttribute(Qt::WA_TransparentForMouseEvents);
  line->addWidget(ui.replacementName, 0, Qt::AlignVCenter);
  ui.move->addRow(rowFor(ui.replacement));
  ui.none = new ActionRow(texts.none, std::string(), ColorToken::accent);
  ui.move->addRow(rowFor(ui.none));
  ui.moveNote = captionLabel(QString());
  ui.move->addRow(paddedRow(ui.moveNote, 10));

  kit::FormSection* removal = ui.form->addSection();
  ui.remove = new ActionRow(texts.remove, "trash", ColorToken::negative);
  removal->addRow(rowFor(ui.remove));
  kit::formChrome(ui.form);

  ui.stack = new kit::SheetStack(ui.form, &sheet);
  // The thing's own name, not a text of the catalogue.
  ui.stack->setTitle(title);
  ui.cancel = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  ui.cancel->setAccessibleName(ui.cancel->text());
  ui.stack->addToolbarItem(ui.cancel, kit::ToolbarPlacement::cancellation);
  kit::setSheetSize(&sheet, kit::SheetSize::valueEntry);
  kit::sheetFrame(&sheet, 420, 360);
  auto* outer = new QVBoxLayout(&sheet);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(ui.stack);
  // Chains neighbours in pairs: five widgets give four calls, from retry to replacement up to
  // remove to cancel. It comes after the stack is in place because Qt links only widgets of the
  // same window.
  QWidget* order[] = {ui.retry, ui.replacement, ui.none, ui.remove, ui.cancel};
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  return ui;
}

}  // namespace coffer
