// The shared expenses in one pressable card, under the accounts: what
// people owe and what is owed them, per currency; pressing it opens the
// shared-expenses place. Shows nothing while there are no people.
#pragma once

#include <QWidget>
#include <vector>

namespace coffer {

class CofferStore;
class Navigator;

namespace kit {
class KitLabel;
class RowButton;
}  // namespace kit

class PeopleNetRow : public QWidget {
  Q_OBJECT

 public:
  // `store` and `navigator` outlive the row.
  PeopleNetRow(CofferStore& store, Navigator& navigator, QWidget* parent = nullptr);

  // Null while there are no people.
  kit::RowButton* button() const noexcept { return button_; }
  const std::vector<kit::KitLabel*>& lines() const noexcept { return lines_; }
  void refresh();

 private:
  CofferStore& store_;
  Navigator& navigator_;
  kit::RowButton* button_ = nullptr;
  std::vector<kit::KitLabel*> lines_;
};

}  // namespace coffer
