// The gallery pages of the kit's content pieces: cards, section labels and
// icon circles, buttons, progress bars and delta pills, the unconvertible
// notice and the empty state; hero balances with their trend; transaction
// rows in both densities, choosing and not, with amounts shown and hidden.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListView>
#include <QVBoxLayout>

#include "app/kit/amount_text.h"
#include "app/kit/button_styles.h"
#include "app/kit/card.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/delta_pill.h"
#include "app/kit/glass.h"
#include "app/kit/hero_balance.h"
#include "app/kit/page_header.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sparkline.h"
#include "app/kit/theme.h"
#include "app/kit/transaction_row.h"
#include "app/kit/transaction_row_model.h"
#include "app/kit/unconvertible_notice.h"
#include "core/support/app_language.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

using kit::ColorToken;
using kit::Density;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

// Builds the kit's widgets from fixed sample data and arranges them into pages. A page function
// first creates a ContentWindow, which publishes the language, then fills a grid or column and
// hands it over through setContent(). The helpers for rows, columns and captions return widgets
// without a parent, which the layouts they are put into later adopt. Where amounts are hidden, the
// hero page sets this on the finished window, while the row page passes it to its lists as they
// are built.
KitLabel* contentCaption(const QString& text) {
  return new KitLabel(text, Step::caption, ColorToken::inkTertiary);
}

// A window on the ground with a page header over its content.
class ContentWindow : public QWidget {
 public:
  // Publishes the language before the header is made. Widgets built after the window therefore see
  // it too, which is why the page functions create their window first.
  ContentWindow(GalleryLanguage language, const QString& title)
      : ground_(new kit::GlassGround(this)) {
    publishLanguage(language == GalleryLanguage::spanish ? AppLanguage::spanish
                                                         : AppLanguage::english);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 24, 0, 24);
    column_->setSpacing(0);
    column_->addWidget(new kit::PageHeader(title));
  }
  // Call it once, with a layout that has no parent yet: setLayout() gives the layout and its
  // widgets to the new body. The margins set here replace those the caller chose, and the stretch
  // lets the body fill the height under the header.
  void setContent(QLayout* content) {
    auto* body = new QWidget;
    content->setContentsMargins(32, 0, 32, 0);
    body->setLayout(content);
    column_->addWidget(body, 1);
  }

 protected:
  // The ground isn't in the layout, so its size has to follow the window by hand. Lowering it
  // keeps it behind the header and the body, which are added after it.
  void resizeEvent(QResizeEvent*) override {
    ground_->setGeometry(rect());
    ground_->lower();
  }

 private:
  // Owned by the window as its child, so it needs no deletion here.
  kit::GlassGround* ground_;
  QVBoxLayout* column_;
};

// Sets widgets side by side at their own width; the stretch at the end takes the rest. Adding them
// to the layout makes them children of the row.
QWidget* rowOf(std::initializer_list<QWidget*> widgets, int spacing = 12) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget* widget : widgets) layout->addWidget(widget, 0, Qt::AlignVCenter);
  layout->addStretch(1);
  return row;
}

// Stacks widgets at the full width of the column. An empty list is allowed and gives a column that
// can be filled later through its layout.
QWidget* columnOf(std::initializer_list<QWidget*> widgets, int spacing = 10) {
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget* widget : widgets) layout->addWidget(widget);
  return column;
}

// An empty list gives an empty set, which the pieces page uses to show the notice with nothing to
// report.
CurrencyCodeSet contentCodes(std::initializer_list<const char*> codes) {
  CurrencyCodeSet set;
  for (const char* code : codes) set.insert(CurrencyCode(code));
  return set;
}

// The cards sit in two columns: three on the left in rows 0 to 2, and on the right one in row 0
// and a tall one across rows 1 and 2.
std::unique_ptr<QWidget> piecesPage(GalleryLanguage language) {
  auto window = std::make_unique<ContentWindow>(
      language, galleryText(language, "Cards and small pieces", "Tarjetas y piezas pequeñas"));
  // The appearance is read once while the page is built, and the colours taken from it are handed
  // to the widgets as fixed values.
  const kit::KitAppearance look = kit::currentLook().appearance;
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(20);
  grid->setVerticalSpacing(16);

  // Circles: tinted and neutral, compact and comfortable.
  std::vector<QWidget*> circles;
  const char* symbols[] = {"cart", "house", "car", "fork.knife", "creditcard"};
  for (Density density : {Density::compact, Density::comfortable}) {
    for (int i = 0; i < 5; ++i) {
      // i * 2 picks the palette entries 0, 2, 4, 6 and 8, spread out so that neighbours differ.
      // The test i != 4 turns the tint off for the fifth circle, once in each density, which gives
      // ten circles in all.
      circles.push_back(
          new kit::CategoryIconCircle(symbols[i], kit::paletteColor(i * 2, look), i != 4, density));
    }
  }
  // Laid out by hand, because rowOf() takes an initializer list and can't accept a vector filled
  // in a loop.
  auto* circleRow = new QWidget;
  auto* circleLayout = new QHBoxLayout(circleRow);
  circleLayout->setContentsMargins(0, 0, 0, 0);
  circleLayout->setSpacing(10);
  for (QWidget* circle : circles) circleLayout->addWidget(circle, 0, Qt::AlignVCenter);
  circleLayout->addStretch(1);
  grid->addWidget(
      new kit::Card(columnOf(
          {new kit::SectionLabel(galleryText(language, "Categories", "Categorías")), circleRow,
           contentCaption(galleryText(language, "Compact, comfortable; the last one neutral",
                                      "Compacto, cómodo; el último neutro"))})),
      0, 0);
  grid->addWidget(
      new kit::Card(columnOf({new kit::SectionLabel(galleryText(language, "A comfortable card",
                                                                "Una tarjeta cómoda")),
                              contentCaption(galleryText(language, "Short content, full width",
                                                         "Contenido corto, ancho completo"))}),
                    Density::comfortable),
      0, 1);

  // Buttons.
  auto* disabledPrimary = new kit::StyledButton(galleryText(language, "Connect", "Conectar"),
                                                kit::ButtonStyle::primary);
  // The disabled buttons are made apart from the others because setEnabled() returns nothing and
  // can't be called inside the list below.
  disabledPrimary->setEnabled(false);
  auto* disabledSecondary =
      new kit::StyledButton(galleryText(language, "Skip", "Omitir"), kit::ButtonStyle::secondary);
  disabledSecondary->setEnabled(false);
  grid->addWidget(new kit::Card(columnOf(
                      {new kit::SectionLabel(galleryText(language, "Buttons", "Botones")),
                       rowOf({new kit::StyledButton(galleryText(language, "Connect", "Conectar"),
                                                    kit::ButtonStyle::primary),
                              new kit::StyledButton(galleryText(language, "Skip", "Omitir"),
                                                    kit::ButtonStyle::secondary),
                              disabledPrimary, disabledSecondary}),
                       rowOf({new kit::StyledButton(
                           galleryText(language, "Add the receipt's items",
                                       "Añadir los artículos del tique a este movimiento"),
                           kit::ButtonStyle::primary)})})),
                  1, 0);

  // Progress bars and delta pills.
  auto* bars = columnOf({});
  // The cast relies on columnOf() installing a QVBoxLayout; it must change along with that helper.
  auto* barsLayout = static_cast<QVBoxLayout*>(bars->layout());
  barsLayout->addWidget(new kit::SectionLabel(galleryText(language, "Progress", "Progreso")));
  // Progress is given in basis points, so 5'000 is 50 % and 10'000 is 100 %.
  struct BarCase {
    std::int64_t basisPoints;
    bool tinted;
    const char* english;
    const char* spanish;
  };
  // The values sit at the edges: nothing, half, exactly full, one basis point over full, and -350,
  // which is 3.5 % below zero. Full and 10'001 stand next to each other to show where the look of
  // the bar changes.
  for (const BarCase& c : {BarCase{0, false, "0 %", "0 %"}, BarCase{5'000, false, "50 %", "50 %"},
                           BarCase{10'000, true, "100 %, tinted", "100 %, con color"},
                           BarCase{10'001, true, "Over the limit", "Por encima del límite"},
                           BarCase{-350, false, "Below zero", "Bajo cero"}}) {
    barsLayout->addWidget(contentCaption(galleryText(language, c.english, c.spanish)));
    // With no tint the optional is empty and the bar is left to choose its own colour.
    barsLayout->addWidget(new kit::ProgressBar(
        c.basisPoints,
        c.tinted ? std::optional<QColor>(kit::paletteColor(4, look)) : std::nullopt));
  }
  // The four pills cover the four combinations of the two flags.
  barsLayout->addWidget(rowOf({new kit::DeltaPill(QStringLiteral("4%"), true, false),
                               new kit::DeltaPill(QStringLiteral("12%"), false, true),
                               new kit::DeltaPill(QStringLiteral("€250"), true, true),
                               new kit::DeltaPill(QStringLiteral("€80"), false, false)},
                              20));
  // Spans rows 1 and 2, beside the buttons and the notices, because the bars need more height than
  // either.
  grid->addWidget(new kit::Card(bars), 1, 1, 2, 1);

  // Notices and the empty state.
  grid->addWidget(
      new kit::Card(columnOf(
          {new kit::SectionLabel(galleryText(language, "Notices", "Avisos")),
           new kit::UnconvertibleNotice(contentCodes({})),
           new kit::UnconvertibleNotice(contentCodes({"USD"})),
           new kit::UnconvertibleNotice(contentCodes({"USD", "CHF", "GBP"})),
           new kit::EmptyState(
               "tray", galleryText(language, "No transactions yet", "Todavía no hay movimientos"),
               galleryText(language,
                           "Add one with the plus button, or import a statement from your bank.",
                           "Añade uno con el botón de sumar o importa un extracto de tu banco, "
                           "y aparecerá aquí ordenado por fecha."))})),
      2, 0);
  // Row 3 holds nothing and takes the spare height, so the cards above keep their natural size.
  // The equal column stretches share the width evenly.
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  window->setContent(grid);
  return window;
}

// Twelve month-end style totals for 2025, in cents. The loop bound must match the length of the
// array, and i + 1 turns the index into a month from 1 to 12. The last total, 20,345.60, is the
// amount shown on the net worth card, so line and figure agree.
std::vector<NetWorthPoint> galleryTrend() {
  const std::int64_t totals[] = {1'820'000, 1'845'500, 1'838'000, 1'870'250, 1'902'000, 1'896'400,
                                 1'921'300, 1'958'000, 1'949'900, 1'987'600, 2'012'000, 2'034'560};
  std::vector<NetWorthPoint> points;
  for (int i = 0; i < 12; ++i) {
    points.push_back({YearMonth{2025, i + 1}, Money{totals[i], CurrencyCode::eur()}, {}});
  }
  return points;
}

// The hero balances on a page, and the same cards while amounts are hidden.
std::unique_ptr<QWidget> heroPage(GalleryLanguage language, bool hidden) {
  auto window = std::make_unique<ContentWindow>(
      language, hidden ? galleryText(language, "Hero balances, amounts hidden",
                                     "Cifras destacadas, importes ocultos")
                       : galleryText(language, "Hero balances", "Cifras destacadas"));
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(20);
  grid->setVerticalSpacing(20);
  // This card uses the full set of options: caption, delta, trend, tap and the screen hero flag.
  // The two below leave some out, to show the card without them.
  kit::HeroBalance::Options screen;
  screen.caption = galleryText(language, "since last month", "desde el mes pasado");
  screen.delta = kit::HeroDelta{QStringLiteral("2.4%"), true, true};
  screen.trend = galleryTrend();
  // The tap needs a handler to be present, but a picture is never tapped, so it does nothing.
  screen.tap = kit::HeroTap{galleryText(language, "Opens net worth", "Abre el patrimonio"), [] {}};
  screen.isScreenHero = true;
  auto* netWorth = new kit::HeroBalance(galleryText(language, "Net worth", "Patrimonio neto"),
                                        Money{2'034'560, CurrencyCode::eur()}, screen, nullptr,
                                        nullptr, Density::comfortable);
  // The picture shows the line after its wipe.
  netWorth->sparkline()->showDrawn();
  grid->addWidget(netWorth, 0, 0, 1, 2);
  kit::HeroBalance::Options spending;
  spending.caption = galleryText(language, "in March", "en marzo");
  // The same upward flag as on the net worth card but with the second flag false, since spending
  // more isn't good news.
  spending.delta = kit::HeroDelta{QStringLiteral("€120"), true, false};
  grid->addWidget(new kit::HeroBalance(galleryText(language, "Spent", "Gastado"),
                                       Money{-184'533, CurrencyCode::eur()}, spending),
                  1, 0);
  kit::HeroBalance::Options plain;
  plain.caption = galleryText(
      language, "Left to assign after this month's commitments and planned transfers",
      "Queda por asignar después de los compromisos de este mes y de las transferencias "
      "previstas");
  // A trend of a single point, which isn't enough to draw a line between two. Together with an
  // amount of zero and a long caption it tests the card at its limits.
  plain.trend = {galleryTrend().front()};
  grid->addWidget(new kit::HeroBalance(galleryText(language, "To assign", "Por asignar"),
                                       Money{0, CurrencyCode::eur()}, plain),
                  1, 1);
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  window->setContent(grid);
  // Done after setContent(), because the cards become descendants of the window only there. The
  // refresh makes figures that were built while amounts were visible take up the change.
  if (hidden) {
    kit::setHidesAmounts(window.get(), true);
    kit::refreshAmountFigures(window.get());
  }
  return window;
}

// Five rows chosen for their differences: plain, income, transfer, overlong, and a zero amount.
// Their order matters, because rowList() marks rows 0 and 3 as chosen. The ids are new on each
// call, so two lists share none.
std::vector<TransactionRowItem> galleryRows(GalleryLanguage language) {
  auto text = [language](const char* english, const char* spanish) {
    return galleryText(language, english, spanish).toStdString();
  };
  auto item = [](std::string payee, std::string category, std::string date, std::int64_t amount,
                 std::string symbol, int color, TransactionStatus status, int accounts,
                 std::vector<std::string> tags) {
    TransactionRowItem row;
    row.id = Uuid::timeOrdered();
    // The ids belong to no real account; what counts is how many there are, from one to three.
    for (int i = 0; i < accounts; ++i) row.accountIDs.insert(Uuid::timeOrdered());
    row.payee = std::move(payee);
    row.category = std::move(category);
    row.dateLabel = std::move(date);
    row.amount = Money{amount, CurrencyCode::eur()};
    row.symbolName = std::move(symbol);
    row.tint = KitColor::palette(color);
    row.status = status;
    row.tags = std::move(tags);
    return row;
  };
  std::vector<TransactionRowItem> rows;
  rows.push_back(item("Mercadona", text("Groceries", "Supermercado"), text("14 Mar", "14 mar"),
                      -4'562, "cart", 2, TransactionStatus::cleared, 1, {}));
  rows.push_back(item(text("Salary", "Nómina"), text("Income", "Ingresos"),
                      text("28 Feb", "28 feb"), 245'000, "banknote", 5,
                      TransactionStatus::reconciled, 1, {text("work", "trabajo")}));
  // Kept in a variable, because the transfer flag isn't among the arguments of item() and has to
  // be set before the row is added.
  auto transfer = item(text("To savings", "A ahorro"), text("Transfer", "Transferencia"),
                       text("1 Mar", "1 mar"), -50'000, "arrow.left.arrow.right", 9,
                       TransactionStatus::pending, 2, {});
  transfer.isTransfer = true;
  rows.push_back(transfer);
  rows.push_back(item(
      text("Hotel on the coast, two nights with breakfast",
           "Hotel en la costa, dos noches con desayuno incluido y parking"),
      text("Travel and holidays", "Viajes y vacaciones de verano"), text("22 Feb", "22 feb"),
      -31'840, "airplane", 3, TransactionStatus::pending, 3,
      {text("summer", "verano"), text("family", "familia"), "2026", text("shared", "compartido")}));
  rows.push_back(item(text("Refund", "Devolución"), text("Split", "Reparto"),
                      text("20 Feb", "20 feb"), 0, "square.split.2x2", 7,
                      TransactionStatus::cleared, 1, {text("check", "revisar")}));
  return rows;
}

// One list of rows on a card, with its own delegate and model.
QWidget* rowList(GalleryLanguage language, Density density, bool choosing, bool hidden,
                 QObject* owner) {
  // The frame and the viewport's background are turned off so that the card shows through behind
  // the rows.
  auto* view = new QListView;
  view->setFrameShape(QFrame::NoFrame);
  view->setAttribute(Qt::WA_TranslucentBackground);
  view->viewport()->setAutoFillBackground(false);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The chosen look comes from the model's set of ids, not from Qt's own selection, which is
  // switched off so the two can't mix.
  view->setSelectionMode(QAbstractItemView::NoSelection);
  // QListView doesn't take ownership of its delegate or model, so both get the owner as their
  // parent. The owner has to live at least as long as the view.
  auto* delegate = new kit::TransactionRowDelegate(density, true, owner);
  auto* model = new kit::TransactionRowModel(density, true, owner);
  auto rows = galleryRows(language);
  // The ids are copied before the rows are moved into the model; after the move the vector can't
  // be relied on. Reading index 3 needs at least four rows.
  std::set<Uuid> chosen{rows[0].id, rows[3].id};
  model->setRows(std::move(rows));
  if (choosing) model->setChosen(chosen);
  model->setHidesAmounts(hidden);
  view->setItemDelegate(delegate);
  view->setModel(model);
  // The model has been told already; the view carries the setting as well, so that whatever looks
  // it up on the widget finds the same answer.
  if (hidden) kit::setHidesAmounts(view, true);
  // Adds up the height of the rows as the delegate reports them and fixes the view to it. With the
  // scroll bars off, a row below that height would be cut from the picture.
  int height = 0;
  for (int i = 0; i < model->rowCount(); ++i) {
    height += delegate->sizeHint(QStyleOptionViewItem(), model->index(i)).height();
  }
  view->setFixedHeight(height);
  return view;
}

// Comfortable rows over compact ones, with amounts shown or hidden.
std::unique_ptr<QWidget> rowsPage(GalleryLanguage language, bool hidden) {
  auto window = std::make_unique<ContentWindow>(
      language, hidden ? galleryText(language, "Transaction rows, amounts hidden",
                                     "Filas de movimientos, importes ocultos")
                       : galleryText(language, "Transaction rows", "Filas de movimientos"));
  // The window is the owner passed to both lists, so their models and delegates live until the
  // page is deleted.
  auto* column = new QVBoxLayout;
  column->setSpacing(12);
  // Choosing is shown only while amounts are visible, so the hidden page passes false and its
  // label drops the word for it.
  column->addWidget(new kit::Card(
      columnOf({new kit::SectionLabel(
                    hidden ? galleryText(language, "Comfortable", "Cómodo")
                           : galleryText(language, "Comfortable, choosing", "Cómodo, eligiendo")),
                rowList(language, Density::comfortable, !hidden, hidden, window.get())})));
  column->addWidget(
      new kit::Card(columnOf({new kit::SectionLabel(galleryText(language, "Compact", "Compacto")),
                              rowList(language, Density::compact, false, hidden, window.get())})));
  column->addStretch(1);
  window->setContent(column);
  return window;
}

}  // namespace

// The pieces page takes just a language and is listed as it is; the others need the hidden flag
// bound by a lambda.
std::vector<GalleryPage> kitContentPages() {
  return {{QStringLiteral("kit-content-pieces"), piecesPage},
          {QStringLiteral("kit-hero-balance"),
           [](GalleryLanguage language) { return heroPage(language, false); }},
          {QStringLiteral("kit-hero-balance-hidden"),
           [](GalleryLanguage language) { return heroPage(language, true); }},
          {QStringLiteral("kit-transaction-rows"),
           [](GalleryLanguage language) { return rowsPage(language, false); }},
          {QStringLiteral("kit-transaction-rows-hidden"),
           [](GalleryLanguage language) { return rowsPage(language, true); }}};
}

}  // namespace coffer::gallery
