// The Ask window's bar pieces: the title at the bar's centre (the assistant
// mark, 24 × 24 in the accent, then "Ask Tallyfern" in `title3`, 8 apart,
// read as one heading, the mark not read), and the "New conversation"
// button with its symbol before its label.
#pragma once

#include <QPointer>
#include <QString>
#include <string>

#include "app/kit/glass.h"
#include "app/kit/kit_label.h"

namespace coffer {

class AssistantTitle : public kit::KitLabel {
  Q_OBJECT

 public:
  static constexpr int kMarkSide = 24;
  static constexpr int kMarkGap = 8;
  static constexpr int kClearance = 8;

  explicit AssistantTitle(const QString& text, QWidget* parent = nullptr);

  // Keeps the title centred in `bar` (which it becomes a child of), moved
  // aside (and at last cut) rather than over the items at the bar's sides.
  void centreIn(QWidget* bar);
  QRect markRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();

  QPointer<QWidget> bar_;
};

// A pill button whose catalogue symbol (16 × 16, in the label's colour)
// stands 6 points before its label.
class SymbolPillButton : public kit::PillButton {
  Q_OBJECT

 public:
  static constexpr int kSymbolSide = 16;
  static constexpr int kSymbolGap = 6;

  SymbolPillButton(const QString& text, std::string symbol, Kind kind, QWidget* parent = nullptr);

  const std::string& symbol() const noexcept { return symbol_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string symbol_;
};

}  // namespace coffer
