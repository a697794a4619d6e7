// The gallery's page of the latest-transactions piece's frame on the panel
// grid: without content, with a few rows as content, and customising.
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/kit_label.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/panel_grid_layout.h"
#include "app/overview/piece_card.h"
#include "app/overview/recent_movements_piece.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace panel_model_pages {
namespace {

// Takes signed cents: -480 stands for 4.80 euros going out and 215000 for 2,150.00 coming in.
QString amount(std::int64_t cents) {
  return QString::fromStdString(
      formatted(Money(cents, CurrencyCode::eur()), interfaceLocale().getName()));
}

// A few rows as a table of transactions would list them: payee, date and
// amount.
QWidget* sampleRows(GalleryLanguage language) {
  // The day is text, not a number, because it is only appended to the month's name.
  struct Line {
    const char* english;
    const char* spanish;
    const char* day;
    std::int64_t cents;
  };
  // Newest first, from the 14th to the 9th, all before the 15th at which the page's clock stands.
  const Line lines[] = {{"Bakery", "Panadería", "14", -480},
                        {"Salary", "Nómina", "12", 215000},
                        {"Supermarket", "Supermercado", "11", -6395},
                        {"Pharmacy", "Farmacia", "9", -1290}};
  auto* table = new QWidget;
  // Lets the table take all the width its piece offers, while its height stays near what the rows
  // need.
  table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  QVBoxLayout* rows = PieceRow::stack();
  for (const auto& line : lines) {
    const QString name = galleryText(language, line.english, line.spanish);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    row->addWidget(new kit::KitLabel(name, kit::TypeRamp::Step::body, kit::ColorToken::ink), 1);
    // The month's text ends in a space, so "Mar " and "14" give "Mar 14".
    row->addWidget(new kit::KitLabel(galleryText(language, "Mar ", "mar ") + line.day,
                                     kit::TypeRamp::Step::callout, kit::ColorToken::inkSecondary));
    row->addWidget(new kit::KitLabel(amount(line.cents), kit::TypeRamp::Step::amountSmall,
                                     kit::ColorToken::ink));
    rows->addWidget(new PieceRow(content, name, [] {}));
  }
  // The rows were added to a layout without a parent; setting it here makes them children of the
  // table.
  table->setLayout(rows);
  return table;
}

// Three frames of the same piece over one store and one navigator, so they differ only in the
// content passed, the size and the customising state.
class LatestTransactionsPage : public GroundedWindow {
 public:
  explicit LatestTransactionsPage(GalleryLanguage language) {
    auto* grid = new PanelGridLayout(16, 272, this);
    grid->setContentsMargins(32, 24, 32, 24);
    // No third argument, so this is the frame without content.
    grid->addPiece(new RecentMovementsPiece(store_, navigator_), {2, 1});
    // Each piece gets its own call of sampleRows, since a widget can sit in only one parent.
    grid->addPiece(new RecentMovementsPiece(store_, navigator_, sampleRows(language)), {2, 2});
    auto* customising = new QWidget;
    auto* holder = new QVBoxLayout(customising);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(new RecentMovementsPiece(store_, navigator_, sampleRows(language)));
    // Set on the wrapper around the piece; the wrapper is also what goes into the grid.
    setCustomizingPanel(customising, true);
    grid->addPiece(customising, {2, 1});
  }

 private:
  // The fixed clock keeps today at 15 March 2026, so the page looks the same on any day it is
  // drawn.
  CofferStore store_{std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr};
  Navigator navigator_;
};

}  // namespace
}  // namespace panel_model_pages

// The page is built when the stored function is called, once per call, and belongs to the caller
// through the unique_ptr.
std::vector<GalleryPage> panelModelPages() {
  using panel_model_pages::LatestTransactionsPage;
  return {
      {QStringLiteral("latest-transactions-frame"),
       [](GalleryLanguage language) { return std::make_unique<LatestTransactionsPage>(language); }},
  };
}

}  // namespace coffer::gallery
