/*
 * Stacks a page, a scrim, a sheet and an alert inside one scene widget, fills a ledger with sample
 * rows, and brings background work and layouts to rest before a picture is drawn. A scene hands
 * its widgets to GallerySheetLayers, which keeps plain pointers to them and sets their places and
 * stacking order afresh in layOut(). The seed's methods save rows and return their ids, which
 * later calls take to link entries to accounts, categories and payees. The waiting functions
 * either reach a quiet state or abort the process, so unfinished work cannot pass unnoticed into a
 * picture.
 */
#include "gallery_scenes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/kit/page_header.h"
#include "app/kit/theme.h"
#include "app/model/sync_controller.h"
#include "app/model/sync_server_setting.h"
#include "app/sync/serial_executor.h"
#include "app/tests/support/waiting.h"
#include "screen_gallery.h"

namespace coffer::gallery {

// The null backend from makeBackend is what keeps sync from starting, while backendSetUp still
// answers from the real setting. `server` is captured by reference, so it must outlive the
// returned controller.
std::unique_ptr<SyncController> unstartableSync(SyncServerSetting& server, UserDefaults* defaults) {
  SyncControllerSetup setup;
  setup.defaults = defaults;
  setup.executor = std::make_shared<ThreadExecutor>();
  setup.makeBackend = []() -> std::shared_ptr<CloudBackend> { return nullptr; };
  setup.backendSetUp = [&server] { return server.isSetUp(); };
  return std::make_unique<SyncController>(std::move(setup));
}

void placeAlert(kit::AlertBox& alert, const QRect& over) {
  alert.centreCardOver(over);
  alert.raise();
}

namespace {

// Lays the layers out again when a child of the scene asks for another size.
class LayoutFollower : public QObject {
 public:
  explicit LayoutFollower(GallerySheetLayers& layers) : layers_(layers) {}

 protected:
  // Runs the layout first and then lets the event go on to the scene, because the base eventFilter
  // returns false.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest) layers_.layOut();
    return QObject::eventFilter(watched, event);
  }

 private:
  GallerySheetLayers& layers_;
};

}  // namespace

// The follower just stores the reference to this half-built object. It is declared last in the
// class and so destroyed first, and a destroyed QObject stops filtering, so no request reaches
// layers that are partly gone. The scene must be alive here, as the filter is installed at once.
GallerySheetLayers::GallerySheetLayers(QWidget* scene)
    : scene_(scene), follower_(std::make_unique<LayoutFollower>(*this)) {
  scene_->installEventFilter(follower_.get());
}

GallerySheetLayers::~GallerySheetLayers() = default;

void GallerySheetLayers::setHeadedPage(const QString& title) {
  page_ = new QWidget(scene_);
  auto* column = new QVBoxLayout(page_);
  column->setContentsMargins(0, 24, 0, 24);
  column->addWidget(new kit::PageHeader(title));
  column->addStretch(1);
}

// Needs a page whose layout is a QVBoxLayout, as setHeadedPage makes it. Index 1 is the place
// right after the header, so later widgets land above earlier ones: adding A and then B gives
// header, B, A, stretch.
void GallerySheetLayers::addToPage(QWidget* widget) {
  static_cast<QVBoxLayout*>(page_->layout())->insertWidget(1, widget);
}

void GallerySheetLayers::addScrim() {
  if (scrim_ == nullptr) scrim_ = new GalleryScrim(scene_);
}

// Creating the scrim here guarantees that scrim_ is set whenever sheet_ is, which layOut() relies
// on. The Qt::Widget flag turns the host from a window of its own into a child drawn inside the
// scene. `size` is kept as a function and asked again at each layout, so the sheet can grow with
// its content.
void GallerySheetLayers::setSheet(QWidget* content, Chrome chrome, SheetSize size, int top) {
  addScrim();
  sheet_ = new kit::SheetHost(content, scene_);
  sheet_->setWindowFlags(Qt::Widget);
  if (chrome == Chrome::full) {
    sheet_->sheetChrome();
  } else {
    sheet_->sheetChromeForwarding(false);
  }
  size_ = std::move(size);
  top_ = top;
}

// The ceiling is applied last, so maxHeight wins even over a larger minimum height; the width has
// no ceiling. With a hint of 500 by 900, a minimum of 560 by 400 and a maxHeight of 700, the sheet
// becomes 560 by 700.
GallerySheetLayers::SheetSize GallerySheetLayers::hinted(QSize minimum, int maxHeight) {
  return [minimum, maxHeight](const kit::SheetHost& sheet, QSize) {
    const QSize wanted = sheet.sizeHint().expandedTo(sheet.minimumSizeHint());
    return QSize(std::max(wanted.width(), minimum.width()),
                 std::min(std::max(wanted.height(), minimum.height()), maxHeight));
  };
}

GallerySheetLayers::SheetSize GallerySheetLayers::fixed(QSize size) {
  return [size](const kit::SheetHost&, QSize) { return size; };
}

GallerySheetLayers::SheetSize GallerySheetLayers::widthHinted(int minimumWidth, int height) {
  return [minimumWidth, height](const kit::SheetHost& sheet, QSize) {
    return QSize(std::max(sheet.minimumSizeHint().width(), minimumWidth), height);
  };
}

// Shows only together with a sheet, since layOut() returns before placing the alert when there is
// none. The second scrim is made once and reused if another alert is set.
void GallerySheetLayers::setOver(kit::AlertBox* over) {
  over_ = over;
  if (overScrim_ == nullptr) overScrim_ = new GalleryScrim(scene_);
  overScrim_->show();
  over->setParent(scene_);
  over->setWindowFlags(Qt::Widget);
}

// Each raise() puts a widget on top of its siblings, so the order of the calls is the stacking
// order from the bottom up: page, scrim, sheet, the widgets kept above, second scrim, alert.
// Without a sheet only the page is placed.
void GallerySheetLayers::layOut() {
  const QRect whole = scene_->rect();
  if (page_ != nullptr) page_->setGeometry(whole);
  if (sheet_ == nullptr) return;
  scrim_->setGeometry(whole);
  scrim_->raise();
  const QSize size = size_(*sheet_, whole.size());
  sheet_->setGeometry(QRect(QPoint((whole.width() - size.width()) / 2, top_), size));
  // Must follow the sheet's setGeometry, or the scrim would be told the place from the previous
  // layout.
  scrim_->setSheet(sheet_->geometry());
  sheet_->raise();
  for (QWidget* widget : above_) widget->raise();
  if (over_ == nullptr) return;
  overScrim_->setGeometry(whole);
  overScrim_->raise();
  placeAlert(*over_, sheet_->geometry());
}

Uuid GalleryLedgerSeed::account(const char* name, std::int64_t opening) {
  Account made{.id = Uuid::timeOrdered(),
               .name = name,
               .type = AccountType::checking,
               .currency = CurrencyCode::eur(),
               .openingBalance = Money(opening, CurrencyCode::eur()),
               .openingDate = CalendarDate{2026, 1, 1}};
  environment_.accounts->save(made);
  return made.id;
}

Uuid GalleryLedgerSeed::category(const char* name, const char* symbol, std::int64_t color,
                                 CategoryKind kind) {
  Category made;
  made.id = Uuid::timeOrdered();
  made.name = name;
  made.symbolName = symbol;
  made.colorIndex = color;
  made.kind = kind;
  environment_.categories->save(made);
  return made.id;
}

Uuid GalleryLedgerSeed::payee(const char* name) {
  Payee made;
  made.id = Uuid::timeOrdered();
  made.name = name;
  environment_.payees->save(made);
  return made.id;
}

// Builds the entry without saving it; it reaches the repository as part of a transaction passed to
// save().
Entry GalleryLedgerSeed::entry(const Uuid& accountID, std::int64_t minor,
                               std::optional<Uuid> categoryID) {
  return Entry{.id = Uuid::timeOrdered(),
               .accountID = accountID,
               .categoryID = categoryID,
               .amount = Money(minor, CurrencyCode::eur())};
}

Uuid GalleryLedgerSeed::save(CalendarDate date, std::optional<Uuid> payeeID,
                             TransactionStatus status, std::vector<Entry> entries) {
  LedgerTransaction made;
  made.id = Uuid::timeOrdered();
  made.date = date;
  made.payeeID = payeeID;
  made.status = status;
  made.entries = std::move(entries);
  environment_.transactions->save(made);
  return made.id;
}

// Writes two entries on the same account that cancel out. With `minor` 1250, one takes 1250 cents
// out with no category and the other puts 1250 under `in`. With -3000 the signs swap, which makes
// an income.
Uuid GalleryLedgerSeed::spend(const Uuid& from, const Uuid& in, std::int64_t minor,
                              CalendarDate date, std::optional<Uuid> payeeID,
                              TransactionStatus status) {
  return save(date, payeeID, status, {entry(from, -minor, std::nullopt), entry(from, minor, in)});
}

void settleGalleryWork(const std::vector<std::function<bool()>>& pending) {
  // All at once: work ending can start another (a reload landing makes a
  // plan read again), so one done before the rest is asked again.
  const auto unsettled = [&pending] {
    // Finds the first piece not yet done. The end of the list means that all are done, which holds
    // at once for an empty list, and otherwise the position gives the number in the message,
    // counted from 1.
    return std::find_if(pending.begin(), pending.end(), [](const auto& done) { return !done(); });
  };
  if (coffer::testing::spinUntil([&] { return unsettled() == pending.end(); })) return;
  // A scene that never settles stops the gallery, not the machine.
  std::fprintf(stderr, "a scene's work %zu of %zu does not settle\n",
               static_cast<std::size_t>(unsettled() - pending.begin()) + 1, pending.size());
  std::abort();
}

namespace {

class GalleryDrawStep : public QObject {
 public:
  GalleryDrawStep(QObject* owner, std::function<void()> step)
      : QObject(owner), step_(std::move(step)) {}
  void run() const { step_(); }

 private:
  std::function<void()> step_;
};

// Counts the layout requests delivered while it lives.
class LayoutRequestCount : public QObject {
 public:
  // A filter on the application object sees events on their way to any object of the main thread,
  // so one counter covers all widgets. Returning false from eventFilter lets every request go on
  // to its receiver.
  LayoutRequestCount() { QCoreApplication::instance()->installEventFilter(this); }
  ~LayoutRequestCount() override { QCoreApplication::instance()->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest) ++count;
    return false;
  }
};

}  // namespace

void flushGalleryLayouts() {
  // Each pass delivers the requests posted before it; a layout done posts
  // its parent's.
  LayoutRequestCount delivered;
  // A pass that delivers nothing ends the wait. If a request climbs three levels, three passes
  // deliver and the fourth returns. The limit of 64 turns layouts that keep triggering each other
  // into an abort instead of an endless loop.
  for (int pass = 0; pass < 64; ++pass) {
    const int before = delivered.count;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (delivered.count == before) return;
  }
  std::fprintf(stderr, "the page's layouts keep asking to be done again\n");
  std::abort();
}

// The owner deletes the step as its child, so whatever the step captures must stay valid as long
// as the owner lives.
void beforeGalleryDraw(QObject* owner, std::function<void()> step) {
  new GalleryDrawStep(owner, std::move(step));
}

void runBeforeGalleryDraw(QWidget& window) {
  flushGalleryLayouts();
  // Of a class without its own meta-object: found by its type, not by Qt's.
  bool ran = false;
  // The list is taken before the first step runs: a step added by another step is not run in this
  // call, and a step must not delete objects below the window.
  for (const QObject* object : window.findChildren<QObject*>()) {
    if (const auto* step = dynamic_cast<const GalleryDrawStep*>(object)) {
      step->run();
      ran = true;
    }
  }
  // A step may have moved or resized widgets, so the layouts are brought to rest again before
  // drawing.
  if (ran) flushGalleryLayouts();
}

}  // namespace coffer::gallery
