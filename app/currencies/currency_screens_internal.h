// What the currency screens' files share: a symbol drawn in a colour token
// of the look it stands in, and the row that acts as one button.
#pragma once

#include <QKeyEvent>
#include <QWidget>
#include <string>
#include <utility>

#include "app/kit/design_tokens.h"
#include "app/kit/pressable.h"

namespace coffer::currency_screens {

// A symbol of the catalogue at a fixed side, tinted at each paint; seen by
// assistive technologies only when given an accessible name.
class SymbolMark : public QWidget {
  Q_OBJECT

 public:
  SymbolMark(std::string symbol, int side, kit::ColorToken token, QWidget* parent = nullptr);

  const std::string& symbol() const noexcept { return symbol_; }
  kit::ColorToken token() const noexcept { return token_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string symbol_;
  kit::ColorToken token_;
};

// A row that is one button: the whole rectangle takes the pointer, Return
// and Enter press it like Space, keyboard focus shows as a wash behind the
// row and, disabled, it is drawn at 45 %. Announced as one button.
class RowButton : public kit::PressableArea {
  Q_OBJECT

 public:
  static constexpr double kDisabledOpacity = 0.45;

  explicit RowButton(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// The interface text of an English key, as a QString.
QString uiText(const char* key);

}  // namespace coffer::currency_screens
