// The gallery's colour index picker: one picker on a card for each chosen
// palette slot, and one holding a value outside the palette (nothing
// ringed).
#include <QGridLayout>
#include <QVBoxLayout>
#include <memory>

#include "app/accounts/color_index_picker.h"
#include "app/kit/card.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// A caption over a picker that keeps its own value, on a card.
QWidget* pickerCard(const QString& caption, std::int64_t value, QWidget* page) {
  auto held = std::make_shared<std::int64_t>(value);
  auto* picker = new ColorIndexPicker(
      {[held] { return *held; }, [held](std::int64_t index) { *held = index; }});
  auto* inside = new QWidget;
  auto* column = new QVBoxLayout(inside);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(new kit::SectionLabel(caption));
  column->addWidget(picker);
  auto* card = new kit::Card(inside);
  card->setParent(page);
  return card;
}

std::unique_ptr<QWidget> pickersPage(GalleryLanguage language) {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(12);
  auto window = headedWindow(galleryText(language, "Colors", "Colores"), grid);
  for (int index = 0; index < ColorIndexPicker::kPaletteSize; ++index) {
    const QString caption =
        galleryText(language, "Chosen: color %1", "Elegido: color %1").arg(index + 1);
    grid->addWidget(pickerCard(caption, index, window.get()), index / 3, index % 3);
  }
  grid->addWidget(pickerCard(galleryText(language, "Stored as 12: none ringed",
                                         "Guardado como 12: ninguno marcado"),
                             12, window.get()),
                  3, 1);
  grid->setRowStretch(4, 1);
  return window;
}

}  // namespace

std::vector<GalleryPage> colorPickerPages() {
  return {{QStringLiteral("color-index-picker"), pickersPage}};
}

}  // namespace coffer::gallery
