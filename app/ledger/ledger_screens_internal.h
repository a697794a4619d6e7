// What the ledger screens' files share: the kit's symbol mark and row
// button, a check row, a borderless text button and the inset of a form
// row.
#pragma once

#include <QKeyEvent>
#include <QWidget>
#include <string>

#include "app/kit/design_tokens.h"
#include "app/kit/pressable.h"
#include "app/kit/row_button.h"

namespace coffer::ledger_screens {

using kit::RowButton;
using kit::SymbolMark;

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

// Stored or outside text, shown as it is.
QString plain(const std::string& text);

}  // namespace coffer::ledger_screens
