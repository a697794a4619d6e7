/*
 * Turns a list of entries into a QMenu and shows it from a button. openMenu fetches fresh entries
 * on each opening, buildMenu makes the items and notes the first chosen one, and placement decides
 * where the menu goes. A MenuPresenter then shows it; the default one blocks in QMenu::exec until
 * the menu closes. The menu is destroyed as soon as the presenter returns, so a presenter must be
 * finished with it by then.
 */
#include "app/kit/popup_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

#include "app/kit/design_tokens.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"

namespace coffer::kit {

namespace {

// Joins one lambda per entry kind into a single overloaded visitor, so std::visit fails to compile
// if a kind has no handler.
template <class... F>
struct EntryVisit : F... {
  using F::operator()...;
};
template <class... F>
EntryVisit(F...) -> EntryVisit<F...>;

constexpr const char* kActionIndexProperty = "menuActionIndex";

// Space picks the highlighted item, as Return does.
class SpacePicks final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier) return false;
    auto* menu = qobject_cast<QMenu*>(watched);
    if (menu == nullptr || menu->activeAction() == nullptr) return false;
    // QMenu itself decides what Return does, so Space cannot drift from it. The new event passes
    // this same filter, where the Space test lets it through.
    QKeyEvent picking(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &picking);
    return true;
  }
};

}  // namespace

void ExecMenuPresenter::present(QMenu& menu, const MenuPlacement& placement) {
  // A highlight set earlier is kept: openMenu has already chosen the starting item, so this serves
  // menus that arrive without one.
  if (placement.startsOnItem && menu.activeAction() == nullptr)
    highlightStartingItem(menu, placement.positioning);
  menu.exec(placement.at, placement.positioning);
}

MenuPresenter& execMenuPresenter() {
  static ExecMenuPresenter presenter;
  return presenter;
}

// In an action's text a single & marks a mnemonic and a tab starts the shortcut column, so "Rent &
// food" becomes "Rent && food" to show as written.
QString menuItemText(const QString& title) {
  QString text = title;
  text.replace(QLatin1Char('&'), QLatin1String("&&"));
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  return text;
}

BuiltMenu buildMenu(const std::vector<MenuEntry>& entries) {
  BuiltMenu built{std::make_unique<QMenu>(), nullptr, {}};
  QMenu* menu = built.menu.get();
  menu->installEventFilter(new SpacePicks(menu));
  // The open menu's actions by index; the items carry only their index, and
  // an index outside the list runs nothing.
  auto actions = std::make_shared<std::vector<std::function<void()>>>();
  // Icons are tinted for the look at this moment; a menu built for the next opening picks up a
  // changed one.
  const KitAppearance look = currentLook().appearance;
  const auto selectable = [&](const QString& title, const std::function<void()>& action) {
    auto* item = menu->addAction(menuItemText(title));
    item->setProperty(kActionIndexProperty, static_cast<int>(actions->size()));
    actions->push_back(action);
    built.selectable.push_back(item);
    // Each connection shares ownership of the list, so the actions stay alive for as long as an
    // item can trigger them, after buildMenu has returned.
    QObject::connect(item, &QAction::triggered, menu, [actions, item] {
      bool ok = false;
      const int index = item->property(kActionIndexProperty).toInt(&ok);
      if (!ok || index < 0 || static_cast<std::size_t>(index) >= actions->size()) return;
      // An entry without an action is still selectable; picking it just closes the menu.
      if (const auto& run = (*actions)[static_cast<std::size_t>(index)]) run();
    });
    return item;
  };
  for (const MenuEntry& entry : entries) {
    std::visit(EntryVisit{
                   [&](const MenuChoice& choice) {
                     QAction* item = selectable(choice.title, choice.action);
                     item->setCheckable(true);
                     item->setChecked(choice.isChosen);
                     // If several choices are chosen, all are checked but the first one positions
                     // the menu.
                     if (choice.isChosen && built.positioning == nullptr) built.positioning = item;
                   },
                   [&](const MenuCommand& command) {
                     QAction* item = selectable(command.title, command.action);
                     if (SymbolCatalog::resolves(command.symbol)) {
                       item->setIcon(SymbolCatalog::icon(command.symbol, QSize(16, 16),
                                                         tokenColor(ColorToken::ink, look)));
                     }
                   },
                   [&](const MenuHeader& header) {
                     // Not selectable: skipped by the pointer and the arrow keys.
                     QAction* item = menu->addAction(menuItemText(header.title));
                     item->setEnabled(false);
                     QFont font = TypeRamp::font(TypeRamp::Step::caption);
                     font.setWeight(QFont::DemiBold);
                     item->setFont(font);
                   },
                   [&](const MenuSeparator&) { menu->addSeparator(); },
               },
               entry);
  }
  return built;
}

void highlightStartingItem(const BuiltMenu& built) {
  QAction* start = built.positioning;
  // `selectable` holds choices and commands only, so its front is never a header or separator.
  if (start == nullptr && !built.selectable.empty()) start = built.selectable.front();
  if (start != nullptr) built.menu->setActiveAction(start);
}

// Works on any menu, not just a built one, so it has to search for the first item that is enabled,
// visible and no separator. A menu with none keeps no highlight.
void highlightStartingItem(QMenu& menu, QAction* positioning) {
  QAction* start = positioning;
  for (QAction* action : menu.actions()) {
    if (start != nullptr) break;
    if (!action->isSeparator() && action->isEnabled() && action->isVisible()) start = action;
  }
  if (start != nullptr) menu.setActiveAction(start);
}

PopUpMenuButton::PopUpMenuButton(Entries entries, QWidget* label, QWidget* parent,
                                 MenuPresenter& presenter)
    : QAbstractButton(parent), entries_(std::move(entries)), label_(label), presenter_(&presenter) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  if (label_ != nullptr) {
    label_->setParent(this);
    // Clicks must fall through to the button, which the label covers completely.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setFocusPolicy(Qt::NoFocus);
  }
  connect(this, &QAbstractButton::clicked, this, [this] { openMenu(); });
}

// Prefers the place below the anchor, then above, judged by the window and not the screen. In a
// window from 0 to 600, an anchor from 530 to 560 with a gap of 4 and a menu 200 high would end at
// 764, so the menu goes to 530 - 4 - 200 = 326. If neither side fits, it stays below.
QPoint dropPoint(const QWidget& anchor, const QMenu& menu, int gap) {
  const QPoint below = anchor.mapToGlobal(QPoint(0, anchor.height() + gap));
  const int height = menu.sizeHint().height();
  const QWidget* window = anchor.window();
  const QPoint windowTop = window->mapToGlobal(QPoint(0, 0));
  if (below.y() + height <= windowTop.y() + window->height()) return below;
  const QPoint above = anchor.mapToGlobal(QPoint(0, -gap - height));
  return above.y() >= windowTop.y() ? above : below;
}

MenuPlacement PopUpMenuButton::placement(const BuiltMenu& built) const {
  // QMenu puts the positioning item at the given point, so the chosen item opens over the button;
  // without one the menu drops below it.
  if (built.positioning != nullptr) return {mapToGlobal(QPoint(0, 0)), built.positioning, true};
  return {mapToGlobal(QPoint(0, height() + kDropGap)), nullptr, true};
}

void PopUpMenuButton::openMenu() {
  const std::vector<MenuEntry> entries = entries_ ? entries_() : std::vector<MenuEntry>{};
  // Tested after the entries are fetched, so a button hidden by that call opens nothing either.
  if (!isVisible()) return;
  BuiltMenu built = buildMenu(entries);
  built.menu->setAccessibleName(accessibleName());
  highlightStartingItem(built);
  // A picked action may take the button away with its screen.
  const QPointer<PopUpMenuButton> self(this);
  presenter_->present(*built.menu, placement(built));
  built.menu.reset();
  // Sent after the menu is gone, whether or not an item was picked. Past the presenter's return,
  // members may be touched only behind this check.
  if (self) emit menuClosed();
}

QSize PopUpMenuButton::sizeHint() const {
  return label_ != nullptr ? label_->sizeHint() : QSize(0, 0);
}

QSize PopUpMenuButton::minimumSizeHint() const {
  return label_ != nullptr ? label_->minimumSizeHint() : QSize(0, 0);
}

// The base class leaves painting pure virtual; the label draws all there is to see.
void PopUpMenuButton::paintEvent(QPaintEvent*) {}

void PopUpMenuButton::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
      if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        // A held key repeats; the repeats are swallowed so that it cannot open the menu again
        // after it closes. Keypad Enter carries KeypadModifier, hence the second test above.
        if (!event->isAutoRepeat()) openMenu();
        return;
      }
      break;
    default:
      break;
  }
  QAbstractButton::keyPressEvent(event);
}

void PopUpMenuButton::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  if (label_ != nullptr) label_->setGeometry(rect());
}

}  // namespace coffer::kit
