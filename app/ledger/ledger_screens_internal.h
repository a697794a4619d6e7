// What the ledger screens' files share: a symbol drawn in a colour token of
// the look it stands in, the row that acts as one button, and the text of
// an interface key.
#pragma once

#include <QKeyEvent>
#include <QWidget>
#include <string>

#include "app/kit/design_tokens.h"
#include "app/kit/pressable.h"

namespace coffer::ledger_screens {

// A symbol of the catalogue at a fixed side, tinted at each paint; unseen
// by assistive technologies and by the pointer.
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
// and Enter press it like Space, keyboard focus shows as a wash. Announced
// as one button, with its accessible name; a checkable row as selected
// while checked.
class RowButton : public kit::PressableArea {
  Q_OBJECT

 public:
  explicit RowButton(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

// A check row: the title in the primary ink, room, and while ticked a
// "checkmark" in the accent; checkable, so a ticked row is announced as
// selected. The title is shown as given.
class CheckRow : public RowButton {
  Q_OBJECT

 public:
  explicit CheckRow(const QString& title, QWidget* parent = nullptr);

  QString title() const;
  bool isTicked() const noexcept { return isChecked(); }
  void setTicked(bool ticked);

 private:
  QWidget* mark_;
};

// A borderless button: its text alone, in the accent.
class TextButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TextButton(const QString& text, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// `content` in a row of its own, inset as the rows of a form are.
QWidget* padded(QWidget* content, int vertical = 8);

QString uiText(const char* key);
// Stored or outside text, shown as it is.
QString plain(const std::string& text);

}  // namespace coffer::ledger_screens
