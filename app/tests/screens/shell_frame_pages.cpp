// The gallery's shell: the top bar wide and narrow, the place tabs with
// each kind of highlight, and the main window's shell on a few places and
// with the search palette open. No place has a screen yet, so the shell's
// pages are the gallery's own: a heading and a few cards of sample text.
#include <QMainWindow>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "app/kit/card.h"
#include "app/kit/kit_label.h"
#include "app/model/budget_scope.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/shell/place_tabs.h"
#include "app/shell/shell.h"
#include "app/shell/top_bar.h"
#include "core/dates/clock.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace shell_frame_pages {
namespace {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;

// Each page pairs a name with a factory that builds a new window for the language it is given. The
// bar and tab windows make one Navigator per sample and send it to its place before the widget
// that reads it is built. ShellWindow keeps its navigator, scope and pages as members and fills
// them before it builds the Shell that refers to them. All stores and scopes here run on a clock
// fixed at this date, so the day of drawing does not change them.
const CalendarDate kGalleryToday{2026, 3, 15};

// The owner frees the store as its QObject child, so callers keep a plain pointer and must not
// delete it.
CofferStore* closedStore(QObject* owner) {
  auto* store = new CofferStore(std::make_shared<FixedClock>(kGalleryToday), std::nullopt, nullptr);
  store->setParent(owner);
  return store;
}

kit::KitLabel* caption(const QString& text) {
  return new kit::KitLabel(text, Step::caption, ColorToken::inkSecondary);
}

// The gallery's page of a place: its own heading where the shell draws
// none, then three cards of sample figures.
QWidget* samplePage(Destination place, GalleryLanguage language) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(32, 8, 32, 24);
  column->setSpacing(16);
  if (!PlacePages::hasHeader(place)) {
    auto* heading =
        new kit::KitLabel(QString::fromStdString(title(place)), Step::hero, ColorToken::ink);
    heading->setHeading(true);
    column->addWidget(heading);
  }
  auto* cards = new QHBoxLayout;
  cards->setSpacing(16);
  // Index 0 is English and index 1 Spanish, the order galleryText takes them in. The amounts are
  // finished text in each language's own style, 1,234.56 against 1.234,56, so no formatter runs
  // here.
  const char* samples[][2] = {
      {"Checking · 1,234.56 €", "Cuenta corriente · 1.234,56 €"},
      {"Groceries this month · 312.40 €", "Supermercado este mes · 312,40 €"},
      {"Rent on the 1st · 850.00 €", "Alquiler el día 1 · 850,00 €"}};
  for (const auto& sample : samples) {
    cards->addWidget(new kit::Card(new kit::KitLabel(galleryText(language, sample[0], sample[1]),
                                                     Step::body, ColorToken::ink)));
  }
  column->addLayout(cards);
  // The stretch takes the spare height, which keeps the cards at the top of a tall page.
  column->addStretch(1);
  return page;
}

// The top bar on a place, in a toolbar of the given width.
QWidget* barOn(QWidget* owner, Destination place, bool narrow, int width) {
  // Navigator and store are children of the window, not of the frame, and the bar gets both by
  // reference.
  auto* navigator = new Navigator(owner);
  navigator->go(place);
  // Only a main window has a toolbar area. Once the layout adopts it, Qt clears its window flag
  // and it is drawn as an ordinary child.
  auto* frame = new QMainWindow;
  frame->setFixedSize(width, 52);
  auto* bar = new TopBar(*closedStore(owner), *navigator);
  // Narrowness is not worked out from the width here: the caller passes both and must keep them in
  // step, such as 1240 with false and 700 with true.
  bar->setNarrow(narrow);
  frame->addToolBar(new ShellToolBar(bar));
  frame->setCentralWidget(new QWidget);
  return frame;
}

std::unique_ptr<QWidget> topBarWindow(GalleryLanguage language) {
  auto window = std::make_unique<GroundedWindow>();
  auto* column = new QVBoxLayout(window.get());
  column->setContentsMargins(0, 24, 0, 24);
  column->setSpacing(12);
  // Capturing by reference is enough because the lambda is only called before this function
  // returns.
  const auto add = [&](Destination place, bool narrow, int width, const char* english,
                       const char* spanish) {
    auto* text = caption(galleryText(language, english, spanish));
    text->setContentsMargins(16, 0, 0, 0);
    column->addWidget(text, 0, Qt::AlignLeft);
    column->addWidget(barOn(window.get(), place, narrow, width), 0, Qt::AlignLeft);
  };
  add(Destination::dashboard, false, 1240, "Wide, on the overview", "Ancha, en el resumen");
  add(Destination::banks, false, 1240, "Wide, on connected banks",
      "Ancha, en los bancos conectados");
  add(Destination::tags, false, 1240, "Wide, on tags", "Ancha, en las etiquetas");
  add(Destination::investments, true, 900, "Narrow, on investments",
      "Estrecha, en las inversiones");
  add(Destination::settings, true, 700, "Narrow, on settings", "Estrecha, en los ajustes");
  column->addStretch(1);
  return window;
}

std::unique_ptr<QWidget> placeTabsWindow(GalleryLanguage language) {
  auto window = std::make_unique<GroundedWindow>();
  auto* column = new QVBoxLayout(window.get());
  column->setContentsMargins(32, 24, 32, 24);
  column->setSpacing(10);
  struct Case {
    Destination place;
    const char* english;
    const char* spanish;
  };
  // The captions state the expected highlight by hand, while PlaceTabs sees only the navigator. If
  // a place moves to another tab, its caption has to be edited too.
  const Case cases[] = {
      {Destination::dashboard, "On the overview: its own tab", "En el resumen: su propia pestaña"},
      {Destination::budget, "On the budget: its own tab", "En el presupuesto: su propia pestaña"},
      {Destination::banks, "On connected banks: Accounts", "En los bancos conectados: Cuentas"},
      {Destination::taxes, "On taxes: Reports", "En los impuestos: Informes"},
      {Destination::tags, "On tags: none", "En las etiquetas: ninguna"},
      {Destination::more, "On more: none", "En más: ninguna"},
  };
  for (const Case& c : cases) {
    // One navigator per row: with a shared one, all the rows would refer to the same place.
    auto* navigator = new Navigator(window.get());
    navigator->go(c.place);
    column->addWidget(caption(galleryText(language, c.english, c.spanish)), 0, Qt::AlignLeft);
    column->addWidget(new PlaceTabs(*navigator), 0, Qt::AlignLeft);
  }
  column->addStretch(1);
  return window;
}

// The main window with its shell on `place`, its fades run to their end
// once it is on screen.
class ShellWindow final : public QMainWindow {
 public:
  ShellWindow(GalleryLanguage language, Destination place, bool searching)
      : clock_(kGalleryToday), scope_(clock_) {
    store_ = closedStore(this);
    // Each destination gets a page, not just the one shown. The factory copies the place and
    // language, since the loop variable is gone by the time a later call could use it.
    for (const Destination each : destinationAllCases) {
      pages_.add(each, [each, language](const PageObjects&) { return samplePage(each, language); });
    }
    // Place, search text and search flag are set before the shell exists, so it is built in that
    // state.
    navigator_.go(place);
    if (searching) {
      navigator_.setSearchText(galleryText(language, "rent", "alquiler").toStdString());
      navigator_.setSearching(true);
    }
    shell_ = new Shell(*store_, navigator_, scope_, pages_, {});
    shell_->install(*this);
  }
  // The shell goes before the navigator and pages it stands on.
  ~ShellWindow() override { delete shell_; }

 protected:
  void showEvent(QShowEvent* event) override {
    QMainWindow::showEvent(event);
    shell_->settleMotion();
  }

 private:
  // Must stay above scope_, which is constructed from it; members are built in the order they are
  // declared.
  FixedClock clock_;
  BudgetScope scope_;
  Navigator navigator_;
  PlacePages pages_;
  // A child of this window, so Qt frees it in the base destructor, after the shell and the members
  // above are gone.
  CofferStore* store_;
  Shell* shell_;
};

// The lambda copies its arguments because the returned page outlives this call.
GalleryPage shellPage(const char* name, Destination place, bool searching = false) {
  return {QString::fromUtf8(name), [place, searching](GalleryLanguage language) {
            return std::unique_ptr<QWidget>(new ShellWindow(language, place, searching));
          }};
}

}  // namespace
}  // namespace shell_frame_pages

// The first two entries are functions that already have the factory's signature; shellPage wraps
// the others to fix their place and search flag.
std::vector<GalleryPage> shellFramePages() {
  using namespace shell_frame_pages;
  return {
      {QStringLiteral("shell-top-bar"), topBarWindow},
      {QStringLiteral("shell-place-tabs"), placeTabsWindow},
      shellPage("shell-frame-overview", Destination::dashboard),
      shellPage("shell-frame-banks", Destination::banks),
      shellPage("shell-frame-tags", Destination::tags),
      shellPage("shell-frame-search", Destination::transactions, true),
  };
}

}  // namespace coffer::gallery
