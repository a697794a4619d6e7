/*
 * Builds one shared set of QAction objects and puts them into the menu bars it is given, with
 * titles, enablement and effects following the window in front. Focus moves reach FocusedWindows,
 * which gathers them into one queued focusChanged; that signal, an undo offer change, sheet
 * changes in the followed navigator and the opening of a menu all lead to refresh(). Triggering a
 * command item goes through run(), which looks the front window up again instead of relying on the
 * last refresh. The command table ties an item to its title key and the condition under which it
 * is enabled, and both refresh() and run() read it.
 */
#include "app/shell/menu_commands.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

#include "app/accounts/account_draft.h"
#include "app/kit/interface_text.h"
#include "app/model/budget_scope.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/shell/shell.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "services/settings/amount_privacy.h"

namespace coffer {

namespace {

using Item = CofferCommands::Item;

// The condition that enables an item. freeWindow needs a front window with a navigator that
// presents no sheet, anyWindow accepts one with a sheet open, and scope needs a budget scope.
// undoOffer depends on the store, and focusedEdit on the widget with the keyboard focus.
enum class CommandRule { always, freeWindow, anyWindow, scope, undoOffer, focusedEdit };

struct CommandEntry {
  Item item;
  // Lookup key for the translation, not the text shown. refresh() translates it again each time,
  // so a language change shows up at the next refresh.
  const char* titleKey;
  CommandRule rule;
};

// Entries must stand in the order of the Item enum, one per item, because commandEntry() indexes
// by the enum value. A new item goes to the same position in both; otherwise run() would check it
// against another item's rule.
constexpr CommandEntry kCommands[] = {
    {Item::checkForUpdates, "Check for Updates…", CommandRule::always},
    {Item::howItWorks, "How it works", CommandRule::always},
    {Item::newTransaction, "New Transaction", CommandRule::freeWindow},
    {Item::newTransfer, "New Transfer", CommandRule::freeWindow},
    {Item::scanReceipt, "Scan Receipt…", CommandRule::freeWindow},
    {Item::newAccount, "New Account", CommandRule::freeWindow},
    {Item::newWindow, "New Window", CommandRule::always},
    {Item::importStatement, "Import Statement…", CommandRule::freeWindow},
    {Item::importFromApp, "Import from Another App…", CommandRule::freeWindow},
    {Item::exportData, "Export…", CommandRule::freeWindow},
    {Item::search, "Search…", CommandRule::anyWindow},
    {Item::previousMonth, "Previous Month", CommandRule::scope},
    {Item::nextMonth, "Next Month", CommandRule::scope},
    {Item::hideAmounts, "Hide Amounts", CommandRule::always},
    {Item::settings, "Settings…", CommandRule::always},
    {Item::quit, "Quit", CommandRule::always},
    {Item::undo, "Undo", CommandRule::undoOffer},
    {Item::cut, "Cut", CommandRule::focusedEdit},
    {Item::copy, "Copy", CommandRule::focusedEdit},
    {Item::paste, "Paste", CommandRule::focusedEdit},
    {Item::selectAll, "Select All", CommandRule::focusedEdit},
};

// Item::previousMonth has the value 11, so it reads the twelfth entry. Nothing checks the range or
// that the entry found carries the same item.
const CommandEntry& commandEntry(Item item) { return kCommands[static_cast<std::size_t>(item)]; }

// Translates first and doubles "&" afterwards, so the lookup sees the key unchanged and an
// ampersand brought in by a translation is covered too.
QString commandText(std::string_view key) { return menuTitle(localizedInAppLanguage(key)); }

QKeySequence ctrlKey(int key, Qt::KeyboardModifiers more = {}) {
  return QKeySequence(QKeyCombination(Qt::ControlModifier | more, static_cast<Qt::Key>(key)));
}

// What the edit items can do for the widget with the keyboard focus in the
// active window.
struct EditTarget {
  QWidget* widget = nullptr;
  bool cut = false;
  bool copy = false;
  bool paste = false;
  bool selectAll = false;

  // Items other than the four edit commands answer false, so a default EditTarget, with its flags
  // all false, disables Cut, Copy, Paste and Select All together.
  bool can(Item item) const {
    switch (item) {
      case Item::cut:
        return cut;
      case Item::copy:
        return copy;
      case Item::paste:
        return paste;
      case Item::selectAll:
        return selectAll;
      default:
        return false;
    }
  }
};

// An image without a text form gives an empty string here, which leaves Paste disabled.
bool clipboardHasText() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard != nullptr && !clipboard->text().isEmpty();
}

// Shared by QTextEdit and QPlainTextEdit, which offer the same calls without a common base that
// declares them. A read-only text with a selection can be copied but neither cut nor pasted into;
// Select All needs only a non-empty document.
template <typename TextWidget>
EditTarget textTarget(TextWidget* text) {
  const bool selected = text->textCursor().hasSelection();
  return {text, selected && !text->isReadOnly(), selected,
          !text->isReadOnly() && clipboardHasText(), !text->document()->isEmpty()};
}

EditTarget editTarget() {
  QWidget* focus = QApplication::focusWidget();
  // A focus widget outside the active window yields the empty target, so an edit command cannot
  // act on a window that is not in front.
  if (focus == nullptr || focus->window() != QApplication::activeWindow()) return {};
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus)) {
    // The spin box holds the focus, but the selection and clipboard calls belong to the line edit
    // inside it, so that one becomes the target.
    if (auto* inner = spin->findChild<QLineEdit*>()) focus = inner;
  }
  if (auto* line = qobject_cast<QLineEdit*>(focus)) {
    // A password is never put on the clipboard.
    const bool selected = line->hasSelectedText() && line->echoMode() == QLineEdit::Normal;
    // With a hidden echo mode `selected` is false, which turns off Cut and Copy together; Paste
    // and Select All stay available for a password field.
    return {line, selected && !line->isReadOnly(), selected,
            !line->isReadOnly() && clipboardHasText(), !line->text().isEmpty()};
  }
  if (auto* text = qobject_cast<QTextEdit*>(focus)) return textTarget(text);
  if (auto* text = qobject_cast<QPlainTextEdit*>(focus)) return textTarget(text);
  if (auto* list = qobject_cast<QAbstractItemView*>(focus)) {
    const auto mode = list->selectionMode();
    const bool several =
        mode == QAbstractItemView::ExtendedSelection || mode == QAbstractItemView::MultiSelection;
    // Rows are counted under the view's root index, so a list showing an empty branch of a filled
    // model offers no Select All.
    const bool rows = list->model() != nullptr && list->model()->rowCount(list->rootIndex()) > 0;
    return {list, false, false, false, several && rows};
  }
  return {};
}

template <typename TextWidget>
void editText(TextWidget* text, Item item) {
  switch (item) {
    case Item::cut:
      text->cut();
      break;
    case Item::copy:
      text->copy();
      break;
    case Item::paste:
      text->paste();
      break;
    case Item::selectAll:
      text->selectAll();
      break;
    default:
      break;
  }
}

}  // namespace

// "Food & Drink" becomes "Food && Drink", which a menu draws with a single ampersand.
QString menuTitle(const std::string& text) {
  return QString::fromStdString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

FocusedWindows::FocusedWindows(QObject* parent) : QObject(parent) {
  // Without a QApplication the cast gives null and nothing is connected; focusChanged then comes
  // only from windows being added or destroyed. Both signals are needed: one reports moves between
  // widgets, the other a change of the focused window.
  if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    connect(application, &QApplication::focusChanged, this, &FocusedWindows::announce);
    connect(application, &QGuiApplication::focusWindowChanged, this, &FocusedWindows::announce);
  }
}

void FocusedWindows::announce() {
  // A focus move often raises both signals. The first queues the call and the others return here,
  // so three moves within one event give one focusChanged.
  if (announcing_) return;
  announcing_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the signal goes out, so a focus move caused by a receiver queues a fresh
        // announcement instead of being swallowed. With `this` as the context, a pending call is
        // dropped if the object is destroyed first.
        announcing_ = false;
        emit focusChanged();
      },
      Qt::QueuedConnection);
}

void FocusedWindows::add(QWidget* window, FocusedWindow published) {
  // Adding a window again replaces what it published, so there is at most one entry per window.
  remove(window);
  windows_.push_back({window, published});
  // `window` is compared as an address here and not dereferenced, since the widget is already
  // being destroyed.
  connect(window, &QObject::destroyed, this, [this, window] {
    remove(window);
    announce();
  });
  announce();
}

// Also sweeps out entries whose window has died. It announces nothing itself; the destroyed
// handler does that after calling it.
void FocusedWindows::remove(QWidget* window) {
  std::erase_if(windows_, [window](const Entry& entry) {
    return entry.window.isNull() || entry.window == window;
  });
}

std::optional<FocusedWindow> FocusedWindows::focused() const {
  const QWidget* active = QApplication::activeWindow();
  if (active == nullptr) return std::nullopt;
  for (const Entry& entry : windows_) {
    // Compares top-level windows, so a widget nested inside the active window matches as well. An
    // added entry wins over the search for a Shell below.
    if (entry.window && entry.window->window() == active) return entry.published;
  }
  // A dialog in front has no Shell among its children, so this finds nothing and the commands that
  // need a main window are disabled while it is active.
  if (const auto* shell = active->findChild<Shell*>())
    return FocusedWindow{&shell->navigator(), &shell->scope()};
  return std::nullopt;
}

CofferCommands::CofferCommands(CofferStore& store, AmountPrivacy& privacy, FocusedWindows& windows,
                               Actions actions, QObject* parent)
    : QObject(parent),
      store_(store),
      privacy_(privacy),
      windows_(windows),
      actions_(std::move(actions)) {
  const auto shift = Qt::ShiftModifier;
  const auto alt = Qt::AltModifier;
  makeItem(Item::checkForUpdates, {});
  makeItem(Item::howItWorks, {});
  makeItem(Item::newTransaction, ctrlKey(Qt::Key_N));
  makeItem(Item::newTransfer, ctrlKey(Qt::Key_N, alt));
  makeItem(Item::scanReceipt, ctrlKey(Qt::Key_R, shift));
  makeItem(Item::newAccount, ctrlKey(Qt::Key_N, shift));
  makeItem(Item::newWindow, ctrlKey(Qt::Key_N, alt | shift));
  makeItem(Item::importStatement, ctrlKey(Qt::Key_I, shift));
  makeItem(Item::importFromApp, {});
  makeItem(Item::exportData, ctrlKey(Qt::Key_E, shift));
  makeItem(Item::search, ctrlKey(Qt::Key_K));
  makeItem(Item::previousMonth, ctrlKey(Qt::Key_BracketLeft));
  makeItem(Item::nextMonth, ctrlKey(Qt::Key_BracketRight));
  makeItem(Item::hideAmounts, ctrlKey(Qt::Key_H, shift));
  makeItem(Item::settings, ctrlKey(Qt::Key_Comma));
  makeItem(Item::quit, ctrlKey(Qt::Key_Q));
  // Ctrl+Z is shown here, but pressed it belongs to the undo banner of each
  // main window, which calls the same undo: one window shortcut for it.
  makeItem(Item::undo, ctrlKey(Qt::Key_Z))->setShortcutContext(Qt::WidgetShortcut);
  makeItem(Item::cut, ctrlKey(Qt::Key_X));
  makeItem(Item::copy, ctrlKey(Qt::Key_C));
  makeItem(Item::paste, ctrlKey(Qt::Key_V));
  makeItem(Item::selectAll, ctrlKey(Qt::Key_A));
  for (const SidebarSection& section : sidebarSections()) {
    for (Destination place : section.places) {
      auto* action = new QAction(this);
      if (const auto digit = shortcutKey(place))
        action->setShortcut(ctrlKey(Qt::Key_0 + (*digit - '0')));
      // The action is shared by all menu bars, so it looks up the front window when triggered
      // rather than holding on to one navigator.
      connect(action, &QAction::triggered, this, [this, place] {
        if (const auto window = front(); window && window->navigator) window->navigator->go(place);
      });
      places_.push_back(place);
      placeItems_[place] = action;
    }
  }
  connect(&windows_, &FocusedWindows::focusChanged, this, &CofferCommands::refresh);
  connect(&store_.writesArea(), &WritesArea::changed, this, [this](WritesChange change) {
    // Other kinds of write leave titles and enablement here unchanged, so they cause no refresh.
    if (change == WritesChange::undoOffer) refresh();
  });
  // The actions are created without text; this first refresh gives them titles and their enabled
  // state, and starts following the front navigator.
  refresh();
}

// Registers the action in items_, which refresh() and action() read with at(). An item never
// passed through here would make them throw std::out_of_range.
QAction* CofferCommands::makeItem(Item item, const QKeySequence& shortcut) {
  auto* action = new QAction(this);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  connect(action, &QAction::triggered, this, [this, item] { run(item); });
  items_[item] = action;
  return action;
}

QAction* CofferCommands::placeAction(Destination place) const {
  const auto found = placeItems_.find(place);
  return found == placeItems_.end() ? nullptr : found->second;
}

void CofferCommands::populate(QMenuBar& bar) {
  auto add = [this, &bar](const char* key) {
    QMenu* menu = bar.addMenu(commandText(key));
    // The key is kept on the menu because its title is already translated; refresh() needs the key
    // to build the title in the current language.
    menu->setProperty("titleKey", QString::fromUtf8(key));
    // The menu belongs to its window's bar and dies with it, so a QPointer is held.
    menus_.emplace_back(menu);
    // Selection and clipboard changes raise no refresh of their own, so the state is brought up to
    // date just before the menu appears.
    connect(menu, &QMenu::aboutToShow, this, &CofferCommands::refresh);
    return menu;
  };
  QMenu* file = add("File");
  for (Item item : {Item::newTransaction, Item::newTransfer, Item::scanReceipt, Item::newAccount})
    file->addAction(action(item));
  file->addSeparator();
  file->addAction(action(Item::newWindow));
  file->addAction(action(Item::settings));
  file->addSeparator();
  for (Item item : {Item::importStatement, Item::importFromApp, Item::exportData})
    file->addAction(action(item));
  file->addSeparator();
  file->addAction(action(Item::quit));
  QMenu* edit = add("Edit");
  edit->addAction(action(Item::undo));
  edit->addSeparator();
  for (Item item : {Item::cut, Item::copy, Item::paste}) edit->addAction(action(item));
  edit->addSeparator();
  edit->addAction(action(Item::selectAll));
  QMenu* view = add("View");
  view->addAction(action(Item::hideAmounts));
  QMenu* go = add("Go");
  go->addAction(action(Item::search));
  go->addSeparator();
  // Places keep the sidebar's order from places_; the map is ordered by enum value and would list
  // them differently if the two orders diverge.
  for (Destination place : places_) go->addAction(placeItems_.at(place));
  go->addSeparator();
  go->addAction(action(Item::previousMonth));
  go->addAction(action(Item::nextMonth));
  QMenu* help = add("Help");
  help->addAction(action(Item::howItWorks));
  help->addAction(action(Item::checkForUpdates));
  refresh();
}

void CofferCommands::install(QMainWindow& window) { populate(*window.menuBar()); }

QAction* CofferCommands::commandOverEveryWindow(QKeyCombination key) const {
  for (const CommandEntry& entry : kCommands) {
    // With the shortcuts set in the constructor, this leaves New Window, Hide Amounts, Settings
    // and Quit. Ctrl+Q returns Quit, while Ctrl+Z returns null because Undo has another rule.
    if (entry.rule != CommandRule::always) continue;
    QAction* action = items_.at(entry.item);
    if (!action->shortcut().isEmpty() && action->shortcut() == QKeySequence(key) &&
        action->isEnabled())
      return action;
  }
  return nullptr;
}

void CofferCommands::follow(Navigator* navigator) {
  // followed_ turns null when its navigator is destroyed, so a new navigator at the same address
  // still counts as a change and gets connected.
  if (followed_ == navigator) return;
  for (const auto& connection : followers_) disconnect(connection);
  followers_.clear();
  followed_ = navigator;
  if (navigator == nullptr) return;
  // These signals accompany sheets opening and closing, which decides isPresentingSheet() and with
  // it the freeWindow items. A new kind of sheet needs its signal in this list, or those items
  // keep their old state until another refresh.
  for (auto signal : {&Navigator::editorDraftChanged, &Navigator::receiptIntakeChanged,
                      &Navigator::accountDraftChanged, &Navigator::categorySheetChanged,
                      &Navigator::reconcilingChanged, &Navigator::isShowingImporterChanged,
                      &Navigator::isShowingAppImporterChanged, &Navigator::isShowingExporterChanged,
                      &Navigator::isShowingAssistantChanged})
    followers_.push_back(connect(navigator, signal, this, &CofferCommands::refresh));
}

void CofferCommands::refresh() {
  const auto window = front();
  Navigator* navigator = window ? window->navigator : nullptr;
  follow(navigator);
  const bool any = navigator != nullptr;
  // With a sheet open over the front window `any` is true and `free` false: Search stays enabled
  // while New Account is disabled.
  const bool free = any && !navigator->isPresentingSheet();
  const bool scope = window && window->scope != nullptr;
  const std::optional<UndoOffer>& offer = store_.undoOffer();
  const EditTarget target = editTarget();
  for (const CommandEntry& entry : kCommands) {
    QAction* item = items_.at(entry.item);
    const char* key = entry.titleKey;
    if (entry.item == Item::hideAmounts && privacy_.isHidden()) key = "Show Amounts";
    if (entry.item == Item::undo && offer) {
      // menuTitle() runs on the finished sentence, so an ampersand inside the offer's title is
      // doubled as well.
      item->setText(menuTitle(
          kit::interfaceText("Undo “{offer}”", {{"offer", offer->title()}}).toStdString()));
    } else {
      item->setText(commandText(key));
    }
    switch (entry.rule) {
      case CommandRule::always:
        item->setEnabled(true);
        break;
      case CommandRule::freeWindow:
        item->setEnabled(free);
        break;
      case CommandRule::anyWindow:
        item->setEnabled(any);
        break;
      case CommandRule::scope:
        item->setEnabled(scope);
        break;
      case CommandRule::undoOffer:
        item->setEnabled(offer.has_value());
        break;
      case CommandRule::focusedEdit:
        item->setEnabled(target.can(entry.item));
        break;
    }
  }
  for (const auto& [place, item] : placeItems_) {
    item->setText(menuTitle(title(place)));
    item->setEnabled(any);
  }
  for (const QPointer<QMenu>& menu : menus_) {
    // Menus of closed windows leave null pointers in the list, which are passed over.
    if (menu) menu->setTitle(commandText(menu->property("titleKey").toString().toStdString()));
  }
}

void CofferCommands::run(Item item) {
  // Read again at the moment of running: the window may be gone.
  const auto window = front();
  Navigator* navigator = window ? window->navigator : nullptr;
  BudgetScope* scope = window ? window->scope : nullptr;
  const CommandRule rule = commandEntry(item).rule;
  // Past this check navigator is non-null for the freeWindow and anyWindow items and scope for the
  // month items, which is why the cases below dereference them directly. Undo and the edit items
  // make their own checks.
  if ((rule == CommandRule::freeWindow &&
       (navigator == nullptr || navigator->isPresentingSheet())) ||
      (rule == CommandRule::anyWindow && navigator == nullptr) ||
      (rule == CommandRule::scope && scope == nullptr))
    return;
  switch (item) {
    case Item::quit:
      if (actions_.quit) actions_.quit();
      // Returns without the refresh below, since the callback ends the program.
      return;
    case Item::undo:
      // The same undo as the banner's button.
      if (store_.undoOffer()) store_.undo();
      break;
    case Item::cut:
    case Item::copy:
    case Item::paste:
    case Item::selectAll:
      runEdit(item);
      break;
    case Item::checkForUpdates:
      // Calling an empty std::function throws, so each callback is tested first; the address may
      // also be missing, and then nothing opens.
      if (const auto address = websiteURL(kUpdatesPage); address && actions_.openURL)
        actions_.openURL(QUrl(QString::fromStdString(*address)));
      break;
    case Item::howItWorks:
      if (actions_.openWindow) actions_.openWindow("howItWorks");
      break;
    case Item::settings:
      if (actions_.openWindow) actions_.openWindow("settings");
      break;
    case Item::newWindow:
      if (actions_.openWindow) actions_.openWindow("main");
      break;
    case Item::newTransaction:
      navigator->newTransaction(store_, TransactionDraft::Shape::expense);
      break;
    case Item::newTransfer:
      navigator->newTransaction(store_, TransactionDraft::Shape::transfer);
      break;
    case Item::scanReceipt:
      navigator->scanReceipt(store_);
      break;
    case Item::newAccount:
      navigator->setAccountDraft(newAccountDraft(store_));
      break;
    case Item::importStatement:
      navigator->setShowingImporter(true);
      break;
    case Item::importFromApp:
      navigator->setShowingAppImporter(true);
      break;
    case Item::exportData:
      navigator->setShowingExporter(true);
      break;
    case Item::search:
      // A counter rather than a flag: going from 4 to 5 is a change even if the search was already
      // asked for, so a repeated Ctrl+K is a new request.
      navigator->setSearchFocusRequest(navigator->searchFocusRequest() + 1);
      break;
    case Item::previousMonth:
      scope->showPreviousMonth();
      break;
    case Item::nextMonth:
      scope->showNextMonth();
      break;
    case Item::hideAmounts:
      try {
        privacy_.toggle();
      } catch (const std::exception&) {
        // The new value took effect; only storing it failed.
      }
      break;
  }
  // Picks up what the command changed, such as the title turning from "Hide Amounts" to "Show
  // Amounts".
  refresh();
}

void CofferCommands::runEdit(Item item) {
  // The focus is read again: a shortcut may come after it moved.
  const EditTarget target = editTarget();
  if (!target.can(item)) return;
  if (auto* line = qobject_cast<QLineEdit*>(target.widget)) {
    editText(line, item);
  } else if (auto* text = qobject_cast<QTextEdit*>(target.widget)) {
    editText(text, item);
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(target.widget)) {
    editText(text, item);
  } else if (auto* list = qobject_cast<QAbstractItemView*>(target.widget)) {
    // For a list editTarget() grants Select All alone, so no clipboard command reaches this
    // branch.
    if (item == Item::selectAll) list->selectAll();
  }
}

}  // namespace coffer
