// The rows of the category pickers. `CategoryPickRow` is one choosable row:
// an optional category circle, the title in `body` and `ink`, room, and a
// check mark in the accent while chosen, on the row tile of lists.
// `CategoryTreeRows` shows a category tree as such rows: one per main
// category, its subcategories under it in a branch that folds. While the
// tree is searched every branch is unfolded; otherwise a branch is unfolded
// when `open` holds its main category's id, and folding or unfolding it
// writes `open`. Clicking a row (or Return, Enter or Space on it) calls
// `pick` with its id; the chevron before a main category folds its branch,
// as do Left and Right. The rows shown are one flat list model keyed by
// category id, with each row's depth and folding: unfolding a branch
// inserts its rows, a search removes and inserts rows, so the current row
// stays. One delegate paints them in a list view, so a tree of thousands of
// categories opens and filters at once.
#pragma once

#include <QLineEdit>
#include <QListView>
#include <QPersistentModelIndex>
#include <QString>
#include <QVBoxLayout>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/kit/choice_menu.h"
#include "app/kit/pressable.h"
#include "core/categories/category.h"

namespace coffer {

namespace kit {
struct KitAppearance;
}

// The measures and painting shared by the row widget and the tree's rows.
struct CategoryPickRowLook {
  static constexpr int kHeight = 44;
  static constexpr int kSpacing = 12;
  // From the tile's edge to the content, either side.
  static constexpr int kPadding = 12;
  static constexpr int kCheckSide = 14;
  // A row with a note under its title (the list screens' rows).
  static constexpr int kTallHeight = 56;
  static constexpr int kDotSide = 12;
  static constexpr int kTickSide = 22;
  // The tick's hit area at the row's leading edge.
  static constexpr int kTickColumn = 44;

  struct Content {
    QString title;
    std::string symbol;                      // empty with a colour: a dot
    std::optional<std::int64_t> colorIndex;  // none: no circle
    bool isChosen = false;
    // A command row: the symbol alone in the accent, the title in the accent.
    bool isCommand = false;
    // The title in `bodyStrong` rather than `body`.
    bool strongTitle = false;
    // A second line under the title, in `caption` and the secondary ink.
    QString note;
    // Trailing text, in `caption` and the tertiary ink.
    QString trailing;
    // A figure at the trailing edge, in `body` and the ink.
    QString figure;
    // A tick before everything: a ring, or the filled check while ticked.
    std::optional<bool> tick;
  };
  // Paints `content` into `rowRect` (tile included), the content starting
  // `indent` points further in; `focused` lays the focus wash on the tile.
  static void paint(QPainter& painter, const QRect& rowRect, const Content& content, int indent,
                    bool focused, const kit::KitAppearance& appearance);
};

class CategoryPickRow : public kit::PressableArea {
  Q_OBJECT

 public:
  // `title` is shown as written. The circle is drawn only when both
  // `symbol` and `colorIndex` are given.
  CategoryPickRow(QString title, std::optional<std::string> symbol,
                  std::optional<std::int64_t> colorIndex, bool isChosen,
                  std::function<void()> action, QWidget* parent = nullptr);

  // A command that reads like a row: the symbol and the title in the accent.
  static CategoryPickRow* command(const QString& title, std::string symbol,
                                  std::function<void()> action, QWidget* parent = nullptr);

  const CategoryPickRowLook::Content& content() const noexcept { return content_; }
  bool isChosen() const noexcept { return content_.isChosen; }
  void setChosen(bool chosen);
  // Shows and announces another title.
  void setTitle(QString title);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CategoryPickRowLook::Content content_;
};

// A row of CategoryTreeRows as shown, worked out without a widget.
struct CategoryTreeLine {
  Uuid id;
  QString title;
  std::string symbol;
  std::optional<std::int64_t> colorIndex;
  int depth = 0;  // 0 for a main category, 1 for a subcategory
  bool isChosen = false;
  bool hasChildren = false;
  bool isUnfolded = false;
  // The subcategories the branch lists, on its main category's line.
  int childCount = 0;
  // Filled by the rows' decoration, if any.
  QString note;
  QString figure;
  friend bool operator==(const CategoryTreeLine&, const CategoryTreeLine&) = default;
};

// The rows of `tree` top to bottom: each main category, then its
// subcategories when its branch is unfolded (every branch while searching,
// else those `open` holds).
// `note` (may be empty) gives each line's note from its category.
std::vector<CategoryTreeLine> categoryTreeLines(
    const CategoryTree& tree, bool isSearching, const std::set<Uuid>& open,
    const std::function<bool(const Uuid&)>& isChosen,
    const std::function<QString(const Category&)>& note = nullptr);

namespace category_rows {
class LineModel;
class LineDelegate;
}  // namespace category_rows

class CategoryTreeRows : public QListView {
  Q_OBJECT

 public:
  CategoryTreeRows(CategoryTree tree, bool isSearching, kit::Binding<std::set<Uuid>> open,
                   std::function<bool(const Uuid&)> isChosen, std::function<void(const Uuid&)> pick,
                   QWidget* parent = nullptr);
  ~CategoryTreeRows() override;

  const CategoryTree& tree() const noexcept { return tree_; }
  bool isSearching() const noexcept { return searching_; }
  // Shows another tree (the same one filtered) and unfolds its branches.
  void setTree(CategoryTree tree, bool isSearching);
  // Reads `isChosen` again for every row.
  void refreshChosen();

  // The list screens' look: each row taller, its title strong, the note
  // `note` gives (when not empty) under it and a branch's count of
  // subcategories on its trailing side (announced after `countLabel`).
  void setListLook(std::function<QString(const Category&)> note, QString countLabel);
  bool hasListLook() const noexcept { return listLook_; }
  int rowHeight() const noexcept;
  // A figure at each row's trailing edge (empty: none), asked again whenever
  // the rows are shown; `refreshFigures` asks again now.
  void setFigures(std::function<QString(const Uuid&)> figure);
  void refreshFigures();
  // As tall as every row, so a page scrolls rather than the list.
  void setFitsRows(bool fits);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // The rows as shown, top to bottom (a folded branch's children left out).
  using ShownRow = CategoryTreeLine;
  const std::vector<ShownRow>& shownRows() const;
  // The row of a category; invalid when it is not shown.
  QModelIndex indexOf(const Uuid& id) const;
  // The user's folding of a branch, as the chevron does it.
  void setUnfoldedByUser(const Uuid& mainID, bool unfolded);
  // Where the chevron of a branch's row is drawn; empty for other rows.
  QRect chevronRect(const QModelIndex& index) const;
  // The row under a press, dimmed while held; invalid otherwise.
  QModelIndex pressedIndex() const;

  // What assistive technologies and tests find on each category row.
  static constexpr const char* kAccessibleIdentifier = "CategoryChoice";
  static constexpr int kIdentifierRole = Qt::UserRole + 811;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void showLines();
  void syncSelection();
  const CategoryTreeLine* lineAt(const QModelIndex& index) const;
  bool isBranch(const QModelIndex& index) const;

  CategoryTree tree_;
  category_rows::LineModel* model_;
  category_rows::LineDelegate* delegate_;
  bool searching_;
  kit::Binding<std::set<Uuid>> open_;
  std::function<bool(const Uuid&)> isChosen_;
  std::function<void(const Uuid&)> pick_;
  QPersistentModelIndex pressed_;
  bool chevronPress_ = false;
  bool listLook_ = false;
  bool fitsRows_ = false;
  std::function<QString(const Category&)> note_;
  std::function<QString(const Uuid&)> figure_;
  QString countLabel_;
};

// The search field of a browser sheet, added to `column` in a row inset as a
// form's rows are; `placeholder` is also its accessible name.
QLineEdit* addBrowserSearch(QVBoxLayout& column, const QString& placeholder);

}  // namespace coffer
