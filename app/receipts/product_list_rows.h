// The rows of the product screens' lists: a list view over a list model
// keyed by row, each row a name with a caption under it and a
// figure or a "forget" button at its end, painted by one delegate. A press,
// or Return, Enter or Space, opens a row; the trailing button, or Delete,
// forgets a row that can be forgotten. Grown to its rows, it scrolls with
// the form it stands in; otherwise it scrolls itself.
#pragma once

#include <QListView>
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace coffer {

namespace product_list_rows {
class Model;
}

class ProductListRows : public QListView {
  Q_OBJECT

 public:
  struct Row {
    std::string key;
    QString title;
    QString caption;
    // Drawn in the figure step at the row's end.
    QString figure;
    bool figureMuted = false;
    // A trailing "forget" button (44 points wide).
    bool forgettable = false;
    friend bool operator==(const Row&, const Row&) = default;
  };

  static constexpr int kRowHeight = 56;
  static constexpr int kForgetWidth = 44;

  using Action = std::function<void(const std::string& key)>;
  ProductListRows(Action open, Action forget, bool growsWithRows, QWidget* parent = nullptr);

  void setRows(std::vector<Row> rows);
  const std::vector<Row>& rows() const;
  product_list_rows::Model* rowModel() const noexcept { return model_; }
  // The row of `key`; -1 when it is not listed.
  int rowOf(const std::string& key) const;
  // Where a press lands the forget button of row `row`.
  QRect forgetRect(int row) const;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void fitHeight();

  product_list_rows::Model* model_;
  Action open_;
  Action forget_;
  bool grows_;
};

}  // namespace coffer
