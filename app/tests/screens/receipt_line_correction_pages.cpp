// The gallery's receipt line correction sheet: a new item, a weighed part
// being corrected (with its delete section) and a new item refused at
// Done for its quantity, the note and the quantity hint shown.
#include <QLineEdit>
#include <memory>

#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/receipts/receipt_line_correction_sheet.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// Only the weighed state starts from an existing part. The other two start from the same empty
// sheet, and the refused one is then filled in and finished.
enum class CorrectionState { fresh, weighed, refused };

// Needs no store, ledger or waiting, unlike the scenes of the other receipt pages: the sheet works
// on a part held in memory and reports through callbacks.
class CorrectionScene : public QWidget {
 public:
  explicit CorrectionScene(GalleryLanguage language) : layers_(this) {
    kit::sheetBackground(this);
    layers_.setHeadedPage(galleryText(language, "What was bought?", "¿Qué se compró?"));
    layers_.addScrim();
  }
  void setSheet(ReceiptLineCorrectionSheet* sheet) {
    layers_.setSheet(sheet, GallerySheetLayers::Chrome::full,
                     GallerySheetLayers::hinted({440, 560}, 740), 60);
  }

 protected:
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  GallerySheetLayers layers_;
};

std::unique_ptr<QWidget> correctionPage(GalleryLanguage language, CorrectionState state) {
  auto scene = std::make_unique<CorrectionScene>(language);
  ReceiptLineCorrectionSheet* sheet = nullptr;
  if (state == CorrectionState::weighed) {
    // The figures agree with each other: 0.628 kg at 3.99 is 2.5057, rounded to 2.51.
    const StagedReceiptLine::Part part{
        .id = Uuid::timeOrdered(),
        .rawText = galleryText(language, "LOOSE APPLES", "MANZANA GRANEL").toStdString(),
        .quantityMilli = 628,
        .unitPrice = Money(399, CurrencyCode::eur()),
        .lineTotal = Money(251, CurrencyCode::eur()),
        .quantityUnit = PackageUnit::kilogram};
    // This constructor takes one callback more than the one for a new item, the one without
    // arguments, which belongs to the delete section. Both do nothing here.
    sheet = new ReceiptLineCorrectionSheet(
        part, [] {}, [](const auto&) {});
  } else {
    sheet = new ReceiptLineCorrectionSheet(CurrencyCode::eur(), [](const auto&) {});
  }
  scene->setSheet(sheet);
  // The name is filled in, so the quantity of 0 is the only entry left to refuse. The fields must
  // be set before finish, which checks them as Done would.
  if (state == CorrectionState::refused) {
    sheet->nameField()->setText(galleryText(language, "Bread", "Pan"));
    sheet->quantityField()->setText(QStringLiteral("0"));
    sheet->finish();
  }
  return scene;
}

// The state is copied into the closure, which runs later, once for each page built.
GalleryPage correctionGalleryPage(const char* name, CorrectionState state) {
  return {QString::fromLatin1(name),
          [state](GalleryLanguage language) { return correctionPage(language, state); }};
}

}  // namespace

std::vector<GalleryPage> receiptLineCorrectionPages() {
  return {
      correctionGalleryPage("receipt-line-new", CorrectionState::fresh),
      correctionGalleryPage("receipt-line-weighed", CorrectionState::weighed),
      correctionGalleryPage("receipt-line-refused", CorrectionState::refused),
  };
}

}  // namespace coffer::gallery
