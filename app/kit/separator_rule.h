// The one-point rule between the rows of a list, in `separator`: as wide as
// it is laid out, one point high.
#pragma once

#include <QWidget>

namespace coffer::kit {

class SeparatorRule final : public QWidget {
  Q_OBJECT

 public:
  explicit SeparatorRule(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace coffer::kit
