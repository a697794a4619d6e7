/*
 * Builds a one-field form in a sheet with Cancel and Save, and turns the typed name into either an
 * add or a rename, depending on whether a person was passed in. The button, its shortcut and
 * Return in the field lead to save, which canSave guards by the field's text and the saving_ flag.
 * The answer of the store arrives later and either dismisses the sheet or makes it ready for
 * another try.
 */
#include "app/sharing/person_name_sheet.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"

namespace coffer {

namespace {}  // namespace

PersonNameSheet::PersonNameSheet(CofferStore& store, std::optional<Account> person, QWidget* parent)
    : QWidget(parent), store_(store), person_(std::move(person)) {
  setObjectName(QStringLiteral("personNameSheet"));
  form_ = new kit::Form;
  // Reads person_ and not the parameter, which the initializer list has already moved from.
  name_ = new QLineEdit(person_ ? QString::fromStdString(person_->name) : QString());
  name_->setPlaceholderText(kit::interfaceText("Name"));
  name_->setAccessibleName(kit::interfaceText("Name"));
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, 8, 20, 8);
  line->addWidget(name_);
  form_->addSection()->addRow(row);
  kit::formChrome(form_);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(kit::interfaceText(person_ ? "Rename" : "Add a person"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, 360, 160);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  // Qt links tab order only between widgets of the same window, so this comes after the field and
  // buttons have been put into the stack.
  setTabOrder(name_, cancel_);
  setTabOrder(cancel_, save_);
  setFocusProxy(name_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  connect(name_, &QLineEdit::returnPressed, this, [this] { save(); });
  connect(name_, &QLineEdit::textChanged, this, [this] { refreshSave(); });
  // The field got its first text before textChanged was connected, so the button's state has to be
  // set once by hand: disabled for a new person.
  refreshSave();
}

bool PersonNameSheet::canSave() const { return !saving_ && !name_->text().trimmed().isEmpty(); }

void PersonNameSheet::refreshSave() { save_->setEnabled(canSave()); }

QFuture<void> PersonNameSheet::save() {
  // Return in the field calls save even while the button is disabled, so the check is repeated
  // here; it also stops a second save while one is running.
  if (!canSave()) return QtFuture::makeReadyFuture();
  saving_ = true;
  refreshSave();
  const std::string name = name_->text().toStdString();
  QFuture<bool> done =
      person_ ? store_.sharing().renamePerson(*person_, name) : store_.sharing().addPerson(name);
  return deliverTo(this, done, [this](bool saved) {
    // Cleared before refreshSave, because canSave reads it; after a refusal Save is thus enabled
    // again as long as the name is not blank.
    saving_ = false;
    refreshSave();
    if (saved) kit::dismissSheet(this);
  });
}

}  // namespace coffer
