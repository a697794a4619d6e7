// What the gallery's scenes share: the layers of a window dimmed under one
// sheet, waiting for the work a scene started, and sync that cannot start.
//
// The layers of a gallery window dimmed under one sheet, made as children of
// the scene widget: the page behind, the scrim, the sheet, and an alert the
// sheet opened over itself. The scene calls layOut() from its resizeEvent;
// the layers lay out again when the sheet asks for another size.
#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QSize>
#include <QString>
#include <QWidget>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "app/kit/alert_box.h"
#include "app/kit/sheet_host.h"
#include "app/model/app_environment.h"
#include "core/money/money.h"

namespace coffer {
class SyncController;
class SyncServerSetting;
class UserDefaults;
}  // namespace coffer

namespace coffer::gallery {

class GalleryScrim;

class GallerySheetLayers {
 public:
  // The sheet's size from its host and the scene's size.
  using SheetSize = std::function<QSize(const kit::SheetHost& sheet, QSize scene)>;
  enum class Chrome { forwarding, full };

  // The layers follow the sheet's size as its content grows or shrinks,
  // as a sheet's window does in the program.
  explicit GallerySheetLayers(QWidget* scene);
  ~GallerySheetLayers();
  GallerySheetLayers(const GallerySheetLayers&) = delete;
  GallerySheetLayers& operator=(const GallerySheetLayers&) = delete;

  // The page behind: a page header with `title` over an empty page.
  void setHeadedPage(const QString& title);
  void setPage(QWidget* page) { page_ = page; }
  QWidget* page() const noexcept { return page_; }
  // Under the headed page's header.
  void addToPage(QWidget* widget);

  // The scrim goes with the first sheet when the scene has none yet.
  void addScrim();
  void setSheet(QWidget* content, Chrome chrome, SheetSize size, int top);
  kit::SheetHost* sheet() const noexcept { return sheet_; }
  // The sheet's size hint within these bounds.
  static SheetSize hinted(QSize minimum, int maxHeight = INT_MAX);
  static SheetSize fixed(QSize size);
  // At least `minimumWidth` wide (or the sheet's minimum), `height` high.
  static SheetSize widthHinted(int minimumWidth, int height);

  // An alert the sheet opened over itself, centred over the sheet as the
  // program shows it, with the sheet dimmed under it.
  void setOver(kit::AlertBox* over);
  // Raised over the sheet at every layout.
  void keepAbove(QWidget* widget) { above_.push_back(widget); }

  void layOut();

 private:
  QWidget* scene_;
  QWidget* page_ = nullptr;
  GalleryScrim* scrim_ = nullptr;
  kit::SheetHost* sheet_ = nullptr;
  SheetSize size_;
  int top_ = 0;
  kit::AlertBox* over_ = nullptr;
  GalleryScrim* overScrim_ = nullptr;
  std::vector<QWidget*> above_;
  std::unique_ptr<QObject> follower_;
};

// An alert laid as a child of its scene with its card centred over `over`
// (the sheet or window it was opened over), raised over the rest.
void placeAlert(kit::AlertBox& alert, const QRect& over);

// Runs the event loop until each piece of work is done: the work the scene's
// sheet started, let finish before the picture is taken.
void settleGalleryWork(const std::vector<std::function<bool()>>& pending);

// Lays out every widget waiting for it, levels inside levels, until no
// layout asks again.
void flushGalleryLayouts();

// A step the gallery runs just before it draws the page, once every layout
// is done: a scroll to a section lands where the finished layout puts it.
// The step lives as long as `owner`, a widget of the page.
void beforeGalleryDraw(QObject* owner, std::function<void()> step);
// Runs the steps of `window`'s widgets, with the layouts done before and after.
void runBeforeGalleryDraw(QWidget& window);

// Rows of a gallery ledger written straight into its repositories: euro
// accounts, categories, payees and transactions.
class GalleryLedgerSeed {
 public:
  explicit GalleryLedgerSeed(AppEnvironment& environment) : environment_(environment) {}
  // A checking account opened on 2026-01-01 with `opening` cents.
  Uuid account(const char* name, std::int64_t opening = 250000);
  Uuid category(const char* name, const char* symbol, std::int64_t color,
                CategoryKind kind = CategoryKind::expense);
  Uuid payee(const char* name);
  static Entry entry(const Uuid& accountID, std::int64_t minor, std::optional<Uuid> categoryID);
  Uuid save(CalendarDate date, std::optional<Uuid> payeeID, TransactionStatus status,
            std::vector<Entry> entries);
  // `minor` cents out of `from` into the category `in` (an income when
  // negative).
  Uuid spend(const Uuid& from, const Uuid& in, std::int64_t minor, CalendarDate date,
             std::optional<Uuid> payeeID, TransactionStatus status = TransactionStatus::cleared);

 private:
  AppEnvironment& environment_;
};

// Sync as the program makes it over the setting `server` (and `defaults`,
// when given, for whether sync is on), with a backend that cannot start here.
std::unique_ptr<SyncController> unstartableSync(SyncServerSetting& server,
                                                UserDefaults* defaults = nullptr);

// An amount in euros from its cents.
inline Money euros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// The value of `future`, the event loop run until it is there.
template <class T>
T settled(QFuture<T> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  if constexpr (!std::is_void_v<T>) return future.result();
}

}  // namespace coffer::gallery
