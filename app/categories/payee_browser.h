// The sheet that picks one shop: "Shops", a search field, a row that makes a
// new shop of the searched name when no shop has it, and the store's payees
// in its order, narrowed by the search (letter case and diacritics ignored),
// the chosen one ticked and one payee left out. A pick, or a shop made, is
// handed to `onPick`, and the sheet closes; "Cancel" closes it alone. The
// folded names are built again only when the store's payees change, so a
// keystroke filters the list without folding every name.
#pragma once

#include <QFuture>
#include <QListView>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/categories/payee_names.h"
#include "core/support/uuid.h"

class QLineEdit;

namespace coffer {

class CofferStore;
class CategoryPickRow;

namespace kit {
class KitLabel;
class PillButton;
class SheetHost;
class SheetStack;
}  // namespace kit

namespace payee_rows {
class Model;
}

// The shops as rows of the list look, over a list model keyed by payee id
// (an update moves, removes and inserts rows; the current row stays while
// it is listed); clicking a row, or Return, Enter or Space on it, picks its
// payee. With a tick (the payee list's rows), a click on the tick at the
// leading edge, or Space, ticks the row instead, and the row can carry a
// note under its strong name.
class PayeeRows : public QListView {
  Q_OBJECT

 public:
  struct Row {
    Uuid id;
    QString name;
    bool isChosen = false;
    QString note;
    bool isTicked = false;
    friend bool operator==(const Row&, const Row&) = default;
  };

  explicit PayeeRows(std::function<void(const Uuid&)> pick, QWidget* parent = nullptr);

  void setRows(std::vector<Row> rows);
  const std::vector<Row>& rows() const;

  // Rows with a tick, taller, their names strong; `tick` is told the id.
  void setTicking(std::function<void(const Uuid&)> tick);
  bool isTicking() const noexcept { return static_cast<bool>(tick_); }
  int rowHeight() const noexcept;
  // Where a row's tick takes the pointer; empty without ticking.
  QRect tickRect(const QModelIndex& index) const;
  // As tall as every row, so a page scrolls rather than the list.
  void setFitsRows(bool fits);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  payee_rows::Model* model_;
  std::function<void(const Uuid&)> pick_;
  std::function<void(const Uuid&)> tick_;
  bool fitsRows_ = false;
};

class PayeeBrowser : public QWidget {
  Q_OBJECT

 public:
  PayeeBrowser(CofferStore& store, std::optional<Uuid> selected, std::optional<Uuid> excluding,
               std::function<void(const Uuid&)> onPick, QWidget* parent = nullptr);

  // The search text with spaces and tabs trimmed, which narrows the list.
  std::string filterText() const;
  // The search text trimmed of white space and line breaks: the new name.
  std::string newName() const;
  // A new shop is offered: a name, and no payee (the left-out one included)
  // already of that name.
  bool offersNewShop() const;

  // A row press: hands the id on and closes.
  void pick(const Uuid& id);
  // The create row: the store finds or makes the payee; its id is handed on
  // and the sheet closes. Without an id the sheet stays as it is.
  QFuture<void> makeShop();
  bool isMaking() const noexcept { return making_; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  QLineEdit* searchField() const noexcept { return search_; }
  CategoryPickRow* newShopRow() const noexcept { return newShop_; }
  PayeeRows* rows() const noexcept { return rows_; }
  kit::KitLabel* footer() const noexcept { return footer_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }

  static constexpr int kMinimumWidth = 380;
  static constexpr int kMinimumHeight = 480;

 private:
  void refresh();

  CofferStore& store_;
  std::optional<Uuid> selected_;
  std::optional<Uuid> excluding_;
  std::function<void(const Uuid&)> onPick_;
  PayeeNames names_;
  bool making_ = false;
  bool picked_ = false;

  kit::SheetStack* stack_ = nullptr;
  QLineEdit* search_ = nullptr;
  CategoryPickRow* newShop_ = nullptr;
  PayeeRows* rows_ = nullptr;
  kit::KitLabel* footer_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
};

// Shows `browser` in a sheet of the shared chrome over `over`'s window.
kit::SheetHost* presentPayeeBrowser(PayeeBrowser* browser, QWidget* over);

}  // namespace coffer
