// A button that opens a menu built afresh at every opening from a list of
// entries: choices with a check mark, commands with a symbol, section
// headers and separators (Space picks the highlighted item, as Return
// does). Entries carry their actions; picking the n-th
// selectable item runs exactly the n-th action (headers and separators take
// no place among them). With a chosen entry the menu opens with that item
// over the button's top-left corner; without one it hangs 4 points below the
// button's bottom-left corner. Titles are plain text.
//
// Showing the menu is behind `MenuPresenter`, which returns once the menu
// has closed; the program's presenter runs the menu's own event loop.
#pragma once

#include <QAbstractButton>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class QAction;
class QMenu;

namespace coffer::kit {

struct MenuChoice {
  QString title;
  bool isChosen = false;
  std::function<void()> action;
};
struct MenuCommand {
  QString title;
  std::string symbol;  // a symbol name; an unknown one shows no picture
  std::function<void()> action;
};
struct MenuHeader {
  QString title;
};
struct MenuSeparator {};

using MenuEntry = std::variant<MenuChoice, MenuCommand, MenuHeader, MenuSeparator>;

// Where a menu opens: `positioning` (may be null) is the item placed at
// `at`, in global coordinates; without one the menu's top-left corner is at
// `at`. `startsOnItem`: the menu opens with an item highlighted (the
// positioning one, else the first selectable one), so the arrow keys go on
// from it. Menus that drop from a button or a field start on an item however
// they were opened; a context menu starts on one when a key opened it.
struct MenuPlacement {
  QPoint at;
  QAction* positioning = nullptr;
  bool startsOnItem = false;
};

class MenuPresenter {
 public:
  virtual ~MenuPresenter() = default;
  // Shows `menu` and returns when it has closed; a picked item's action has
  // been triggered by then.
  virtual void present(QMenu& menu, const MenuPlacement& placement) = 0;
};

// Where a menu dropped from `anchor` opens, in global coordinates: its
// top-left corner just below the anchor, or its bottom just above the
// anchor where below it would run past the bottom of the anchor's window
// and above it does not run past the top.
QPoint dropPoint(const QWidget& anchor, const QMenu& menu, int gap);

// The program's presenter: the menu's own modal loop, starting on an item
// when the placement says so and none is highlighted yet.
class ExecMenuPresenter final : public MenuPresenter {
 public:
  void present(QMenu& menu, const MenuPlacement& placement) override;
};
MenuPresenter& execMenuPresenter();

// A menu's title text made safe for an item: ampersands shown as they are,
// tabs (which would start a shortcut column) as spaces.
QString menuItemText(const QString& title);

// The menu of a list of entries, with each selectable item's action wired to
// its entry's action, and the item that positions it (the first chosen one,
// or none).
struct BuiltMenu {
  std::unique_ptr<QMenu> menu;
  QAction* positioning = nullptr;
  // The selectable items in order, each at the index of its action.
  std::vector<QAction*> selectable;
};
BuiltMenu buildMenu(const std::vector<MenuEntry>& entries);
// Highlights the item a menu starts on: the positioning one, else the first
// selectable one.
void highlightStartingItem(const BuiltMenu& built);
void highlightStartingItem(QMenu& menu, QAction* positioning);

// The button. Its label is any widget, laid over the whole button and left
// to take no pointer input of its own; callers give it an accessible name.
// A click, Space, Enter or Down opens the menu with the chosen item (else
// the first selectable one) highlighted, so the arrow keys go on from it and
// Space or Return keeps it.
class PopUpMenuButton : public QAbstractButton {
  Q_OBJECT

 public:
  using Entries = std::function<std::vector<MenuEntry>()>;

  // `presenter` (not owned) must outlive the button.
  PopUpMenuButton(Entries entries, QWidget* label, QWidget* parent = nullptr,
                  MenuPresenter& presenter = execMenuPresenter());

  QWidget* labelWidget() const noexcept { return label_; }
  void setEntries(Entries entries) { entries_ = std::move(entries); }
  void setPresenter(MenuPresenter& presenter) noexcept { presenter_ = &presenter; }
  // Where the menu of these entries would open.
  MenuPlacement placement(const BuiltMenu& built) const;
  // Asks for the entries and shows their menu; does nothing while the button
  // is not on screen.
  void openMenu();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int kDropGap = 4;

 signals:
  void menuClosed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Entries entries_;
  QWidget* label_;
  MenuPresenter* presenter_;
};

}  // namespace coffer::kit
