// The program's menu commands: the items that create things, open the
// importers and the exporter, move between places and budget months, hide
// amounts, open the help window and the update page, each with its Ctrl
// shortcut. They act on the main window in front, whose navigator and
// budget scope each main window publishes to FocusedWindows; without a
// main window in front the items that need one are disabled.
//
// File ends with Quit. The Edit menu holds Undo, enabled while the app
// model has an undo offer and titled with it, and Cut, Copy, Paste and
// Select All for the widget with the keyboard focus: a text field, or a
// list that selects several rows (Select All alone).
#pragma once

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/navigation/destination.h"

class QMainWindow;
class QMenu;
class QMenuBar;

namespace coffer {

class AmountPrivacy;
class BudgetScope;
class CofferStore;
class Navigator;

// What a main window publishes for the commands.
struct FocusedWindow {
  Navigator* navigator = nullptr;
  BudgetScope* scope = nullptr;
};

// The main windows and what each publishes; the window in front is the
// active top-level window when it is one of them. A window that shows the
// shell publishes its navigator and budget scope without being added.
// A move of the focus or of the window in front is told once the event
// under way has ended: Qt reports a focus cleared by the destruction of the
// focused widget from inside that destruction, when the window around it
// cannot be looked through.
class FocusedWindows : public QObject {
  Q_OBJECT

 public:
  explicit FocusedWindows(QObject* parent = nullptr);

  // Kept until the window is destroyed or removed.
  void add(QWidget* window, FocusedWindow published);
  void remove(QWidget* window);
  // The objects of the main window in front, none when no main window is.
  std::optional<FocusedWindow> focused() const;

 signals:
  // The window in front or the focus may have changed; told after the
  // event in which it changed.
  void focusChanged();

 private:
  struct Entry {
    QPointer<QWidget> window;
    FocusedWindow published;
  };
  // One focusChanged for every move heard before it goes out.
  void announce();

  std::vector<Entry> windows_;
  bool announcing_ = false;
};

class CofferCommands : public QObject {
  Q_OBJECT

 public:
  enum class Item {
    checkForUpdates,
    howItWorks,
    newTransaction,
    newTransfer,
    scanReceipt,
    newAccount,
    newWindow,
    importStatement,
    importFromApp,
    exportData,
    search,
    previousMonth,
    nextMonth,
    hideAmounts,
    settings,
    quit,
    undo,
    cut,
    copy,
    paste,
    selectAll,
  };

  struct Actions {
    // Opens a window by identifier ("main", "howItWorks", "settings").
    std::function<void(const std::string&)> openWindow;
    // Opens an address in the user's browser.
    std::function<void(const QUrl&)> openURL;
    // Closes every window and ends the program.
    std::function<void()> quit;
  };

  CofferCommands(CofferStore& store, AmountPrivacy& privacy, FocusedWindows& windows,
                 Actions actions, QObject* parent = nullptr);

  // The menus "File", "Edit", "View", "Go" and "Help" with the commands' items, for
  // one window's menu bar; the actions are shared by every bar.
  void populate(QMenuBar& bar);
  // The same in a main window's own menu bar.
  void install(QMainWindow& window);

  QAction* action(Item item) const { return items_.at(item); }
  // The Go menu's item of a place; null for a place not in the menu.
  QAction* placeAction(Destination place) const;
  // The places of the Go menu in order.
  const std::vector<Destination>& places() const noexcept { return places_; }

  // The enabled command held over every window (a sheet, the settings, the
  // Ask window, none with the menus) whose shortcut is `key`; null if none.
  QAction* commandOverEveryWindow(QKeyCombination key) const;

  // Titles and enablement for the window in front and the settings now.
  void refresh();

 private:
  void follow(Navigator* navigator);
  void run(Item item);
  void runEdit(Item item);
  std::optional<FocusedWindow> front() const { return windows_.focused(); }
  QAction* makeItem(Item item, const QKeySequence& shortcut);

  CofferStore& store_;
  AmountPrivacy& privacy_;
  FocusedWindows& windows_;
  Actions actions_;
  std::map<Item, QAction*> items_;
  std::vector<Destination> places_;
  std::map<Destination, QAction*> placeItems_;
  std::vector<QPointer<QMenu>> menus_;
  QPointer<Navigator> followed_;
  std::vector<QMetaObject::Connection> followers_;
};

// "&" doubled, so a title shows it rather than taking it for a mnemonic.
QString menuTitle(const std::string& text);

}  // namespace coffer
