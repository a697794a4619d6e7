#include "app/kit/number_field.h"

#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include "app/kit/interface_text.h"
#include "core/money/decimal_typing.h"
#include "core/support/app_language.h"

namespace coffer::kit {

// Judges each change before the field takes it: a refused keystroke is
// Invalid, so the field keeps its text, caret and undo history as they were;
// a cleaned text replaces the typed one with the caret after what was kept.
class NumberTextField::Rules : public QValidator {
 public:
  explicit Rules(NumberTextField* field) : QValidator(field), field_(field) {}

  State validate(QString& input, int& position) const override {
    // Only changes are judged: the field asks again about its own text.
    if (input == field_->lastText_) return Acceptable;
    const std::string typed = input.toStdString();
    const auto caret = static_cast<std::size_t>(input.left(position).toUtf8().size());
    const std::string old = field_->lastText_.toStdString();
    const auto shown = DecimalTyping::apply(old, typed, caret, interfaceDecimalSeparator());
    if (!shown) return Acceptable;
    if (shown->text == old) return Invalid;
    input = QString::fromStdString(shown->text);
    position = static_cast<int>(
        QString::fromUtf8(shown->text.data(), static_cast<qsizetype>(shown->caret)).size());
    return Acceptable;
  }

 private:
  NumberTextField* field_;
};

NumberTextField::NumberTextField(const QString& prompt, QWidget* parent) : QLineEdit(parent) {
  setPlaceholderText(prompt);
  // The label is for assistive technologies only.
  setAccessibleName(interfaceText("Amount"));
  setValidator(new Rules(this));
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { lastText_ = text; });
}

void NumberTextField::setText(const QString& text) {
  lastText_ = text;
  QLineEdit::setText(text);
}

int NumberTextField::trailingTextInset() const {
  ensurePolished();
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
  // Inside its contents a line edit keeps a margin of two pixels of its
  // own, and past a right-aligned text two more for the cursor.
  constexpr int kLineEditMargin = 2;
  constexpr int kCursorRoom = 2;
  return panel.rect.right() - contents.right() + textMargins().right() + kLineEditMargin +
         kCursorRoom;
}

}  // namespace coffer::kit
