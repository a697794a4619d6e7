// The gallery's pages of the overview's piece frame: the grid with the
// starting pieces' sizes, cards with and without their title row's parts
// (customising too), rows with one under the pointer, and the wording of
// each kind of alert.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/model/coffer_store.h"
#include "app/overview/alert_phrasing.h"
#include "app/overview/panel_grid_layout.h"
#include "app/overview/piece_card.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "db/access/connection.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// The label wraps, so a long caption grows downwards inside its card instead of widening it. It is
// made without a parent; the card or layout it is handed to takes it over.
kit::KitLabel* pieceCaption(const QString& words) {
  auto* label =
      new kit::KitLabel(words, kit::TypeRamp::Step::callout, kit::ColorToken::inkSecondary);
  label->setWordWrap(true);
  return label;
}

// Takes whole cents, so 4820 stands for 48.20 euros. The format follows interfaceLocale() at the
// moment of the call, not the language a page is given.
QString amount(std::int64_t cents) {
  return QString::fromStdString(
      formatted(Money(cents, CurrencyCode::eur()), interfaceLocale().getName()));
}

// A row of a listing piece: a name and an amount at the trailing end.
PieceRow* sampleRow(const QString& name, const QString& amount) {
  // The widget starts without a parent and goes to the PieceRow built at the end.
  auto* content = new QWidget;
  auto* line = new QHBoxLayout(content);
  line->setContentsMargins(0, 6, 0, 6);
  // The stretch of 1 gives the name all the spare width, which pushes the amount to the trailing
  // end.
  line->addWidget(new kit::KitLabel(name, kit::TypeRamp::Step::body, kit::ColorToken::ink), 1);
  line->addWidget(
      new kit::KitLabel(amount, kit::TypeRamp::Step::amountSmall, kit::ColorToken::ink));
  // The row also gets name and amount joined by a comma as one string. Its callback is empty, so
  // it leads nowhere in the gallery.
  return new PieceRow(content, name + QStringLiteral(", ") + amount, [] {});
}

// Builds the same three rows each time; hoverSecond only decides whether the middle one is sent an
// enter event. With it set, the call runs the event loop for up to about a second before
// returning.
PieceCard* rowsCard(GalleryLanguage language, bool hoverSecond) {
  auto* card = new PieceCard({.title = galleryText(language, "Merchants", "Comercios"),
                              .link = "Transactions",
                              .open = [] {}});
  QVBoxLayout* rows = PieceRow::stack();
  rows->addWidget(sampleRow(galleryText(language, "Bakery", "Panadería"), amount(4820)));
  PieceRow* hovered =
      sampleRow(galleryText(language, "Supermarket", "Supermercado"), amount(31275));
  rows->addWidget(hovered);
  rows->addWidget(sampleRow(galleryText(language, "Pharmacy", "Farmacia"), amount(1990)));
  // The stretch takes the height left over, so the rows keep their own height at the top of the
  // card.
  rows->addStretch(1);
  // The rows go into the card before the enter event is sent, so the hovered row is already in its
  // place when it reacts.
  card->setBodyLayout(rows);
  if (hoverSecond) {
    // Local, scene and global position are the same point. No real pointer is involved, so the
    // picture doesn't depend on where the mouse is.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    // sendEvent delivers at once, so the row has handled the event before the wait below begins
    // and the event may live on the stack.
    QCoreApplication::sendEvent(hovered, &enter);
    // Drawn with the wash settled.
    QElapsedTimer clock;
    clock.start();
    // Ends when the wash reaches 1.0 or after 1000 ms, whichever comes first, so a wash that never
    // completes can't hang the page.
    while (hovered->washLevel() < 1.0 && clock.elapsed() < 1000) {
      // Timers on this thread only fire while events are processed, so without this call an
      // animated wash would stand still. Each pass handles events for 5 ms at most.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }
  return card;
}

// The grid of the overview's starting sizes, each card naming its size.
class GridPage : public GroundedWindow {
 public:
  explicit GridPage(GalleryLanguage language) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    auto* panel = new QWidget;
    auto* grid = new PanelGridLayout(16, 272, panel);
    // Seven pieces that cover 2 + 1 + 2 + 4 + 1 + 1 + 1 = 12 cells of the grid. They are added in
    // this order.
    const PanelSize sizes[] = {{2, 1}, {1, 1}, {1, 2}, {2, 2}, {1, 1}, {1, 1}, {1, 1}};
    int number = 1;
    for (const PanelSize& size : sizes) {
      // Braced initialisers run in the order written, so number++ in the title has taken effect
      // when the tone is chosen. number == 5 therefore picks the card titled 4, the 2 × 2 one.
      // Swapping the two fields or moving the increment would highlight another card.
      auto* card = new PieceCard(
          {.title = galleryText(language, "Piece", "Pieza") +
                    QStringLiteral(" %1 · %2 × %3").arg(number++).arg(size.columns).arg(size.rows),
           .tone = number == 5 ? kit::GlassTone::highlight : kit::GlassTone::clear,
           .link = "Overview",
           .open = [] {}});
      card->setBody(
          pieceCaption(galleryText(language, "The piece's content.", "El contenido de la pieza.")));
      grid->addPiece(card, size);
    }
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The panel follows the width of the viewport, so the grid is laid out for the window's width
    // and not for its own size hint.
    scroll->setWidgetResizable(true);
    // No bar is drawn and none takes width from the grid, even when the pieces are taller than the
    // window.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    panel->setAutoFillBackground(false);
    scroll->setWidget(panel);
    column->addWidget(scroll);
  }
};

// Cards: every part, customising, a title only, no title; rows under them.
class CardsPage : public GroundedWindow {
 public:
  explicit CardsPage(GalleryLanguage language) {
    auto* grid = new PanelGridLayout(16, 272, this);
    grid->setContentsMargins(32, 24, 32, 24);
    // Makes a new card, with a new accessory label, on each call. The page shows it twice, and a
    // widget can have only one parent.
    auto full = [language] {
      auto* month = new kit::KitLabel(kit::interfaceText("This month"),
                                      kit::TypeRamp::Step::callout, kit::ColorToken::inkTertiary);
      auto* card = new PieceCard({.title = kit::interfaceText("Accounts"),
                                  .link = "Accounts",
                                  .open = [] {},
                                  .accessory = month});
      card->setBody(pieceCaption(
          galleryText(language, "Title, accessory and link.", "Título, accesorio y enlace.")));
      return card;
    };
    grid->addPiece(full(), {1, 1});
    // The second full card sits in a wrapper, and the customising state is set on the wrapper, not
    // on the card. With no margins the card fills it, so it gets the same room as the plain one
    // beside it.
    auto* customising = new QWidget;
    auto* holder = new QVBoxLayout(customising);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(full());
    setCustomizingPanel(customising, true);
    grid->addPiece(customising, {1, 1});
    // Fields left out of the braces keep their defaults, so this card has no link, action or
    // accessory.
    auto* titled = new PieceCard({.title = galleryText(language, "Charges", "Cargos")});
    titled->setBody(pieceCaption(galleryText(language, "A title only.", "Solo un título.")));
    grid->addPiece(titled, {1, 1});
    auto* plain = new PieceCard({.tone = kit::GlassTone::ink});
    plain->setBody(pieceCaption(galleryText(language, "No title row.", "Sin fila de título.")));
    grid->addPiece(plain, {1, 1});
    // The two cards differ only in the hover. Building the first one processes events while this
    // constructor is still running.
    grid->addPiece(rowsCard(language, true), {2, 1});
    grid->addPiece(rowsCard(language, false), {2, 1});
  }
};

// One tile per kind of alert, amounts shown and hidden.
class AlertsPage : public GroundedWindow {
 public:
  // Takes no language: the wording comes from AlertPhrasing, and the names below are the same on
  // every page.
  AlertsPage() {
    // The names must be in the store before the loop below, because AlertPhrasing::of is given the
    // store along with each alert.
    store_.categoriesArea().setPayeeNames({{bakery_, "Bakery"}, {gym_, "Gym"}});
    store_.categoriesArea().setCategoryNames({{food_, "Food"}});
    // 1250 cents, so 12.50 euros in spite of the name.
    const Money twelve(1250, CurrencyCode::eur());
    // The samples come in contrasting pairs. The two duplicates differ only in the second date:
    // the same day, then two days later. The first limit is still ahead, with 210.00 of 300.00
    // spent and 410.00 projected; the second is passed, with 320.50 of 300.00. That last one has a
    // new category id that was never named in the store, so it also covers an alert whose category
    // has no name there.
    const LedgerAlert::Kind kinds[] = {
        DuplicateCharge{bakery_,
                        Uuid::timeOrdered(),
                        twelve,
                        Uuid::timeOrdered(),
                        {2026, 3, 2},
                        Uuid::timeOrdered(),
                        {2026, 3, 2}},
        DuplicateCharge{bakery_,
                        Uuid::timeOrdered(),
                        twelve,
                        Uuid::timeOrdered(),
                        {2026, 3, 2},
                        Uuid::timeOrdered(),
                        {2026, 3, 4}},
        UnusualCharge{Uuid::timeOrdered(),
                      bakery_,
                      {2026, 3, 9},
                      Money(8900, CurrencyCode::eur()),
                      Measured<Money>{Money(1200, CurrencyCode::eur()), 14}},
        PriceRise{gym_,
                  Money(2999, CurrencyCode::eur()),
                  Money(3499, CurrencyCode::eur()),
                  {2025, 12, 1}},
        LimitPace{.categoryID = food_,
                  .month = {2026, 3},
                  .state = LimitPace::State::willExceed,
                  .limit = Money(30000, CurrencyCode::eur()),
                  .spent = Money(21000, CurrencyCode::eur()),
                  .projected = Money(41000, CurrencyCode::eur())},
        LimitPace{.categoryID = Uuid::timeOrdered(),
                  .month = {2026, 3},
                  .state = LimitPace::State::exceeded,
                  .limit = Money(30000, CurrencyCode::eur()),
                  .spent = Money(32050, CurrencyCode::eur()),
                  .projected = Money(32050, CurrencyCode::eur())},
    };
    auto* grid = new PanelGridLayout(16, 170, this);
    grid->setContentsMargins(32, 24, 32, 24);
    int shown = 0;
    for (const auto& kind : kinds) {
      // The flag is true for every third alert. With six alerts that is indexes 2 and 5, the
      // unusual charge and the exceeded limit. Adding or reordering alerts changes which ones are
      // phrased that way.
      const AlertPhrasing words = AlertPhrasing::of(kind, store_, (shown++ % 3) == 2);
      // Nothing is set, so the card has no title row of its own; the alert's title is part of the
      // body.
      auto* card = new PieceCard({});
      auto* body = new QWidget;
      auto* line = new QHBoxLayout(body);
      line->setContentsMargins(0, 0, 0, 0);
      line->setSpacing(12);
      // Aligned to the top, so the mark stays beside the first line when title or detail wraps.
      line->addWidget(new kit::SymbolMark(words.symbolName, 22, words.tint), 0, Qt::AlignTop);
      auto* texts = new QVBoxLayout;
      texts->setSpacing(4);
      auto* title = new kit::KitLabel(QString::fromStdString(words.title),
                                      kit::TypeRamp::Step::bodyStrong, kit::ColorToken::ink);
      title->setWordWrap(true);
      texts->addWidget(title);
      texts->addWidget(pieceCaption(QString::fromStdString(words.detail)));
      texts->addStretch(1);
      line->addLayout(texts, 1);
      card->setBody(body);
      grid->addPiece(card, {2, 1});
    }
  }

 private:
  // These ids are made before the constructor's body runs, so the names put in the store and the
  // alerts refer to the same ones.
  Uuid bakery_ = Uuid::timeOrdered();
  Uuid gym_ = Uuid::timeOrdered();
  Uuid food_ = Uuid::timeOrdered();
  // The date is fixed at 15 March 2026, after every charge date in the samples, so wording that
  // depends on today doesn't change from run to run.
  CofferStore store_{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr};
};

}  // namespace

// Each entry pairs a page's name with a function that builds it, so no widget is made until that
// function is called with a language.
std::vector<GalleryPage> panelFramePages() {
  return {
      {QStringLiteral("panel-grid"),
       [](GalleryLanguage language) { return std::make_unique<GridPage>(language); }},
      {QStringLiteral("piece-cards"),
       [](GalleryLanguage language) { return std::make_unique<CardsPage>(language); }},
      {QStringLiteral("alert-phrasing"),
       [](GalleryLanguage) { return std::make_unique<AlertsPage>(); }},
  };
}

}  // namespace coffer::gallery
