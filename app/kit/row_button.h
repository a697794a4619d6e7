// The pieces of rows that act: a catalogue symbol tinted in a colour token,
// the same symbol as a button of its own, and a row that is one button.
#pragma once

#include <QKeyEvent>
#include <QWidget>
#include <string>

#include "app/kit/design_tokens.h"
#include "app/kit/pressable.h"

namespace coffer::kit {

// A symbol of the catalogue at a fixed side, tinted at each paint in the
// look it stands in; it takes no pointer events.
class SymbolMark : public QWidget {
  Q_OBJECT

 public:
  SymbolMark(std::string symbol, int side, ColorToken token, QWidget* parent = nullptr);

  const std::string& symbol() const noexcept { return symbol_; }
  ColorToken token() const noexcept { return token_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string symbol_;
  ColorToken token_;
};

// A catalogue symbol that is a button (a row's remove, a header's add):
// tinted in a colour token at each paint, centred in a square of `hitSide`
// that takes the pointer, dimmed while pressed and drawn at 45 % disabled
// (as every pressable area), ringed in the accent while it has the focus;
// Return and Enter press it like Space. Named by its accessible name, which
// is also its tooltip.
class SymbolButton : public PressableArea {
  Q_OBJECT

 public:
  SymbolButton(std::string symbol, int side, ColorToken token, const QString& name, int hitSide,
               QWidget* parent = nullptr);

  const std::string& symbol() const noexcept { return symbol_; }
  ColorToken token() const noexcept { return token_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  std::vector<FadedLabel> shownLabels() const override { return {}; }

 private:
  std::string symbol_;
  int side_;
  ColorToken token_;
  int hitSide_;
};

// A row that is one button: the whole rectangle takes the pointer, Return
// and Enter press it like Space, keyboard focus shows as a wash behind the
// row and, disabled, it is drawn at 45 % (as every pressable area).
// Announced as one button with its accessible name, its parts not read on
// their own; a checkable row as selected while checked.
class RowButton : public PressableArea {
  Q_OBJECT

 public:
  explicit RowButton(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace coffer::kit
