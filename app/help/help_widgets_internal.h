// What the help screens share: the symbol beside a title, drawn in the tint
// of the look in force.
#pragma once

#include <QString>
#include <QWidget>
#include <string_view>

namespace coffer::help {

// A symbol in the accent colour, square, resolved at each paint.
class HelpSymbol : public QWidget {
 public:
  HelpSymbol(std::string_view symbol, int side, QWidget* parent = nullptr);

  std::string_view symbol() const noexcept { return symbol_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string_view symbol_;
};

// The keyboard focus ring around a row or a button, drawn over its content.
void paintHelpFocusRing(QPainter& painter, const QRectF& around, double radius,
                        const QWidget* widget);

}  // namespace coffer::help
