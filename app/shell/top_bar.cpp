/*
 * Builds, paints and lays out the content of the main window's toolbar by hand: three child
 * widgets hold the leading, centre and trailing controls, and TopBar places them itself instead of
 * through a layout. Clicks and menu choices call the navigator; its destinationChanged signal then
 * brings the new place back to follow(), which rewrites the menu labels and lays the bar out
 * again. Texts and icons are set in separate refresh passes, run at the end of construction and
 * again on language, style or palette changes. The narrow flag decides which of the two centre
 * widgets is measured, placed and shown.
 */
#include "app/shell/top_bar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>

#include "app/accounts/account_draft.h"
#include "app/kit/choice_menu.h"
#include "app/kit/design_tokens.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/marks.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/shell/place_tabs.h"
#include "core/support/linux_wording.h"

namespace coffer {

namespace {

const QString kBrandName = QStringLiteral("Tallyfern");

// The Linux wording is applied first, so interfaceText receives the reworded key and not the one
// written at the call.
QString topBarText(std::string_view key) { return kit::interfaceText(wordedForLinux(key)); }

QString topBarPlaceTitle(Destination place) { return QString::fromStdString(title(place)); }

QFont brandFont() {
  QFont font = kit::TypeRamp::font(kit::TypeRamp::Step::title3);
  font.setWeight(QFont::Medium);
  return font;
}

// A top-bar menu is a menu button named by its accessible name, whose value
// is the text its field shows.
class TopBarMenuAccessible final : public QAccessibleWidget {
 public:
  explicit TopBarMenuAccessible(TopBarMenu* menu)
      : QAccessibleWidget(menu, QAccessible::ButtonMenu) {}
  // The value is read from the menu at each query and so can't lag behind the field; other kinds
  // of text, the name among them, stay with the base class.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return static_cast<TopBarMenu*>(widget())->shownText();
    return QAccessibleWidget::text(t);
  }
  // Puts the press action ahead of those the base class offers; doAction answers that name itself
  // and passes on the rest.
  QStringList actionNames() const override {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction()) {
      static_cast<TopBarMenu*>(widget())->click();
      return;
    }
    QAccessibleWidget::doAction(name);
  }
};

// Qt calls the installed factories with a class name that includes the namespace, and a null
// answer lets it go on looking. The name is matched as a string, so renaming or moving TopBarMenu
// without changing it here would leave the menu with a more general interface, and no compile
// error would tell.
QAccessibleInterface* topBarAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("coffer::TopBarMenu")) {
    return new TopBarMenuAccessible(static_cast<TopBarMenu*>(object));
  }
  return nullptr;
}

// The function-local static installs the factory once per process, however many menus call this
// from their constructors.
void installTopBarAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(topBarAccessibleFactory);
    return true;
  }();
  (void)installed;
}

constexpr int kButtonHeight = 28;
constexpr int kButtonPadding = 6;
constexpr int kSymbolSide = 16;

}  // namespace

BrandButton::BrandButton(QWidget* parent) : QAbstractButton(parent) {
  setText(kBrandName);
  setFont(brandFont());
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Adds up the same parts that paintEvent draws, so the two must change together. A text 70 pixels
// wide gives 18 + 8 + 70 = 96, and the height is that of the taller of mark and text line.
QSize BrandButton::sizeHint() const {
  const QFontMetrics metrics(font());
  return {kMarkSide + kSpacing + metrics.horizontalAdvance(text()),
          std::max(kMarkSide, metrics.height())};
}

QSize BrandButton::minimumSizeHint() const { return sizeHint(); }

void BrandButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance look = kit::appearanceFor(this);
  const QColor ink = kit::tokenColor(kit::ColorToken::ink, look);
  const QRectF mark(0, (height() - kMarkSide) / 2.0, kMarkSide, kMarkSide);
  // At this size the mark is filled whole, its cuts closed.
  QPainterPath path = kit::TallyfernMark{}.path(mark);
  path.setFillRule(Qt::WindingFill);
  painter.fillPath(path, ink);
  painter.setPen(ink);
  painter.setFont(font());
  painter.drawText(QRectF(kMarkSide + kSpacing, 0, width() - kMarkSide - kSpacing, height()),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
  // Focus shows as a line under the text only, not under the mark; the half pixel puts a one pixel
  // pen in the middle of the last row.
  if (hasFocus()) {
    painter.setPen(QPen(kit::tokenColor(kit::ColorToken::accent, look), 1));
    painter.drawLine(QPointF(kMarkSide + kSpacing, height() - 0.5),
                     QPointF(width(), height() - 0.5));
  }
}

TopBarButton::TopBarButton(const QString& text, std::string symbol, QWidget* parent)
    : QToolButton(parent), symbol_(std::move(symbol)) {
  setText(text);
  setAccessibleName(text);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setAutoRaise(true);
  // Makes Qt repaint the button when the pointer enters or leaves, which paintEvent relies on to
  // show and clear the capsule.
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// A plain button is 2 * 6 + 16 = 28 wide, as wide as it is high. A split one adds the style's
// width for the menu indicator, so setting the popup mode after construction changes the hint.
QSize TopBarButton::sizeHint() const {
  int width = 2 * kButtonPadding + kSymbolSide;
  if (popupMode() == QToolButton::MenuButtonPopup) {
    QStyleOptionToolButton option;
    initStyleOption(&option);
    width += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
  }
  return {width, kButtonHeight};
}

QSize TopBarButton::minimumSizeHint() const { return sizeHint(); }

void TopBarButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance look = kit::appearanceFor(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  const bool split = popupMode() == QToolButton::MenuButtonPopup;
  // QToolButton takes the same rectangle from the style to tell a press on the arrow from one on
  // the button, so the chevron is drawn where a press opens the menu.
  const QRect menuPart = split ? style()->subControlRect(QStyle::CC_ToolButton, &option,
                                                         QStyle::SC_ToolButtonMenu, this)
                               : QRect();
  if (isDown() || (option.state & QStyle::State_MouseOver) || hasFocus()) {
    const QColor fill =
        kit::tokenColor(isDown() ? kit::ColorToken::surface3 : kit::ColorToken::surface2, look);
    painter.fillPath(kit::capsuleShape(QRectF(rect())), fill);
  }
  if (hasFocus()) {
    kit::strokeInside(painter, kit::capsuleShape, QRectF(rect()),
                      kit::tokenColor(kit::ColorToken::accent, look));
  }
  // Set after the capsule and the focus ring are painted, so a disabled button dims only its
  // symbol and chevron.
  painter.setOpacity(isEnabled() ? 1.0 : kit::Motion::kDisabledOpacity);
  // The symbol is centred in what the menu part leaves free. In a plain button 28 wide it starts
  // at (28 - 16) / 2 = 6; in a split one whose menu part begins at 28 it starts at 6 + 3 = 9, a
  // little nearer the chevron.
  const int symbolRight = split ? menuPart.left() : width();
  const QRectF symbol((symbolRight - kSymbolSide) / 2.0 + (split ? kButtonPadding / 2.0 : 0),
                      (height() - kSymbolSide) / 2.0, kSymbolSide, kSymbolSide);
  const QColor ink = kit::tokenColor(kit::ColorToken::ink, look);
  kit::SymbolCatalog::paint(painter, symbol_, symbol, ink);
  if (split) {
    const double side = 9;
    const QRectF chevron(menuPart.center().x() - side / 2.0 - 1, (height() - side) / 2.0, side,
                         side);
    kit::SymbolCatalog::paint(painter, "chevron.down", chevron,
                              kit::tokenColor(kit::ColorToken::inkSecondary, look));
  }
}

TopBarMenu::TopBarMenu(Entries entries, QWidget* parent)
    : kit::PopUpMenuButton(std::move(entries), new kit::MenuFieldLabel(QString()), parent) {
  installTopBarAccessibility();
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The unchecked cast rests on the constructor, which hands the base class a MenuFieldLabel as its
// label.
kit::MenuFieldLabel* TopBarMenu::field() const {
  return static_cast<kit::MenuFieldLabel*>(labelWidget());
}

QString TopBarMenu::shownText() const { return field()->text(); }

// An unchanged text returns early, so assistive tools are told of a change only when there is one.
// The event goes out after the label has the new text, because the accessible value is read back
// from the label.
void TopBarMenu::setShownText(const QString& text) {
  if (field()->text() == text) return;
  field()->setText(text);
  updateGeometry();
  QAccessibleValueChangeEvent event(this, text);
  QAccessible::updateAccessibility(&event);
}

TopBar::TopBar(CofferStore& store, Navigator& navigator, QWidget* spaceSwitcher, QWidget* parent)
    : QWidget(parent), store_(store), navigator_(navigator) {
  setObjectName(QStringLiteral("topBar"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  leading_ = new QWidget(this);
  auto* leadingRow = new QHBoxLayout(leading_);
  leadingRow->setContentsMargins(kPadding, 0, kPadding, 0);
  leadingRow->setSpacing(kSpacing);
  brand_ = new BrandButton;
  leadingRow->addWidget(brand_, 0, Qt::AlignVCenter);
  connect(brand_, &QAbstractButton::clicked, this,
          [this] { navigator_.go(Destination::dashboard); });
  // Kept in a QPointer, which turns null if the widget is deleted elsewhere. Adding it to the row
  // makes it a child of the leading part.
  switcher_ = spaceSwitcher;
  if (switcher_ != nullptr) leadingRow->addWidget(switcher_, 0, Qt::AlignVCenter);

  wideCentre_ = new QWidget(this);
  auto* centreRow = new QHBoxLayout(wideCentre_);
  centreRow->setContentsMargins(0, 0, 0, 0);
  centreRow->setSpacing(kSpacing);
  tabs_ = new PlaceTabs(navigator_);
  centreRow->addWidget(tabs_, 0, Qt::AlignVCenter);
  library_ = new TopBarMenu([this] { return libraryMenuEntries(); });
  library_->setObjectName(QStringLiteral("libraryMenu"));
  centreRow->addWidget(library_, 0, Qt::AlignVCenter);

  placeMenu_ = new TopBarMenu([this] { return placeMenuEntries(); }, this);
  placeMenu_->setObjectName(QStringLiteral("placeMenu"));
  // Hidden explicitly to match narrow_ starting as false; otherwise it would appear together with
  // the bar, on top of the wide centre. setNarrow swaps the two.
  placeMenu_->hide();

  trailing_ = new QWidget(this);
  auto* trailingRow = new QHBoxLayout(trailing_);
  trailingRow->setContentsMargins(kPadding, 0, kPadding, 0);
  trailingRow->setSpacing(kSpacing / 2);
  search_ = new TopBarButton(QString(), "text.magnifyingglass");
  search_->setObjectName(QStringLiteral("searchEverything"));
  connect(search_, &QAbstractButton::clicked, this, [this] { navigator_.setSearching(true); });
  new_ = new TopBarButton(QString(), "plus");
  new_->setObjectName(QStringLiteral("NewTransaction"));
  new_->setPopupMode(QToolButton::MenuButtonPopup);
  auto* newMenu = new QMenu(new_);
  // The data holds the symbol name from which refreshIcons makes the icon; the texts stay empty
  // until refreshTexts. The connections below and refreshTexts address the actions by position: 0
  // to 2, the separator at 3, the account at 4. An item inserted in between shifts the later ones,
  // and both places must follow.
  newMenu->addAction(QString())->setData(QStringLiteral("plus"));
  newMenu->addAction(QString())->setData(QStringLiteral("arrow.left.arrow.right"));
  newMenu->addAction(QString())->setData(QStringLiteral("doc.viewfinder"));
  newMenu->addSeparator();
  newMenu->addAction(QString())->setData(QStringLiteral("building.columns"));
  const QList<QAction*> items = newMenu->actions();
  connect(items[0], &QAction::triggered, this,
          [this] { navigator_.newTransaction(store_, TransactionDraft::Shape::expense); });
  connect(items[1], &QAction::triggered, this,
          [this] { navigator_.newTransaction(store_, TransactionDraft::Shape::transfer); });
  connect(items[2], &QAction::triggered, this, [this] { navigator_.scanReceipt(store_); });
  connect(items[4], &QAction::triggered, this, [this] {
    navigator_.setAccountDraft(Navigator::AccountDraftPointer(newAccountDraft(store_)));
  });
  new_->setMenu(newMenu);
  // In this popup mode only the main part of the button emits clicked; a press on the arrow opens
  // the menu instead.
  connect(new_, &QAbstractButton::clicked, this,
          [this] { navigator_.newTransaction(store_, TransactionDraft::Shape::expense); });
  ask_ = new TopBarButton(QString(), "circle.bottomhalf.filled");
  ask_->setObjectName(QStringLiteral("askTallyfern"));
  ask_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
  connect(ask_, &QAbstractButton::clicked, this, [this] { navigator_.setShowingAssistant(true); });
  for (QWidget* button :
       {static_cast<QWidget*>(search_), static_cast<QWidget*>(new_), static_cast<QWidget*>(ask_)}) {
    trailingRow->addWidget(button, 0, Qt::AlignVCenter);
  }

  connect(&navigator_, &Navigator::destinationChanged, this, &TopBar::follow);
  // Comes last because it reaches the menu's actions, the tabs and, through follow(), both pop-up
  // menus and layOut. It also gives the labels their first texts, which would otherwise wait for
  // the first change of place.
  refreshTexts();
  refreshIcons();
}

// Both sizeHint and layOut get the centre from here, so the hidden one never counts towards the
// bar's width.
QWidget* TopBar::centre() const {
  return narrow_ ? static_cast<QWidget*>(placeMenu_) : wideCentre_;
}

// The flag must change before layOut, since centre() reads it. The widget now shown may still have
// the geometry of an earlier width, which is why the bar is laid out at once.
void TopBar::setNarrow(bool narrow) {
  if (narrow_ == narrow) return;
  narrow_ = narrow;
  wideCentre_->setVisible(!narrow_);
  placeMenu_->setVisible(narrow_);
  updateGeometry();
  layOut();
}

QString TopBar::libraryTitle(Destination current) {
  return isLibraryPlace(current) ? topBarPlaceTitle(current) : topBarText("Library");
}

std::vector<kit::MenuEntry> TopBar::placeMenuEntries() const {
  std::vector<kit::MenuEntry> entries;
  entries.reserve(mainPlaces().size() + 1 + libraryPlaces().size());
  const Destination current = navigator_.destination();
  // The entries capture the navigator's address and the place, not the bar, so running one later
  // needs only the navigator to be alive.
  Navigator* navigator = &navigator_;
  for (const Destination place : mainPlaces()) {
    kit::MenuChoice choice{topBarPlaceTitle(place), place == current,
                           [navigator, place] { navigator->go(place); }};
    entries.emplace_back(std::move(choice));
  }
  entries.emplace_back(std::in_place_type<kit::MenuSeparator>);
  for (const Destination place : libraryPlaces()) {
    kit::MenuCommand command{topBarPlaceTitle(place), std::string(symbol(place)),
                             [navigator, place] { navigator->go(place); }};
    entries.emplace_back(std::move(command));
  }
  return entries;
}

std::vector<kit::MenuEntry> TopBar::libraryMenuEntries() const {
  std::vector<kit::MenuEntry> entries;
  entries.reserve(libraryPlaces().size());
  Navigator* navigator = &navigator_;
  for (const Destination place : libraryPlaces()) {
    kit::MenuCommand command{topBarPlaceTitle(place), std::string(symbol(place)),
                             [navigator, place] { navigator->go(place); }};
    entries.emplace_back(std::move(command));
  }
  return entries;
}

// The hidden menu gets the presenter too, so a later switch between wide and narrow needs no
// second call.
void TopBar::setMenuPresenter(kit::MenuPresenter& presenter) {
  library_->setPresenter(presenter);
  placeMenu_->setPresenter(presenter);
}

// The library menu carries the same title as name and value, while the place menu keeps a fixed
// name and only its value changes. A new title can change the width of the centre, hence the
// layout at the end.
void TopBar::follow() {
  const QString library = libraryTitle(navigator_.destination());
  library_->setShownText(library);
  library_->setAccessibleName(library);
  placeMenu_->setShownText(topBarPlaceTitle(navigator_.destination()));
  placeMenu_->setAccessibleName(topBarText("Place"));
  updateGeometry();
  layOut();
}

void TopBar::refreshTexts() {
  brand_->setToolTip(topBarText("Overview"));
  brand_->setAccessibleName(topBarText("Overview"));
  search_->setText(topBarText("Search everything"));
  search_->setAccessibleName(search_->text());
  search_->setToolTip(topBarText("Search everything (\u2318K)"));
  new_->setText(topBarText("New"));
  new_->setAccessibleName(new_->text());
  new_->setToolTip(new_->text());
  const QList<QAction*> items = new_->menu()->actions();
  items[0]->setText(kit::menuItemText(topBarText("New transaction")));
  items[1]->setText(kit::menuItemText(topBarText("Transfer")));
  items[2]->setText(kit::menuItemText(topBarText("Scan receipt")));
  items[4]->setText(kit::menuItemText(topBarText("New account")));
  new_->menu()->setAccessibleName(new_->text());
  ask_->setText(topBarText("Ask Tallyfern"));
  ask_->setAccessibleName(ask_->text());
  ask_->setToolTip(topBarText("Ask Tallyfern (\u2318J)"));
  // Setting the text of a tool button drops the shortcut it carried.
  ask_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
  // The search covers the whole tree below tabs_, so a tab inside an inner widget is retitled as
  // well.
  for (PlaceTab* tab : tabs_->findChildren<PlaceTab*>()) tab->refreshTitle();
  follow();
}

// The menu icons are made with the ink of the moment and have to be made again when the look
// changes; the buttons look up their colour at each paint and need no such pass.
void TopBar::refreshIcons() {
  const QColor ink = kit::tokenColor(kit::ColorToken::ink, kit::appearanceFor(this));
  for (QAction* item : new_->menu()->actions()) {
    const std::string name = item->data().toString().toStdString();
    // The separator has no data, so its name is empty and it is passed over.
    if (!name.empty()) item->setIcon(kit::SymbolCatalog::icon(name, QSize(16, 16), ink));
  }
}

// Counts one gap on each side of the centre, as layOut does: parts of 200, 300 and 120 ask for 620
// + 16 = 636. The height leaves 4 pixels above and below the tallest part and is at least 28 + 8 =
// 36.
QSize TopBar::sizeHint() const {
  const QSize lead = leading_->sizeHint();
  const QSize middle = centre()->sizeHint();
  const QSize trail = trailing_->sizeHint();
  return {lead.width() + middle.width() + trail.width() + 2 * kSpacing,
          std::max({lead.height(), middle.height(), trail.height(), kButtonHeight}) + 2 * 4};
}

// The preferred size is also the smallest, so a layout that honours it does not squeeze the parts
// into each other.
QSize TopBar::minimumSizeHint() const { return sizeHint(); }

void TopBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layOut();
}

bool TopBar::event(QEvent* event) {
  // With no layout on the bar itself, Qt sends it this event when a child's size hint changes, for
  // example when the switcher's text grows. Without it the parts would keep their old widths until
  // the next resize or change of place.
  if (event->type() == QEvent::LayoutRequest) layOut();
  return QWidget::event(event);
}

void TopBar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) refreshTexts();
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) {
    refreshIcons();
  }
}

void TopBar::layOut() {
  // Leading and trailing keep to their edges; the centre is centred on the
  // whole bar, pushed aside only where it would overlap them.
  const QSize lead = leading_->sizeHint();
  const QSize trail = trailing_->sizeHint();
  QWidget* middle = centre();
  const QSize centreSize = middle->sizeHint();
  const auto centredTop = [this](int h) { return (height() - h) / 2; };
  leading_->setGeometry(0, centredTop(lead.height()), lead.width(), lead.height());
  trailing_->setGeometry(width() - trail.width(), centredTop(trail.height()), trail.width(),
                         trail.height());
  const int lowest = lead.width() + kSpacing;
  const int highest = width() - trail.width() - kSpacing - centreSize.width();
  const int centred = (width() - centreSize.width()) / 2;
  // In a bar 1000 wide with parts of 300, 400 and 120, lowest is 308, highest 472 and centred 300,
  // so the centre starts at 308. When the bar is too small, highest drops below lowest and the
  // outer max lets lowest win: the centre stays clear of the leading part first.
  const int left = std::max(lowest, std::min(centred, highest));
  middle->setGeometry(left, centredTop(centreSize.height()), centreSize.width(),
                      centreSize.height());
}

ShellToolBar::ShellToolBar(QWidget* content, QWidget* parent) : QToolBar(parent) {
  setObjectName(QStringLiteral("shellToolBar"));
  setMovable(false);
  setFloatable(false);
  setAllowedAreas(Qt::TopToolBarArea);
  // Stops the request here. NoContextMenu would pass it on to the main window, whose own menu can
  // hide toolbars.
  setContextMenuPolicy(Qt::PreventContextMenu);
  toggleViewAction()->setVisible(false);
  setContentsMargins(0, 0, 0, 0);
  layout()->setContentsMargins(0, 0, 0, 0);
  layout()->setSpacing(0);
  // The toolbar becomes the parent of the content and deletes it along with itself.
  addWidget(content);
}

// The base class is not called, so the style draws no frame or background of its own.
void ShellToolBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kit::tokenColor(kit::ColorToken::ground, kit::appearanceFor(this)));
}

}  // namespace coffer
