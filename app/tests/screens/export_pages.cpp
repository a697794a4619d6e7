// The gallery's export and portable-copy pages: the export screen with no
// automatic backups, with two and a status line, and its replace
// confirmation; the copy sheet fresh, with a suggestion, with a passphrase
// too easy and once the copy is made; the restore sheet fresh and with a
// file chosen. Each page has an app model of its own over an in-memory
// ledger.
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/importexport/export_view.h"
#include "app/importexport/portable_copy_sheets.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/backup_schedule.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "db/files/portable_backup.h"
#include "gallery_scenes.h"
#include "platform/user_defaults.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

// The places of a data folder of the page's own, removed with it.
AppPlaces galleryPlaces(const QTemporaryDir& folder) {
  AppPlaces places;
  places.dataHome = std::filesystem::path(folder.path().toStdString());
  return places;
}

// The app model over an in-memory ledger, and a backup schedule that keeps
// the backups it is given (the page's data folder holds none to list).
struct ExportGalleryModel {
  ExportGalleryModel()
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        schedule(defaults, galleryPlaces(folder)) {
    store.setEnvironment(environment);
    settled(store.reload());
  }
  void keepBackups(std::vector<BackupRotation::Backup> listed) {
    shown = std::move(listed);
    schedule.setBackups(shown);
    QObject::connect(&schedule, &BackupSchedule::changed, &schedule, [this] {
      if (schedule.backups().empty() && !shown.empty()) schedule.setBackups(shown);
    });
  }

  QTemporaryDir folder;
  AppEnvironment environment;
  CofferStore store;
  UserDefaults defaults{std::filesystem::path("/nonexistent/tallyfern-gallery/defaults.json")};
  BackupSchedule schedule;
  std::vector<BackupRotation::Backup> shown;
};

class ExportScene : public QWidget {
 public:
  explicit ExportScene(GalleryLanguage language)
      : model_(std::make_unique<ExportGalleryModel>()), layers_(this) {
    kit::sheetBackground(this);
    layers_.setHeadedPage(galleryText(language, "Overview", "Resumen"));
    layers_.addScrim();
  }
  ~ExportScene() override {
    // The widgets go before the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }
  ExportGalleryModel& model() { return *model_; }
  void setSheet(QWidget* content, QSize minimum) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::forwarding,
                     GallerySheetLayers::hinted(minimum, 760), 48);
  }
  // Tall enough to show the readable exports and the status line.
  void setTallSheet(QWidget* content) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::forwarding,
                     GallerySheetLayers::fixed({520, 740}), 40);
  }
  void setOver(kit::AlertBox* over) { layers_.setOver(over); }

 protected:
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  std::unique_ptr<ExportGalleryModel> model_;
  GallerySheetLayers layers_;
};

Timestamp onMarch14(int hour, int minute) {
  return Timestamp(std::chrono::sys_days{std::chrono::year{2026} / 3 / 14}) +
         std::chrono::hours(hour) + std::chrono::minutes(minute);
}

enum class ExportState { fresh, backups, confirming };

std::unique_ptr<QWidget> exportPage(GalleryLanguage language, ExportState state) {
  auto scene = std::make_unique<ExportScene>(language);
  ExportGalleryModel& model = scene->model();
  if (state != ExportState::fresh) {
    model.keepBackups({{"/gallery/Backups/coffer-20260314-214000.sqlite", onMarch14(21, 40), 0, 3},
                       {"/gallery/Backups/coffer-20260314-090500.sqlite", onMarch14(9, 5), 0, 0}});
  }
  auto* view = new ExportView(model.store, &model.schedule);
  scene->setTallSheet(view);
  if (state == ExportState::backups) {
    view->setIncludesReceiptItems(false);
    settled(view->exportReceiptItems());
    // The sheet scrolls to the status line once laid out at its drawn size,
    // from the top.
    beforeGalleryDraw(view, [view] {
      for (QWidget* up = view->statusLine(); up != nullptr; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
          area->verticalScrollBar()->setValue(0);
          area->ensureWidgetVisible(view->statusLine());
          break;
        }
      }
    });
  }
  if (state == ExportState::confirming) {
    view->askToRestore("/gallery/Backups/coffer-20260314-214000.sqlite");
    scene->setOver(view->confirmation());
  }
  return scene;
}

enum class CopyState { fresh, suggested, tooEasy, made };

std::unique_ptr<QWidget> copyPage(GalleryLanguage language, CopyState state) {
  auto scene = std::make_unique<ExportScene>(language);
  auto* sheet = new PortableExportSheet(scene->model().store);
  scene->setSheet(sheet, {PortableExportSheet::kMinimumSide, PortableExportSheet::kMinimumSide});
  // A suggestion as the app model makes one, from a seeded draw: the same at
  // every draw of the gallery.
  if (state == CopyState::suggested) {
    std::uint64_t seed = 7;
    sheet->suggest(QString::fromStdString(PortableBackup::suggestedPassphrase([&seed] {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      return seed;
    })));
  }
  if (state == CopyState::tooEasy) {
    sheet->passphraseField()->setText(QStringLiteral("1234567890"));
    sheet->repeatedField()->setText(QStringLiteral("1234567890"));
  }
  if (state == CopyState::made) {
    // The store has no private temporary folder here, so the making fails;
    // the made face is the save section alone.
    sheet->passphraseSection()->hide();
    sheet->actionSection()->hide();
    sheet->saveSection()->show();
  }
  return scene;
}

enum class RestoreState { fresh, chosen };

std::unique_ptr<QWidget> restorePage(GalleryLanguage language, RestoreState state) {
  auto scene = std::make_unique<ExportScene>(language);
  auto* sheet = new PortableRestoreSheet(scene->model().store);
  scene->setSheet(sheet, {PortableRestoreSheet::kMinimumSide, PortableRestoreSheet::kMinimumSide});
  if (state == RestoreState::chosen) {
    sheet->choose("/home/ana/Tallyfern-2026-03-01.tallyfern");
    sheet->passphraseField()->setText(QStringLiteral("river-otter-7241"));
  }
  return scene;
}

}  // namespace

std::vector<GalleryPage> exportPages() {
  std::vector<GalleryPage> pages;
  const auto add = [&](const char* name, auto build) {
    pages.push_back(GalleryPage{QString::fromUtf8(name), build});
  };
  add("export-screen", [](GalleryLanguage l) { return exportPage(l, ExportState::fresh); });
  add("export-screen-backups",
      [](GalleryLanguage l) { return exportPage(l, ExportState::backups); });
  add("export-restore-confirmation",
      [](GalleryLanguage l) { return exportPage(l, ExportState::confirming); });
  add("portable-copy-new", [](GalleryLanguage l) { return copyPage(l, CopyState::fresh); });
  add("portable-copy-suggested",
      [](GalleryLanguage l) { return copyPage(l, CopyState::suggested); });
  add("portable-copy-too-easy", [](GalleryLanguage l) { return copyPage(l, CopyState::tooEasy); });
  add("portable-copy-made", [](GalleryLanguage l) { return copyPage(l, CopyState::made); });
  add("portable-restore-new",
      [](GalleryLanguage l) { return restorePage(l, RestoreState::fresh); });
  add("portable-restore-chosen",
      [](GalleryLanguage l) { return restorePage(l, RestoreState::chosen); });
  return pages;
}

}  // namespace coffer::gallery
