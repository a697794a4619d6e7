/*
 * Builds a dialog that asks for one line of text and ends in accept or reject. The confirm button
 * and Return in the field both accept, Cancel rejects, and text() gives what the field holds at
 * that moment. Nothing here checks the text, so an empty string can come back.
 */
#include "app/kit/text_field_alert.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/type_ramp.h"

namespace coffer::kit {

TextFieldAlert::TextFieldAlert(QWidget* over, const QString& title, const QString& placeholder,
                               const QString& confirm, const QString& text, const QString& message)
    : AlertBox(over) {
  // The dialog is deleted once it closes, so it must be created with new, and text() has to be
  // read while accepted is being handled, not later.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  QVBoxLayout* column = this->column();
  title_ = new KitLabel(title, TypeRamp::Step::title3, ColorToken::ink, this);
  title_->setHeading(true);
  column->addWidget(title_);
  // An empty message gets no label and leaves no gap, which is why message() tests the pointer.
  if (!message.isEmpty()) {
    message_ = new KitLabel(message, TypeRamp::Step::body, ColorToken::inkSecondary, this);
    message_->setWordWrap(true);
    column->addWidget(message_);
  }
  field_ = new QLineEdit(text, this);
  field_->setPlaceholderText(placeholder);
  field_->setAccessibleName(placeholder);
  field_->setFont(TypeRamp::font(TypeRamp::Step::body));
  field_->setMinimumWidth(300);
  field_->setClearButtonEnabled(true);
  column->addSpacing(4);
  column->addWidget(field_);

  auto* cancel = new PillButton(interfaceText("Cancel"), PillButton::Kind::glass, this);
  cancel->setAccessibleName(cancel->text());
  cancel_ = cancel;
  auto* confirmButton = new PillButton(confirm, PillButton::Kind::ink, this);
  confirmButton->setAccessibleName(confirm);
  confirm_ = confirmButton;
  connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
  connect(confirm_, &QAbstractButton::clicked, this, &QDialog::accept);
  connect(field_, &QLineEdit::returnPressed, this, &QDialog::accept);
  // textChanged also fires when code sets the text, so such changes are passed on too; the initial
  // text is not, being set before this connection.
  connect(field_, &QLineEdit::textChanged, this, &TextFieldAlert::textEdited);
  column->addSpacing(12);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addStretch();
  buttons->addWidget(cancel_);
  buttons->addWidget(confirm_);
  column->addLayout(buttons);
  setTabOrder(field_, cancel_);
  setTabOrder(cancel_, confirm_);
}

QString TextFieldAlert::title() const { return title_->text(); }
QString TextFieldAlert::message() const {
  return message_ != nullptr ? message_->text() : QString();
}
QString TextFieldAlert::text() const { return field_->text(); }

void TextFieldAlert::showEvent(QShowEvent* event) {
  AlertBox::showEvent(event);
  // With the given text selected, typing replaces it at once.
  field_->selectAll();
  field_->setFocus(Qt::OtherFocusReason);
}

}  // namespace coffer::kit
