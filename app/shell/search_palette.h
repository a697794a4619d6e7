// The floating search box of the main window: a panel 640 points wide, 88
// below the top, over a dimmed backdrop that covers the whole window. The
// field is the navigator's `searchText`; the results below it come from the
// search screens through a builder (none registered: the area stays empty).
// The palette searches nothing itself.
//
// The shell makes one palette for the life of its window, laid over the
// whole of its parent, and shows it while the navigator's `isSearching` is
// true. A click on the backdrop or Escape in the field closes it and empties
// the text; a change of place ends searching and leaves the text. Shown, the
// field takes the focus, and Tab stays inside the panel.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

class QLineEdit;

namespace coffer {

class CofferStore;
class Navigator;

namespace kit {
class KitLabel;
}

// The results under the field, built once by the search screens.
class SearchResultsPane : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;

  // The field's text: once when the palette takes the pane, then at every
  // change.
  virtual void showResultsFor(const std::string& text) = 0;
};

// What the results are built with; the store may be null where a window (or
// a test) has none.
struct SearchResultsObjects {
  CofferStore* store = nullptr;
  Navigator* navigator = nullptr;
  // Replaces the palette's text, as when a suggestion is taken.
  std::function<void(std::string)> retype;
};

using SearchResultsBuilder = std::function<SearchResultsPane*(const SearchResultsObjects&)>;

// The dimmed window behind the panel; a click on it closes the palette.
// Hidden from assistive technologies.
class SearchBackdrop : public QWidget {
  Q_OBJECT

 public:
  explicit SearchBackdrop(QWidget* parent);
  // The panel's rectangle, whose shadow the backdrop draws.
  void setPanelRect(const QRect& rect);

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QRect panel_;
  bool pressed_ = false;
};

// The panel: the field row, a divider and the results, on the surface in a
// rounded rectangle outlined by a hairline. One accessible element, a modal
// dialog named "Search".
class SearchPanel : public QWidget {
  Q_OBJECT

 public:
  explicit SearchPanel(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class SearchPalette : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPanelWidth = 640;
  static constexpr int kPanelTop = 88;
  static constexpr int kFieldRowHeight = 56;
  static constexpr int kResultsHeight = 440;
  static constexpr double kCornerRadius = 16;
  static constexpr double kBackdropOpacity = 0.4;

  // `navigator` outlives the palette; `results` may be empty.
  SearchPalette(Navigator& navigator, CofferStore* store, const SearchResultsBuilder& results = {},
                QWidget* parent = nullptr);

  // Ends searching (told only when it was on), then empties the text. The
  // shell hides the palette as searching ends.
  void close();

  QLineEdit* field() const noexcept { return field_; }
  SearchBackdrop* backdrop() const noexcept { return backdrop_; }
  SearchPanel* panel() const noexcept { return panel_; }
  kit::KitLabel* escapeHint() const noexcept { return hint_; }
  // The results area, and the pane in it; null when no builder gave one.
  QWidget* resultsArea() const noexcept { return resultsArea_; }
  SearchResultsPane* results() const noexcept { return results_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void followText();
  void focusField();
  void layOut();

  Navigator& navigator_;
  QPointer<QWidget> over_;
  SearchBackdrop* backdrop_;
  SearchPanel* panel_;
  QLineEdit* field_;
  kit::KitLabel* hint_;
  QWidget* resultsArea_;
  SearchResultsPane* results_ = nullptr;
  // What had the focus before the palette took it, given it back on hiding.
  QPointer<QWidget> focusBefore_;
};

}  // namespace coffer
