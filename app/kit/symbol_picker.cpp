/*
 * Draws symbol tiles, fills a searchable browser with them and joins that browser to the picker
 * row that opens it. The browser's widgets are built once, in its constructor; searching hides and
 * shows them, and a change of language rewrites their texts. A clicked tile goes through choose,
 * whose chosen signal reaches SymbolPicker::setSelection, which updates the row and emits
 * selectionChanged. The tile and browser constructors both install the accessibility factory, so
 * it is in place before assistive technologies can ask about a tile.
 */
#include "app/kit/symbol_picker.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_set>
#include <utility>

#include "app/kit/cell_grid_layout.h"
#include "app/kit/glass.h"
#include "app/kit/icon_catalogue.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"

namespace coffer::kit {

namespace {

QString viewText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Whether the names where `widget` stands are the Spanish ones.
bool namesInSpanish(const QWidget* widget) {
  return isSpanish(QLocale(QString::fromLatin1(environmentLocale(widget).getName())));
}

// One catalogue entry in the browser: its tile in a 44-point square that
// takes the pointer, dimming while pressed.
class IconTileButton final : public PressableArea {
 public:
  IconTileButton(const std::string& symbol, bool selected)
      : symbol_(symbol), tile_(new IconTile(symbol, selected)) {
    setFocusPolicy(Qt::TabFocus);
    setMinimumSize(IconBrowser::kTileCell, IconBrowser::kTileCell);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(tile_, 0, Qt::AlignCenter);
  }

  const std::string& symbol() const noexcept { return symbol_; }
  bool isSelected() const noexcept { return tile_->isSelected(); }
  QSize sizeHint() const override { return {IconBrowser::kTileCell, IconBrowser::kTileCell}; }

 protected:
  // The keyboard focus: a ring in the accent around the tile.
  void paintEvent(QPaintEvent*) override {
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tokenColor(ColorToken::accent, appearanceFor(this)), 2));
    painter.setBrush(Qt::NoBrush);
    // Moved in by 1 so the 2-wide line stays inside the widget: in a 44-point square it covers the
    // outer 2 points on each side, just the margin around the 40-point tile.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), IconTile::kRadius + 2,
                            IconTile::kRadius + 2);
  }

 private:
  std::string symbol_;
  IconTile* tile_;
};

// A tile button is a button named after its symbol, selected when its
// symbol is the one chosen.
class IconTileAccessible final : public QAccessibleWidget {
 public:
  explicit IconTileAccessible(IconTileButton* button)
      : QAccessibleWidget(button, QAccessible::Button) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = static_cast<IconTileButton*>(widget())->isSelected();
    return state;
  }
  QStringList actionNames() const override {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction()) {
      // The press action goes through click, so it emits clicked and reaches choose just as a
      // mouse press does.
      static_cast<IconTileButton*>(widget())->click();
      return;
    }
    QAccessibleWidget::doAction(name);
  }
};

// The tile inside a button or the picker row would otherwise be announced as a second object
// beside the labelled one. Reporting it as invisible, with no role, lets assistive technologies
// pass over it.
class HiddenTileAccessible final : public QAccessibleWidget {
 public:
  explicit HiddenTileAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.invisible = true;
    return state;
  }
};

// Qt asks with the class name of an object and then with those of its base classes, until a
// factory answers. Null means not handled here.
QAccessibleInterface* symbolPickerAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("coffer::kit::IconTile")) {
    return new HiddenTileAccessible(static_cast<QWidget*>(object));
  }
  // IconTileButton has no Q_OBJECT of its own, so it arrives under the name of its base class. The
  // dynamic_cast picks it out from other pressable areas, such as SymbolPicker, which get null
  // here.
  if (className == QLatin1String("coffer::kit::PressableArea")) {
    if (auto* button = dynamic_cast<IconTileButton*>(object)) return new IconTileAccessible(button);
  }
  return nullptr;
}

void installSymbolPickerAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(symbolPickerAccessibleFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace

IconTile::IconTile(std::string symbol, bool selected, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), selected_(selected) {
  installSymbolPickerAccessibility();
  setFixedSize(kSide, kSide);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  crossFade_.setStartValue(0.0);
  crossFade_.setEndValue(1.0);
  connect(&crossFade_, &QVariantAnimation::valueChanged, this, [this] { update(); });
  connect(&crossFade_, &QVariantAnimation::finished, this, [this] {
    fading_.clear();
    update();
  });
}

void IconTile::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

void IconTile::setSymbol(std::string symbol, std::optional<Motion::Animation> animation) {
  if (symbol == symbol_) return;
  // Stopping first lets a change in the middle of a fade start over: from a to b, then to c
  // halfway, b fades into c and a disappears at once.
  crossFade_.stop();
  fading_ = std::exchange(symbol_, std::move(symbol));
  if (animation) {
    crossFade_.setEasingCurve(easingCurve(*animation));
    crossFade_.setDuration(std::max(1, animation->milliseconds()));
    crossFade_.start();
  } else {
    fading_.clear();
  }
  update();
}

bool IconTile::isCrossFading() const { return crossFade_.state() == QAbstractAnimation::Running; }

bool IconTile::drawsSymbol(const std::string& symbol) { return SymbolCatalog::resolves(symbol); }

QColor IconTile::symbolColor() const {
  return tokenColor(selected_ ? ColorToken::accent : ColorToken::inkSecondary, appearanceFor(this));
}

QColor IconTile::fillColor() const {
  return tokenColor(selected_ ? ColorToken::accentWash : ColorToken::surface3, appearanceFor(this));
}

void IconTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath tile;
  tile.addRoundedRect(QRectF(rect()), kRadius, kRadius);
  painter.fillPath(tile, fillColor());
  // The symbol as it stands in a line of the third title step.
  const double side = TypeRamp::size(TypeRamp::Step::title3, Density::comfortable) * 1.2;
  const QRectF box(QPointF(width() - side, height() - side) / 2, QSizeF(side, side));
  // A tile that had an empty name has nothing to fade out, so the new symbol appears at full
  // strength at once instead of fading in.
  const bool fadingNow = !fading_.empty() && crossFade_.state() == QAbstractAnimation::Running;
  const double shown = fadingNow ? crossFade_.currentValue().toDouble() : 1.0;
  const QColor color = symbolColor();
  // At a value of 0.25 the old symbol is drawn at opacity 0.75 and the new one at 0.25. The
  // drawsSymbol checks matter because paint would put the fallback picture on a tile meant to stay
  // empty.
  if (fadingNow && drawsSymbol(fading_)) {
    painter.setOpacity(1.0 - shown);
    SymbolCatalog::paint(painter, fading_, box, color);
  }
  if (drawsSymbol(symbol_)) {
    painter.setOpacity(shown);
    SymbolCatalog::paint(painter, symbol_, box, color);
  }
}

IconBrowser::IconBrowser(std::string selection, QWidget* parent)
    : QWidget(parent), selection_(std::move(selection)), spanish_(false) {
  installSymbolPickerAccessibility();
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  search_ = new QLineEdit;
  search_->setPlaceholderText(interfaceText("Search icons"));
  search_->setAccessibleName(interfaceText("Search icons"));
  search_->setClearButtonEnabled(true);
  search_->addAction(
      SymbolCatalog::icon("magnifyingglass", QSize(14, 14),
                          tokenColor(ColorToken::inkSecondary, currentLook().appearance)),
      QLineEdit::LeadingPosition);
  auto* searchRow = new QHBoxLayout;
  searchRow->setContentsMargins(16, 4, 16, 8);
  searchRow->addWidget(search_);
  column->addLayout(searchRow);

  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  // Tab goes from the search field to the tiles; the area follows the focus.
  scroll_->setFocusPolicy(Qt::NoFocus);
  // The body takes the width of the viewport, so the tile grids wrap to it instead of running past
  // the edge, where no horizontal bar is offered.
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->setAutoFillBackground(false);
  scroll_->viewport()->setAutoFillBackground(false);
  auto* body = new QWidget;
  body->setAutoFillBackground(false);
  auto* groups = new QVBoxLayout(body);
  groups->setContentsMargins(16, 16, 16, 16);
  groups->setSpacing(16);
  noMatch_ = new KitLabel(interfaceText("No icon matches that."), TypeRamp::Step::body,
                          ColorToken::inkSecondary);
  noMatch_->setWordWrap(true);
  noMatch_->setVisible(false);
  groups->addWidget(noMatch_);
  // Sections and tiles are stored in catalogue order, with none left out, because applyLanguage
  // later matches them to the catalogue by index.
  for (const IconGroup& group : IconGroup::catalogue()) {
    Section section;
    section.box = new QWidget;
    auto* stackOf = new QVBoxLayout(section.box);
    stackOf->setContentsMargins(0, 0, 0, 0);
    stackOf->setSpacing(8);
    section.title =
        new KitLabel(viewText(group.english), TypeRamp::Step::caption, ColorToken::inkSecondary);
    section.title->setHeading(true);
    stackOf->addWidget(section.title);
    auto* grid = new QWidget;
    auto* tiles = new CellGridLayout(kTileCell, kGridSpacing, 8);
    grid->setLayout(tiles);
    for (const IconChoice& icon : group.icons) {
      const std::string symbol(icon.symbol);
      auto* button = new IconTileButton(symbol, symbol == selection_);
      // The symbol is captured by value, since the loop's string is gone by the time of a click.
      connect(button, &QAbstractButton::clicked, this, [this, symbol] { choose(symbol); });
      tiles->addWidget(button);
      section.tiles.emplace_back(symbol, button);
    }
    stackOf->addWidget(grid);
    groups->addWidget(section.box);
    sections_.push_back(std::move(section));
  }
  groups->addStretch(1);
  scroll_->setWidget(body);
  column->addWidget(scroll_, 1);

  stack_ = new SheetStack(content);
  stack_->setTitle(interfaceText("Icon"));
  cancel_ = new PillButton(interfaceText("Cancel"), PillButton::Kind::glass);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { dismissSheet(this); });
  stack_->addToolbarItem(cancel_, ToolbarPlacement::cancellation);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->addWidget(stack_);
  setSheetSize(this, SheetSize::picker);
  sheetFrame(this, kMinimumWidth, kMinimumHeight);
  sheetBackground(this);

  connect(search_, &QLineEdit::textChanged, this, [this] { filter(); });
  // Replaces the English titles set above where Spanish applies and gives the tiles their
  // accessible names, which they have not had until now.
  applyLanguage();
}

QString IconBrowser::query() const { return search_->text(); }

void IconBrowser::setQuery(const QString& query) { search_->setText(query); }

std::vector<QString> IconBrowser::shownGroupTitles() const {
  std::vector<QString> titles;
  for (const Section& section : sections_) {
    // isHidden reports an explicit hide, not whether the widget is on screen, so the answer also
    // holds before the sheet is shown.
    if (!section.box->isHidden()) titles.push_back(section.title->text());
  }
  return titles;
}

std::vector<QAbstractButton*> IconBrowser::shownTiles() const {
  std::vector<QAbstractButton*> tiles;
  for (const Section& section : sections_) {
    if (section.box->isHidden()) continue;
    for (const auto& [symbol, button] : section.tiles) {
      if (!button->isHidden()) tiles.push_back(button);
    }
  }
  return tiles;
}

QAbstractButton* IconBrowser::tileButton(const std::string& symbol) const {
  for (const Section& section : sections_) {
    for (const auto& [name, button] : section.tiles) {
      if (name == symbol) return button;
    }
  }
  return nullptr;
}

// Taken from the first group not filtered out, and 0 when no group is left. The call to front
// relies on a shown group having at least one tile; filter keeps to this by hiding a group without
// matches.
int IconBrowser::columnCount() const {
  for (const Section& section : sections_) {
    if (section.box->isHidden()) continue;
    const auto* grid = section.tiles.front().second->parentWidget();
    return static_cast<const CellGridLayout*>(grid->layout())->columns(grid->width());
  }
  return 0;
}

Motion::Animation IconBrowser::choiceAnimation(bool reduceMotion) {
  return Motion::Resolver{reduceMotion}.animation(Motion::Spring::snappy, Motion::Kind::settle);
}

void IconBrowser::showEvent(QShowEvent* event) {
  // The sheet's chrome writes its locale after the browser was made.
  applyLanguage();
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system, as when a minimised window is restored; the
  // focus then stays where the user left it.
  if (!event->spontaneous()) search_->setFocus(Qt::OtherFocusReason);
}

// Can be run again, as showEvent does: it rewrites titles and names in place and leaves the choice
// and the search alone. The tile at index 3 of section 1 is named from icon 3 of catalogue group
// 1.
void IconBrowser::applyLanguage() {
  spanish_ = namesInSpanish(this);
  const auto& catalogue = IconGroup::catalogue();
  for (std::size_t g = 0; g < sections_.size(); ++g) {
    const IconGroup& group = catalogue[g];
    sections_[g].title->setText(viewText(spanish_ ? group.spanish : group.english));
    for (std::size_t i = 0; i < group.icons.size(); ++i) {
      sections_[g].tiles[i].second->setAccessibleName(
          QString::fromStdString(group.icons[i].displayName(spanish_)));
    }
  }
}

void IconBrowser::choose(const std::string& symbol) {
  selection_ = symbol;
  for (Section& section : sections_) {
    for (auto& [name, button] : section.tiles) {
      // Tiles are compared by name, so a symbol listed in two groups is marked in both, and
      // setSelected repaints just those that change.
      button->findChild<IconTile*>()->setSelected(name == symbol);
    }
  }
  // Sent before the sheet is dismissed, so the picker row already holds the new symbol when the
  // sheet closes.
  emit chosen(QString::fromStdString(symbol));
  dismissSheet(this);
}

void IconBrowser::filter() {
  const std::vector<IconGroup> matching = IconGroup::matching(search_->text().toStdString());
  std::unordered_set<std::string_view> kept;
  for (const IconGroup& group : matching) {
    for (const IconChoice& icon : group.icons) kept.insert(icon.symbol);
  }
  for (Section& section : sections_) {
    bool any = false;
    for (auto& [symbol, button] : section.tiles) {
      // Tiles are kept by symbol, not by group: one listed in two groups shows in both even when
      // the search matched it in a single group.
      const bool shown = kept.contains(symbol);
      button->setVisible(shown);
      any = any || shown;
    }
    section.box->setVisible(any);
  }
  noMatch_->setVisible(matching.empty());
  scroll_->verticalScrollBar()->setValue(0);
}

// The tile is built from selection_, not from the parameter, which has been moved from by then.
// This depends on selection_ being declared before tile_ in the class.
SymbolPicker::SymbolPicker(std::string selection, QWidget* parent)
    : PressableArea(parent),
      selection_(std::move(selection)),
      tile_(new IconTile(selection_, true)),
      name_(new KitLabel(QString(), TypeRamp::Step::body, ColorToken::ink)),
      change_(new KitLabel(interfaceText("Change…"), TypeRamp::Step::body, ColorToken::accent)) {
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  auto* line = new QHBoxLayout(this);
  // Room for the focus ring around the tile.
  line->setContentsMargins(2, 2, 2, 2);
  line->setSpacing(12);
  line->addWidget(tile_, 0, Qt::AlignVCenter);
  line->addWidget(name_, 1, Qt::AlignVCenter);
  line->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
  line->addWidget(change_, 0, Qt::AlignVCenter);
  for (QWidget* part : {static_cast<QWidget*>(name_), static_cast<QWidget*>(change_)}) {
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  name_->setElided(true);
  connect(this, &QAbstractButton::clicked, this, &SymbolPicker::browse);
  refreshName();
}

void SymbolPicker::setSelection(std::string selection, bool animated) {
  // An unchanged value sends no signal, so an editor that writes back what it has just been told
  // does not start a loop.
  if (selection == selection_) return;
  selection_ = std::move(selection);
  tile_->setSymbol(
      selection_, animated ? std::optional(IconBrowser::choiceAnimation(currentLook().reduceMotion))
                           : std::nullopt);
  refreshName();
  emit selectionChanged(QString::fromStdString(selection_));
}

QString SymbolPicker::shownName() const {
  if (const std::optional<IconChoice> choice = IconChoice::named(selection_)) {
    return QString::fromStdString(choice->displayName(namesInSpanish(this)));
  }
  return interfaceText("Icon");
}

void SymbolPicker::browse() {
  // A click while the sheet is open does nothing, so one row has at most one browser.
  if (isBrowsing()) return;
  auto* browser = new IconBrowser(selection_);
  auto* host = new SheetHost(browser, window());
  host->sheetChrome();
  connect(browser, &IconBrowser::chosen, this,
          [this](const QString& symbol) { setSelection(symbol.toStdString(), true); });
  // Cleared as soon as the dialog finishes, so the row can be opened again without waiting for the
  // host to be destroyed. Should the host be destroyed by other means, the QPointer becomes null
  // by itself.
  connect(host, &QDialog::finished, this, [this] { browsing_ = nullptr; });
  browsing_ = host;
  host->present();
}

bool SymbolPicker::isBrowsing() const { return browsing_ != nullptr; }

IconBrowser* SymbolPicker::browser() const {
  return browsing_ != nullptr ? qobject_cast<IconBrowser*>(browsing_->content()) : nullptr;
}

void SymbolPicker::showEvent(QShowEvent* event) {
  // The language depends on where the row stands, which may have changed since the constructor
  // wrote the name.
  refreshName();
  PressableArea::showEvent(event);
}

void SymbolPicker::paintEvent(QPaintEvent*) {
  if (!hasFocus()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(tokenColor(ColorToken::accent, appearanceFor(this)), 2));
  painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), IconTile::kRadius + 2,
                          IconTile::kRadius + 2);
}

// Has to run after a change of selection_, since neither text follows it by itself. The accessible
// name joins both labels, as in "Icon, Change…", because together they label one button.
void SymbolPicker::refreshName() {
  const QString name = shownName();
  name_->setText(name);
  setAccessibleName(name + QStringLiteral(", ") + change_->text());
}

}  // namespace coffer::kit
