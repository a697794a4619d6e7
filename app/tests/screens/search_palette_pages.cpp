// The gallery's search palette: empty, and with a results pane of the
// gallery's own, over a page of sample content. With a question typed and
// its results it is drawn among the search results' pages.
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <memory>
#include <string>

#include "app/kit/card.h"
#include "app/kit/kit_label.h"
#include "app/kit/page_header.h"
#include "app/navigation/navigator.h"
#include "app/shell/search_palette.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// A plain stand-in for the results: says what it would search for.
class PlaceholderResults final : public SearchResultsPane {
 public:
  explicit PlaceholderResults(GalleryLanguage language) : language_(language) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    label_ = new kit::KitLabel(QString(), kit::TypeRamp::Step::body, kit::ColorToken::inkSecondary);
    column->addWidget(label_);
    column->addStretch(1);
  }
  void showResultsFor(const std::string& text) override {
    label_->setText(galleryText(language_, "Results for “%1”", "Resultados de «%1»")
                        .arg(QString::fromStdString(text)));
  }

 private:
  GalleryLanguage language_;
  kit::KitLabel* label_;
};

// A window with a page under the palette and the navigator the palette
// stands on.
class PaletteWindow final : public GroundedWindow {
 public:
  PaletteWindow(GalleryLanguage language, const char* english, const char* spanish,
                bool withResults) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->addWidget(new kit::PageHeader(galleryText(language, "Overview", "Resumen")));
    // A balance in the form of the page's language.
    column->addWidget(new kit::Card(
        new QLabel(galleryText(language, "Checking", "Cuenta corriente") + QStringLiteral(" · ") +
                   QString::fromStdString(formatted(Money(123'456, CurrencyCode::eur()),
                                                    interfaceLocale().getName())))));
    column->addStretch(1);
    navigator_.setSearchText(galleryText(language, english, spanish).toStdString());
    navigator_.setSearching(true);
    SearchResultsBuilder results;
    if (withResults) {
      results = [language](const SearchResultsObjects&) -> SearchResultsPane* {
        return new PlaceholderResults(language);
      };
    }
    new SearchPalette(navigator_, nullptr, results, this);
  }

 private:
  Navigator navigator_;
};

}  // namespace

std::vector<GalleryPage> searchPalettePages() {
  return {{QStringLiteral("shell-search-palette-empty"),
           [](GalleryLanguage language) {
             return std::unique_ptr<QWidget>(new PaletteWindow(language, "", "", false));
           }},
          {QStringLiteral("shell-search-palette-results"), [](GalleryLanguage language) {
             return std::unique_ptr<QWidget>(new PaletteWindow(language, "rent", "alquiler", true));
           }}};
}

}  // namespace coffer::gallery
