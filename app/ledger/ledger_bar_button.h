// The glass pill of the selection bar's items: its title alone or, when the
// bar is short of room, its symbol alone (the title then stays its
// accessible name and becomes its tooltip). A destructive item draws its
// label in the problem colour. Ringed in the accent while it has the focus.
#pragma once

#include <string>

#include "app/kit/glass.h"

namespace coffer {

class LedgerBarButton : public kit::PillButton {
  Q_OBJECT

 public:
  LedgerBarButton(std::string symbol, const QString& title, QWidget* parent = nullptr);

  const std::string& symbol() const noexcept { return symbol_; }
  bool isIconOnly() const noexcept { return iconOnly_; }
  void setIconOnly(bool iconOnly);
  bool isDestructive() const noexcept { return destructive_; }
  void setDestructive(bool destructive);
  // The label's colour now.
  QColor inkColor() const;

  // The width of each face.
  int titleWidth() const;
  int iconWidth() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  static constexpr int kSymbolSide = 14;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::string symbol_;
  bool iconOnly_ = false;
  bool destructive_ = false;
};

}  // namespace coffer
