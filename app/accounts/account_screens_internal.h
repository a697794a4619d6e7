// What the account screens' files share: the padded rows of their forms and
// the row that is one action button.
#pragma once

#include <QAbstractButton>
#include <QString>
#include <string>
#include <string_view>
#include <utility>

#include "app/kit/design_tokens.h"
#include "app/kit/type_ramp.h"

namespace coffer {

namespace kit {
class KitLabel;
}  // namespace kit

namespace account_screens {

// A row holding one widget, padded like the other rows of a form.
QWidget* paddedRow(QWidget* inside, int vertical = 8);

// A form row with a title on the leading side and a field on the trailing
// side, so the title stays when the field holds text.
QWidget* titledRow(const QString& title, QWidget* field, int fieldWidth = 180);

// A wrapped line in the caption step and a colour token.
kit::KitLabel* captionLabel(const QString& text,
                            kit::ColorToken token = kit::ColorToken::inkSecondary);

class ActionRow;
// The form row an action row stands in: the row's tile is drawn over the
// row's own painting, so the action paints as a child above it.
QWidget* rowFor(ActionRow* action);

// Asks assistive technologies to read `label` now, as a refusal is read.
void announce(kit::KitLabel* label);

// A row that is one button: an optional symbol, then its text in a colour
// token (the problem colour for a destructive one). The whole row takes the
// pointer; Return, Enter and Space press it; keyboard focus shows as a wash
// behind it; disabled, it is drawn at 45 %, or as far as its text still
// reads at 3 to 1. Announced as one button named by its text.
class ActionRow : public QAbstractButton {
  Q_OBJECT

 public:
  ActionRow(const QString& text, std::string symbol, kit::ColorToken token,
            QWidget* parent = nullptr);

  const std::string& symbol() const noexcept { return symbol_; }
  void setSymbol(std::string symbol) {
    symbol_ = std::move(symbol);
    update();
  }
  kit::ColorToken token() const noexcept { return token_; }
  void setToken(kit::ColorToken token) {
    token_ = token;
    update();
  }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::string symbol_;
  kit::ColorToken token_;
};

}  // namespace account_screens
}  // namespace coffer
