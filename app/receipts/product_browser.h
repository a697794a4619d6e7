// The sheet that finds a product by name: "Products", a search field, a
// "Create “…”" row when the typed name is no product's (case and
// diacritics ignored), and the catalogue in name order narrowed by the
// search, the caller's chosen product ticked in its place. It knows nothing
// of the ledger: a pick hands the product's id to `onPick`, the create row
// hands the trimmed name to `onCreate`, and the sheet closes after either;
// "Cancel" closes it alone. The catalogue is ordered and folded once
// (`ProductChoices`), so a keystroke only filters.
#pragma once

#include <QListView>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/receipts/product_choices.h"
#include "core/receipts/product.h"
#include "core/support/uuid.h"

class QLineEdit;

namespace coffer {

class CategoryPickRow;

namespace kit {
class KitLabel;
class PillButton;
class SheetHost;
class SheetStack;
}  // namespace kit

namespace product_rows {
class Model;
}

// The products as rows of the list look, over a list model keyed by
// product id; clicking a row, or Return, Enter or Space on it, picks it.
class ProductRows : public QListView {
  Q_OBJECT

 public:
  struct Row {
    Uuid id;
    QString name;
    bool isChosen = false;
    friend bool operator==(const Row&, const Row&) = default;
  };

  explicit ProductRows(std::function<void(const Uuid&)> pick, QWidget* parent = nullptr);

  void setRows(std::vector<Row> rows);
  const std::vector<Row>& rows() const;
  QAbstractItemModel* rowModel() const;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  product_rows::Model* model_;
  std::function<void(const Uuid&)> pick_;
};

class ProductBrowser : public QWidget {
  Q_OBJECT

 public:
  ProductBrowser(std::vector<Product> catalogue, std::optional<Uuid> selected,
                 std::function<void(const Uuid&)> onPick,
                 std::function<void(const std::string&)> onCreate, QWidget* parent = nullptr);

  const ProductChoices& choices() const noexcept { return choices_; }
  const std::optional<Uuid>& selected() const noexcept { return selected_; }
  std::string query() const;
  // The name the create row offers now; none while it is hidden.
  std::optional<std::string> newName() const;

  // A row press: hands the id on, then closes.
  void pick(const Uuid& id);
  // The create row: hands the new name on, then closes.
  void create();

  kit::SheetStack* stack() const noexcept { return stack_; }
  QLineEdit* searchField() const noexcept { return search_; }
  CategoryPickRow* createRow() const noexcept { return create_; }
  ProductRows* rows() const noexcept { return rows_; }
  kit::KitLabel* footer() const noexcept { return footer_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }

  static constexpr int kMinimumWidth = 380;
  static constexpr int kMinimumHeight = 480;

 private:
  void refresh();

  ProductChoices choices_;
  // The names as the rows show them, in catalogue order, made once.
  std::vector<QString> names_;
  std::optional<Uuid> selected_;
  std::function<void(const Uuid&)> onPick_;
  std::function<void(const std::string&)> onCreate_;
  bool answered_ = false;

  kit::SheetStack* stack_ = nullptr;
  QLineEdit* search_ = nullptr;
  CategoryPickRow* create_ = nullptr;
  ProductRows* rows_ = nullptr;
  kit::KitLabel* footer_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
};

// Shows `browser` in a sheet of the shared chrome over `over`'s window.
kit::SheetHost* presentProductBrowser(ProductBrowser* browser, QWidget* over);

}  // namespace coffer
