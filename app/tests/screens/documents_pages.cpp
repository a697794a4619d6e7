// The gallery's documents pages: the documents page loading, failed, empty,
// full and narrowed to nothing by a search; the document details sheet for
// a kept warranty, for a new invoice while it is read, with what the reading
// offers, and with a reading that found nothing; its delete confirmation;
// and the attachments card of a transaction, empty and with a receipt and
// documents. Each page has an app model of its own over an in-memory ledger.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPromise>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "app/documents/document_details_sheet.h"
#include "app/documents/documents_card.h"
#include "app/documents/documents_view.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/interface_text.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/tests/support/pool_hold.h"
#include "core/dates/clock.h"
#include "db/access/connection.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// The app model over a ledger of its own, with the documents of a household.
struct DocumentsGalleryModel {
  // The ledger starts empty. A page that needs documents calls fill, and one that needs an empty
  // ledger calls load alone.
  DocumentsGalleryModel()
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    store.setEnvironment(environment);
  }

  // Builds the household's movements and their attachments, then reloads the store. The document
  // dates are chosen around the fixed today of 15 March 2026, so that some lie just ahead, one far
  // ahead and one in the past.
  void fill(GalleryLanguage language) {
    GalleryLedgerSeed seed(environment);
    const Uuid account = seed.account("Everyday");
    const Uuid home = seed.category(spanish(language) ? "Hogar" : "Home", "house", 3);
    const Uuid shop = seed.payee("Lumen Supplies");
    const Uuid electric = seed.payee(spanish(language) ? "Eléctrica del Norte" : "Northern Power");
    // Saves an attachment in the ledger and also appends it to attachments, so the pages can pick
    // records without reading them back. The order of the calls is therefore the order of that
    // list, and documentDetailsPage depends on which one comes first. Without a kind, the
    // attachment is a document.
    const auto keep = [&](Uuid transaction, std::optional<DocumentDetails> details,
                          const char* file, AttachmentKind kind = AttachmentKind::document) {
      TransactionAttachment attachment{Uuid::timeOrdered(), transaction, file, kind,
                                       std::move(details)};
      environment.documents.add(attachment);
      attachments.push_back(attachment);
    };
    const auto text = [&](const char* english, const char* spanishText) {
      return std::string(spanish(language) ? spanishText : english);
    };
    dishwasher = seed.spend(account, home, 64900, {2024, 4, 2}, shop);
    // This has to stay the first attachment kept: the details sheet opens on the front of the list
    // and needs it to have details. Its date, 14 April 2026, is 30 days after the fixed today.
    keep(dishwasher,
         DocumentDetails::make(DocumentKind::warranty,
                               text("Dishwasher warranty", "Garantía del lavavajillas"),
                               CalendarDate{2026, 4, 14}),
         "a1.pdf");
    // A receipt on the same purchase, without details, so the dishwasher has two attachments of
    // different kinds.
    keep(dishwasher, std::nullopt, "a2.jpg", AttachmentKind::receipt);
    // The one movement without a payee. The contract's date, 31 March 2026, is 16 days ahead of
    // today.
    const Uuid lease = seed.spend(account, home, 95000, {2025, 4, 1}, std::nullopt);
    keep(lease,
         DocumentDetails::make(DocumentKind::contract, text("Flat lease", "Contrato del piso"),
                               CalendarDate{2026, 3, 31}),
         "b1.pdf");
    const Uuid power = seed.spend(account, home, 8420, {2026, 3, 2}, electric);
    // An invoice with neither a name nor a date, the least that details can hold here.
    keep(power, DocumentDetails::make(DocumentKind::invoice, std::nullopt, std::nullopt), "c1.pdf");
    // The warranty's date, 20 January 2026, has already passed on the fixed today.
    const Uuid kettle = seed.spend(account, home, 3999, {2024, 1, 20}, shop);
    keep(kettle,
         DocumentDetails::make(DocumentKind::warranty, text("Kettle", "Hervidor"),
                               CalendarDate{2026, 1, 20}),
         "d1.heic");
    // The warranty's date is more than a year ahead, in contrast to the dishwasher's.
    const Uuid bike = seed.spend(account, home, 120000, {2025, 6, 10}, shop);
    keep(bike,
         DocumentDetails::make(DocumentKind::warranty, text("Bike", "Bicicleta"),
                               CalendarDate{2027, 6, 10}),
         "e1.png");
    // Of the document kind but without details, unlike the other documents here. The attachments
    // card looks it up by this file name.
    keep(bike, std::nullopt, "e2.jpeg");
    load();
  }
  static bool spanish(GalleryLanguage language) { return language == GalleryLanguage::spanish; }
  void load() { settled(store.reload()); }
  // Returns copies of a movement's attachments, in the order they were kept. An unknown identifier
  // gives an empty list, which the empty card relies on.
  std::vector<TransactionAttachment> of(const Uuid& transaction) const {
    std::vector<TransactionAttachment> found;
    for (const TransactionAttachment& attachment : attachments)
      if (attachment.transactionID == transaction) found.push_back(attachment);
    return found;
  }

  AppEnvironment environment;
  CofferStore store;
  Uuid dishwasher;
  // Filled by fill and empty until then, so front() must not be taken before it has run.
  std::vector<TransactionAttachment> attachments;
};

// A grounded page that owns its app model; its widgets go first.
class DocumentsGalleryPage : public GroundedWindow {
 public:
  DocumentsGalleryPage() : model_(std::make_unique<DocumentsGalleryModel>()) {}
  // The widgets are deleted here because QWidget's destructor would reach them only after model_
  // was gone, and they refer to its store.
  ~DocumentsGalleryPage() override {
    hold_.reset();
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }
  DocumentsGalleryModel& model() { return *model_; }
  // Keeps a bare pointer, so the view must belong to this page. When it is never called, view_
  // stays null and the page is shown without running a load.
  void awaitLoad(DocumentsView* view) { view_ = view; }
  // The page's reads wait while it is drawn loading.
  void holdReads() { hold_ = std::make_unique<testing::PoolHold>(model_->store.pool()); }

 protected:
  // Settles the view's load after the base class has handled the show, then runs one round of
  // events so that the view can take in what the load queued.
  void showEvent(QShowEvent* event) override {
    GroundedWindow::showEvent(event);
    if (view_ == nullptr) return;
    settled(view_->load());
    QCoreApplication::processEvents();
  }

 private:
  std::unique_ptr<DocumentsGalleryModel> model_;
  DocumentsView* view_ = nullptr;
  std::unique_ptr<testing::PoolHold> hold_;
};

enum class DocumentsPageState { loading, failed, empty, full, searchedNothing };

std::unique_ptr<QWidget> documentsScreenPage(GalleryLanguage language, DocumentsPageState state) {
  auto page = std::make_unique<DocumentsGalleryPage>();
  DocumentsGalleryModel& model = page->model();
  // The search that finds nothing runs over the full ledger, so it is the query that empties the
  // page and not a lack of documents.
  if (state == DocumentsPageState::full || state == DocumentsPageState::searchedNothing)
    model.fill(language);
  // The loading state has no branch here: its store is not reloaded, and its reads are held
  // further down.
  if (state == DocumentsPageState::empty) model.load();
  if (state == DocumentsPageState::failed) {
    // The store is loaded before the table goes, so the failure is met by the view's own load when
    // the page is shown.
    model.load();
    model.environment.database.writer().write(
        [](Connection& db) { db.exec("DROP TABLE transactionAttachment"); });
  }
  auto* view = new DocumentsView(model.store);
  kit::setScreenPresentation(view, kit::ScreenPresentation::place);
  // Set before the view loads. None of the names or payees saved by fill contains these letters.
  if (state == DocumentsPageState::searchedNothing) view->setQuery("zzz");
  auto* column = new QVBoxLayout(page.get());
  column->setContentsMargins(0, 16, 0, 0);
  column->addWidget(view);
  // Either the reads are held or the load is awaited, not both: settling a load whose reads are
  // held back would never end.
  if (state == DocumentsPageState::loading)
    page->holdReads();
  else
    page->awaitLoad(view);
  return page;
}

// The documents page dimmed behind one sheet.
class DocumentSheetScene : public DocumentsGalleryPage {
 public:
  // fill comes first so that the view is built over a loaded store. Making the view a child of the
  // scene leaves its deletion to the base destructor, and awaitLoad has it loaded behind the sheet
  // when the scene is shown.
  explicit DocumentSheetScene(GalleryLanguage language) : layers_(this) {
    model().fill(language);
    auto* view = new DocumentsView(model().store, this);
    kit::setScreenPresentation(view, kit::ScreenPresentation::place);
    awaitLoad(view);
    layers_.setPage(view);
    layers_.addScrim();
  }
  void setSheet(QWidget* content) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::forwarding,
                     GallerySheetLayers::hinted({440, 360}, 720), 56);
  }
  void setOver(kit::AlertBox* over) { layers_.setOver(over); }

 protected:
  // The layers sit outside any QLayout, so they have to be placed again whenever the scene changes
  // size.
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  GallerySheetLayers layers_;
};

// kept and deleting open a document already in the ledger; the other three open a new invoice and
// differ in what its reading gives.
enum class DocumentSheetState { kept, deleting, reading, offer, nothingRead };

// Builds the sheet over one of two sources. The first branch returns early with a stored warranty;
// the rest of the function makes up a movement and an invoice reading for a document that is not
// saved yet.
std::unique_ptr<QWidget> documentDetailsPage(GalleryLanguage language, DocumentSheetState state) {
  auto scene = std::make_unique<DocumentSheetScene>(language);
  const CalendarDate today{2026, 3, 15};
  // A save that reports success at once and writes nothing, so the sheets need no ledger of their
  // own to answer them.
  const auto saves = [](DocumentDetails) { return QtFuture::makeReadyFuture(true); };
  if (state == DocumentSheetState::kept || state == DocumentSheetState::deleting) {
    // The front of the list is the dishwasher warranty, which was kept with details, so
    // dereferencing its document is sound. The reference points into the scene's model and stays
    // valid while the scene lives.
    const TransactionAttachment& kept = scene->model().attachments.front();
    auto* sheet = new DocumentDetailsSheet(today, *kept.document, saves,
                                           [] { return QtFuture::makeReadyFuture(); });
    scene->setSheet(sheet);
    if (state == DocumentSheetState::deleting) {
      // Opened directly and not through the sheet's delete action, so the confirmation is in place
      // before the scene is first shown.
      scene->setOver(new kit::DestructiveConfirmation(
          scene.get(), kit::interfaceText("Delete this document?"),
          kit::interfaceText("The file is removed from this device. The transaction stays."),
          kit::interfaceText("Delete document")));
    }
    return scene;
  }
  // This movement is never saved. It exists only as the context the reading is compared with.
  LedgerTransaction movement;
  movement.id = Uuid::timeOrdered();
  movement.date = {2026, 3, 2};
  movement.invoiceDate = CalendarDate{2026, 3, 1};
  const Uuid account = Uuid::timeOrdered();
  // The two entries cancel out, -10000 against 10000, so the movement balances to zero.
  movement.entries = {Entry{Uuid::timeOrdered(), account, std::nullopt, euros(-10000)},
                      Entry{Uuid::timeOrdered(), account, Uuid::timeOrdered(), euros(10000)}};
  // Left empty for nothingRead, which is how a reading that found nothing is expressed.
  std::optional<InvoiceReading> reading;
  // The reading differs from the movement on purpose: 12000 against its 10000, and 20 February
  // against its invoice date of 1 March, so there is something to offer.
  if (state == DocumentSheetState::offer)
    reading =
        InvoiceReading{"Lumen Supplies", euros(12000), CalendarDate{2026, 2, 20}, 1050, false};
  // The state and the reading are captured by value, because the sheet keeps the function after
  // this one has returned.
  InvoiceContext context{movement, [state, reading](ReadCancel) {
                           if (state == DocumentSheetState::reading) {
                             // Never answers: the picture shows the reading under way.
                             auto promise =
                                 std::make_shared<QPromise<std::optional<InvoiceReading>>>();
                             promise->start();
                             return promise->future();
                           }
                           return QtFuture::makeReadyFuture(reading);
                         }};
  // The empty argument stands where the stored document's sheet gets its delete action: a new
  // invoice has nothing to delete yet. The last function accepts an offer and changes nothing.
  auto* sheet = new DocumentDetailsSheet(
      today, DocumentDetails::make(DocumentKind::invoice, std::nullopt, std::nullopt), saves, {},
      context, [](InvoiceOffer, InvoiceChoice) { return QtFuture::makeReadyFuture(); });
  scene->setSheet(sheet);
  // For the offer and for the reading that found nothing, the reading is settled here, so its
  // outcome is already in the sheet when the scene is shown.
  if (state != DocumentSheetState::reading) settled(sheet->startReading());
  return scene;
}

// Draws the card on a plain page. No view is passed to awaitLoad, so showing the page starts no
// load.
std::unique_ptr<QWidget> attachmentsCardPage(GalleryLanguage language, bool empty) {
  auto page = std::make_unique<DocumentsGalleryPage>();
  DocumentsGalleryModel& model = page->model();
  model.fill(language);
  auto* column = new QVBoxLayout(page.get());
  column->setContentsMargins(32, 24, 32, 24);
  column->setSpacing(16);
  column->addWidget(
      new kit::PageHeader(galleryText(language, "Attachments card", "Tarjeta de adjuntos")));
  // A newly made identifier matches no attachment, so of() returns an empty list although the
  // ledger is full.
  const Uuid transaction = empty ? Uuid::timeOrdered() : model.dishwasher;
  std::vector<TransactionAttachment> attachments = model.of(transaction);
  // Adds two attachments of other movements to the dishwasher's own, to show more kinds at once.
  // The loop follows the order of fill, so the card gets four: a1.pdf, a2.jpg, b1.pdf, e2.jpeg.
  if (!empty) {
    for (const TransactionAttachment& attachment : model.attachments)
      if (attachment.fileName == "e2.jpeg" || attachment.fileName == "b1.pdf")
        attachments.push_back(attachment);
  }
  column->addWidget(new DocumentsCard(model.store, transaction, attachments, std::nullopt));
  // Takes up the spare height, so the card keeps to the top of the page.
  column->addStretch(1);
  return page;
}

}  // namespace

// The helpers bind a name to a state, copied into the lambda that builds the page later. The two
// card pages take a flag instead of a state, so they are written out in full.
std::vector<GalleryPage> documentsPages() {
  const auto screen = [](const char* name, DocumentsPageState state) {
    return GalleryPage{QString::fromUtf8(name), [state](GalleryLanguage language) {
                         return documentsScreenPage(language, state);
                       }};
  };
  const auto sheet = [](const char* name, DocumentSheetState state) {
    return GalleryPage{QString::fromUtf8(name), [state](GalleryLanguage language) {
                         return documentDetailsPage(language, state);
                       }};
  };
  return {screen("documents-loading", DocumentsPageState::loading),
          screen("documents-failed", DocumentsPageState::failed),
          screen("documents-empty", DocumentsPageState::empty),
          screen("documents-full", DocumentsPageState::full),
          screen("documents-searched-nothing", DocumentsPageState::searchedNothing),
          sheet("document-details-kept", DocumentSheetState::kept),
          sheet("document-details-delete-confirmation", DocumentSheetState::deleting),
          sheet("document-details-reading", DocumentSheetState::reading),
          sheet("document-details-invoice-offer", DocumentSheetState::offer),
          sheet("document-details-nothing-read", DocumentSheetState::nothingRead),
          {QStringLiteral("documents-card-empty"),
           [](GalleryLanguage language) { return attachmentsCardPage(language, true); }},
          {QStringLiteral("documents-card"),
           [](GalleryLanguage language) { return attachmentsCardPage(language, false); }}};
}

}  // namespace coffer::gallery
