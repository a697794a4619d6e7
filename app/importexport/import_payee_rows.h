// The rows of "Payees in this file": a list view over a model keyed by the
// payee text, each row painted by one delegate: the text with how many
// statement rows carry it, the field of what it is saved as, and why a
// match was proposed. A press on a row, or Return, Enter or Space on the
// current one, opens its menu of choices. Grown to its rows, it scrolls with
// the form it stands in.
#pragma once

#include <QListView>
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace coffer {

namespace kit {
class MenuPresenter;
}

namespace import_payee_rows {
class Model;
}

class ImportPayeeRows : public QListView {
  Q_OBJECT

 public:
  struct Row {
    std::string key;  // the payee text
    QString text;
    QString count;
    // What the text is saved as now, and the names of the choices.
    QString chosenName;
    std::vector<QString> optionNames;
    int chosen = -1;  // among the choices; -1 for none of them
    QString reason;   // empty without a match
    friend bool operator==(const Row&, const Row&) = default;
  };

  // Called with a row's key and the index of the choice picked.
  using Pick = std::function<void(const std::string& key, std::size_t option)>;
  explicit ImportPayeeRows(Pick pick, QWidget* parent = nullptr);

  void setRows(std::vector<Row> rows);
  const std::vector<Row>& rows() const;
  import_payee_rows::Model* rowModel() const noexcept { return model_; }
  // The row of `key`; -1 when it is not listed.
  int rowOf(const std::string& key) const;
  // Where the field of row `row` lies, in the viewport.
  QRect fieldRect(int row) const;
  // Opens with the chosen option (else the first) highlighted.
  void openMenu(int row);
  // The menus open through `presenter` (not owned; it outlives the list).
  void setPresenter(kit::MenuPresenter& presenter) noexcept { presenter_ = &presenter; }

  static int heightOf(const Row& row, int width);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitHeight();

  import_payee_rows::Model* model_;
  Pick pick_;
  kit::MenuPresenter* presenter_;
};

}  // namespace coffer
