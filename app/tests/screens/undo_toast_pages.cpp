// The gallery's undo banner: a deletion of one transaction, of three, and
// a join, each over a page of sample content.
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/card.h"
#include "app/kit/page_header.h"
#include "app/model/coffer_store.h"
#include "app/shell/undo_toast.h"
#include "core/dates/clock.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// A window whose app model holds one offer, with the banner over its page.
class ToastWindow final : public GroundedWindow {
 public:
  ToastWindow(GalleryLanguage language, UndoOffer::Kind offer)
      : store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->addWidget(new kit::PageHeader(galleryText(language, "Transactions", "Movimientos")));
    column->addWidget(new kit::Card(
        new QLabel(galleryText(language, "Bakery · −4.20 €", "Panadería · −4,20 €"))));
    column->addStretch(1);
    new UndoToast(store_, this);
    store_.offerUndo(std::move(offer));
  }

 private:
  CofferStore store_;
};

GalleryPage toastPage(const char* name, UndoOffer::Kind offer) {
  return {QString::fromLatin1(name), [offer](GalleryLanguage language) {
            return std::unique_ptr<QWidget>(new ToastWindow(language, offer));
          }};
}

}  // namespace

std::vector<GalleryPage> undoToastPages() {
  const TrashedTransaction one{Uuid::timeOrdered(), "stamp"};
  return {toastPage("shell-undo-toast-deleted-one", UndoOffer::Deleted{one}),
          toastPage("shell-undo-toast-deleted-three", UndoOffer::Deleted{one, one, one}),
          toastPage("shell-undo-toast-joined", TransactionMergeUndo{})};
}

}  // namespace coffer::gallery
