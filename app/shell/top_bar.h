// The content of the main window's toolbar: on the leading side the brand
// button (to the overview) and the space switcher; in the centre the place
// tabs with the library menu beside them or, in a narrow window, one pop-up
// menu of places; on the trailing side search, new (a click starts an
// expense, its menu offers a transfer, a receipt and an account) and the
// assistant (Ctrl+J). Everything it shows is read from the navigator as it
// changes; every action goes through the navigator.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <vector>

#include "app/kit/popup_menu.h"
#include "core/navigation/destination.h"

namespace coffer {

class CofferStore;
class Navigator;
class PlaceTabs;

namespace kit {
class MenuFieldLabel;
}  // namespace kit

// The product's mark and name; a click leads to the overview.
class BrandButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit BrandButton(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int kMarkSide = 18;
  static constexpr int kSpacing = 8;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A toolbar action: its symbol tinted in ink on a capsule that shows on
// hover and press; with a menu, a chevron marks the part that opens it.
class TopBarButton : public QToolButton {
  Q_OBJECT

 public:
  TopBarButton(const QString& text, std::string symbol, QWidget* parent = nullptr);

  const std::string& symbol() const noexcept { return symbol_; }
  void setShowsText(bool shows);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string symbol_;
  bool showsText_ = false;
};

// A menu button whose field shows a text; announced by its accessible name
// with the text as its value.
class TopBarMenu : public kit::PopUpMenuButton {
  Q_OBJECT

 public:
  explicit TopBarMenu(Entries entries, QWidget* parent = nullptr);

  QString shownText() const;
  void setShownText(const QString& text);
  kit::MenuFieldLabel* field() const;
};

class TopBar : public QWidget {
  Q_OBJECT

 public:
  // `spaceSwitcher` (may be null) becomes a child of the bar. `store` and
  // `navigator` outlive it.
  TopBar(CofferStore& store, Navigator& navigator, QWidget* spaceSwitcher = nullptr,
         QWidget* parent = nullptr);

  bool isNarrow() const noexcept { return narrow_; }
  void setNarrow(bool narrow);

  // The library menu's label on `current`: its title on a library place,
  // "Library" elsewhere, in the interface language.
  static QString libraryTitle(Destination current);
  // The narrow place menu: a choice per main place (the current one
  // chosen), a separator, a command per library place.
  std::vector<kit::MenuEntry> placeMenuEntries() const;
  // The library menu: a command per library place.
  std::vector<kit::MenuEntry> libraryMenuEntries() const;

  BrandButton* brandButton() const noexcept { return brand_; }
  QWidget* spaceSwitcher() const noexcept { return switcher_; }
  PlaceTabs* placeTabs() const noexcept { return tabs_; }
  TopBarMenu* libraryMenu() const noexcept { return library_; }
  TopBarMenu* placeMenu() const noexcept { return placeMenu_; }
  TopBarButton* searchButton() const noexcept { return search_; }
  TopBarButton* newButton() const noexcept { return new_; }
  TopBarButton* askButton() const noexcept { return ask_; }
  // The three parts as laid out: leading, centre, trailing.
  QWidget* leading() const noexcept { return leading_; }
  QWidget* centre() const;
  QWidget* trailing() const noexcept { return trailing_; }
  // Where the two pop-up menus show (the program's own loop unless told).
  void setMenuPresenter(kit::MenuPresenter& presenter);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int kPadding = 8;
  static constexpr int kSpacing = 8;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void follow();
  void refreshTexts();
  void refreshIcons();
  void layOut();

  CofferStore& store_;
  Navigator& navigator_;
  bool narrow_ = false;
  QWidget* leading_;
  BrandButton* brand_;
  QPointer<QWidget> switcher_;
  QWidget* wideCentre_;
  PlaceTabs* tabs_;
  TopBarMenu* library_;
  TopBarMenu* placeMenu_;
  QWidget* trailing_;
  TopBarButton* search_;
  TopBarButton* new_;
  TopBarButton* ask_;
};

// The toolbar of the main window, which carries the top bar: the window's
// ground behind it, nothing of its own to move, hide or float.
class ShellToolBar : public QToolBar {
  Q_OBJECT

 public:
  // `content` (the top bar) becomes the toolbar's one item.
  explicit ShellToolBar(QWidget* content, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace coffer
