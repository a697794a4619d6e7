// A row that shows and hides what follows it: its title in `bodyStrong`
// after a chevron that points right while closed and down while open. One
// checkable row button (checked is open), announced as a button that says
// whether it is expanded.
#pragma once

#include <QString>

#include "app/kit/row_button.h"

namespace coffer::kit {

class KitLabel;

class DisclosureRow : public RowButton {
  Q_OBJECT

 public:
  explicit DisclosureRow(const QString& title, QWidget* parent = nullptr);

  bool isOpen() const { return isChecked(); }
  void setOpen(bool open) { setChecked(open); }
  KitLabel* titleLabel() const noexcept { return title_; }
  // The symbol the chevron shows now.
  const char* chevronSymbol() const noexcept;

  static constexpr int kChevronSide = 12;

 private:
  SymbolMark* closed_;
  SymbolMark* open_;
  KitLabel* title_;
};

}  // namespace coffer::kit
