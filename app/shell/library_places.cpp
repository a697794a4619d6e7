/*
 * Builds the Library list and the thin wrappers that show the settings and rates screens as
 * places, and registers all three with the window's pages. The list is generated from a static
 * table of groups, which libraryGroups also hands out, so rows and table cannot drift apart. A
 * chosen row changes only the navigator: it goes to a place, starts the search or raises the flag
 * of a sheet. The wrappers know nothing of the screens inside them; they call a builder function
 * and lay out whatever widget it returns.
 */
#include "app/shell/library_places.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <array>

#include "app/kit/design_tokens.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/navigation/navigator.h"
#include "app/navigation/place_pages.h"

namespace coffer {

namespace {

constexpr int kRowSymbolSide = 18;
constexpr int kPlaceChevronSide = 11;
constexpr int kMinimumSpacer = 8;

// The order here is the order of the rows. The count is part of each array's type and has to grow
// with the list; 8, 6 and 1 make the fifteen places.
constexpr std::array<Destination, 8> kMoneyGroup = {
    Destination::accounts, Destination::banks,    Destination::investments,
    Destination::debts,    Destination::shared,   Destination::commitments,
    Destination::taxes,    Destination::documents};
constexpr std::array<Destination, 6> kLibraryGroup = {Destination::categories, Destination::payees,
                                                      Destination::products,   Destination::tags,
                                                      Destination::rules,      Destination::rates};
constexpr std::array<Destination, 1> kSettingsGroup = {Destination::settings};
// The sections are built over the arrays above, which are static like this table.
const std::array<SidebarSection, 3> kGroups = {
    SidebarSection{std::nullopt, kMoneyGroup},
    SidebarSection{std::string_view("Library"), kLibraryGroup},
    SidebarSection{std::nullopt, kSettingsGroup}};

// A symbol tinted with a token of the look in force, resolved at each paint.
class TintedSymbol final : public QWidget {
 public:
  // Only a view of the symbol's name is kept, so its characters must outlive the widget, as those
  // of a string literal do.
  TintedSymbol(std::string_view symbol, int side, kit::ColorToken token, QWidget* parent)
      : QWidget(parent), symbol_(symbol), token_(token) {
    setFixedSize(side, side);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is looked up here and not stored, so a repaint is enough to follow a change of
    // appearance.
    kit::SymbolCatalog::paint(painter, symbol_, QRectF(rect()),
                              kit::tokenColor(token_, kit::appearanceFor(this)));
  }

 private:
  std::string_view symbol_;
  kit::ColorToken token_;
};

}  // namespace

// The span points into a static table and stays valid for the program's life.
std::span<const SidebarSection> libraryGroups() { return kGroups; }

LibraryRow::LibraryRow(const QString& title, std::string_view symbol, bool chevron, QWidget* parent)
    : kit::PressableArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setObjectName(QStringLiteral("libraryRow"));
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(20, 10, 20, 10);
  line->setSpacing(12);
  line->addWidget(new TintedSymbol(symbol, kRowSymbolSide, kit::ColorToken::ink, this), 0,
                  Qt::AlignVCenter);
  title_ = new kit::KitLabel(title, kit::TypeRamp::Step::body, kit::ColorToken::ink, this);
  line->addWidget(title_, 0, Qt::AlignVCenter);
  // The fixed gap keeps title and chevron apart in a narrow row; the stretch takes all the width
  // left over and pushes the chevron to the far edge.
  line->addSpacing(kMinimumSpacer);
  line->addStretch(1);
  // Without a chevron the pointer stays null, which is what hasChevron reports.
  if (chevron) {
    chevron_ =
        new TintedSymbol("chevron.forward", kPlaceChevronSide, kit::ColorToken::inkTertiary, this);
    line->addWidget(chevron_, 0, Qt::AlignVCenter);
  }
  setAccessibleName(title);
}

void LibraryRow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // click() emits the same clicked signal as the pointer does, so the actions connected to it
      // need no second path. Other keys, Space among them, go to the base class.
      click();
      return;
    default:
      kit::PressableArea::keyPressEvent(event);
  }
}

MoreView::MoreView(CofferStore& /*store*/, Navigator& navigator, QWidget* parent)
    : kit::Form(parent), navigator_(navigator) {
  setObjectName(QStringLiteral("more"));
  search_ = new LibraryRow(kit::interfaceText("Search"), "magnifyingglass", false);
  addSection()->addRow(search_);
  connect(search_, &QAbstractButton::clicked, this, &MoreView::chooseSearch);
  for (const SidebarSection& group : kGroups) {
    // An untitled group passes an empty text as its section title.
    kit::FormSection* section =
        addSection(group.title() ? QString::fromStdString(*group.title()) : QString());
    for (Destination place : group.places) {
      auto* row = new LibraryRow(QString::fromStdString(coffer::title(place)), symbol(place), true);
      section->addRow(row);
      // The pairs are kept in display order for placeRow to search.
      places_.emplace_back(place, row);
      // The place is captured by value, since the loop variable is gone by the time the row is
      // clicked.
      connect(row, &QAbstractButton::clicked, this, [this, place] { choosePlace(place); });
    }
  }
  kit::FormSection* files = addSection();
  import_ = new LibraryRow(kit::interfaceText("Import"), "square.and.arrow.down", false);
  appImport_ =
      new LibraryRow(kit::interfaceText("Import from another app"), "arrow.down.doc", false);
  export_ = new LibraryRow(kit::interfaceText("Export and backup"), "square.and.arrow.up", false);
  for (LibraryRow* row : {import_, appImport_, export_}) files->addRow(row);
  // These three rows raise a flag on the navigator and leave the destination alone, which is why
  // they carry no chevron.
  connect(import_, &QAbstractButton::clicked, this,
          [this] { navigator_.setShowingImporter(true); });
  connect(appImport_, &QAbstractButton::clicked, this,
          [this] { navigator_.setShowingAppImporter(true); });
  connect(export_, &QAbstractButton::clicked, this,
          [this] { navigator_.setShowingExporter(true); });
  kit::formChrome(this);
  setWindowTitle(title());
  setAccessibleName(title());
}

QString MoreView::title() { return kit::interfaceText("More"); }

// A linear search over fifteen entries; a place outside the table, such as the dashboard, gives
// null.
LibraryRow* MoreView::placeRow(Destination place) const {
  for (const auto& [at, row] : places_)
    if (at == place) return row;
  return nullptr;
}

void MoreView::chooseSearch() {
  // Search is started on the dashboard. The destination is changed first, and only when it
  // differs, then searching is switched on.
  if (navigator_.destination() != Destination::dashboard)
    navigator_.setDestination(Destination::dashboard);
  navigator_.setSearching(true);
}

void MoreView::choosePlace(Destination place) {
  // The place is recorded before the navigation, so anything that reacts to go() already finds it
  // set.
  navigator_.setMorePlace(place);
  navigator_.go(place);
}

namespace {

// Adding the screen to the layout makes the wrapper its parent and owner. A null screen leaves an
// empty layout without margins.
void fill(QWidget* wrapper, QWidget* screen) {
  auto* column = new QVBoxLayout(wrapper);
  column->setContentsMargins(0, 0, 0, 0);
  if (screen != nullptr) column->addWidget(screen);
}

}  // namespace

SettingsPlace::SettingsPlace(CofferStore& store, PlaceSettings settings,
                             const SettingsScreenBuilder& screen, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("settingsPlace"));
  // An empty builder is skipped, as calling an empty std::function would throw. The nullopt asks
  // for the settings without narrowing them to one pane.
  if (screen) screen_ = screen(SettingsScreenObjects{&store, settings, std::nullopt});
  fill(this, screen_);
}

RatesPlace::RatesPlace(CofferStore& store, RateFetchSetting* rateFetch,
                       const RatesScreenBuilder& screen, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("ratesPlace"));
  if (screen) screen_ = screen(RatesScreenObjects{&store, rateFetch});
  fill(this, screen_);
}

// The builders keep copies of the screen functions and of the settings' pointers, so the arguments
// may go after this call; the objects behind the pointers must live as long as pages can be built.
void addLibraryPlaces(PlacePages& pages, PlaceSettings settings, LibraryPlaceScreens screens) {
  pages.add(Destination::more, [](const PageObjects& objects) -> QWidget* {
    // MoreView takes both by reference, so both must exist; the two other places need only the
    // store.
    if (objects.store == nullptr || objects.navigator == nullptr) return nullptr;
    return new MoreView(*objects.store, *objects.navigator);
  });
  pages.add(Destination::settings,
            [settings, screen = screens.settings](const PageObjects& objects) -> QWidget* {
              if (objects.store == nullptr) return nullptr;
              return new SettingsPlace(*objects.store, settings, screen);
            });
  pages.add(Destination::rates,
            [rateFetch = settings.rateFetch,
             screen = screens.rates](const PageObjects& objects) -> QWidget* {
              if (objects.store == nullptr) return nullptr;
              return new RatesPlace(*objects.store, rateFetch, screen);
            });
}

}  // namespace coffer
