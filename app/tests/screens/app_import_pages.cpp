// The gallery's import from another app: fresh with the undo of the last
// import, a file that could not be read, a surveyed export whose dates read
// both ways with its accounts and second files, a refused import, and what
// a finished import did. Each page has an app model of its own over an
// in-memory ledger and files of its own.
#include <QCoreApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/importexport/app_import_model.h"
#include "app/importexport/app_import_sections.h"
#include "app/importexport/app_import_view.h"
#include "app/kit/form_style.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "db/access/connection.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

enum class AppImportState { fresh, failed, surveyed, secondFiles, refused, imported };

class AppImportScene : public QWidget {
 public:
  AppImportScene(GalleryLanguage language, AppImportState state)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        layers_(this) {
    kit::sheetBackground(this);
    const Account everyday{.id = Uuid::timeOrdered(),
                           .name = galleryText(language, "Everyday", "Día a día").toStdString(),
                           .type = AccountType::checking,
                           .currency = CurrencyCode::eur(),
                           .openingBalance = Money(0, CurrencyCode::eur()),
                           .openingDate = CalendarDate{2026, 1, 1}};
    environment_.accounts->save(everyday);
    const Category groceries{
        .id = Uuid::timeOrdered(),
        .name = galleryText(language, "Groceries", "Supermercado").toStdString(),
        .kind = CategoryKind::expense};
    environment_.categories->save(groceries);
    const std::string name = everyday.name;
    exportText_ =
        "Date,Account,Amount,Category,Payee\n"
        "04/02/2026," +
        name +
        ",-42.10,Food,Corner Shop\n"
        "05/02/2026," +
        name +
        ",1250.00,,Salary\n"
        "06/02/2026,Travel card,-18.00,Transport,Metro\n"
        "07/02/2026,Travel card,-9.50,Transport,Metro\n"
        "08/02/2026,Travel card,abc,Transport,Kiosk\n";
    store_.setEnvironment(environment_);
    store_.accountsArea().setAccounts(environment_.accounts->accounts(false));
    if (state == AppImportState::fresh) {
      AppImportOptions options;
      options.otherIncome = groceries.id;
      options.otherSpending = groceries.id;
      const auto read = AppExportReader::read(
          "Date,Account,Amount\n2026-03-02,Cash,-4.00\n"
          "2026-03-03,Cash,-6.50\n");
      AppImporter::run(read, options, environment_.database);
      // Imported at a time of the gallery's own, not of the draw.
      environment_.database.writer().write([](Connection& db) {
        db.exec(
            "UPDATE appImport SET createdAt = '2026-03-14 09:30:00.000', updatedAt = createdAt");
      });
    }
    // The space is read before the sheet opens, as in the program: a plan
    // made before the payees land proposes none of them.
    reloading_ = store_.reload();
    settleGalleryWork({[reloading = reloading_] { return reloading.isFinished(); }});
    layers_.setHeadedPage(galleryText(language, "Transactions", "Movimientos"));
    layers_.addScrim();
    view_ = new AppImportView(store_);
    layers_.setSheet(view_, GallerySheetLayers::Chrome::full,
                     GallerySheetLayers::hinted({520, 600}, 760), 40);
    AppImportModel& model = view_->model();
    switch (state) {
      case AppImportState::fresh:
        break;
      case AppImportState::refused:
        model.press();
        break;
      case AppImportState::failed:
        model.readExport(file("export.csv", "%PDF-1.7"));
        break;
      case AppImportState::surveyed:
      case AppImportState::secondFiles:
      case AppImportState::imported:
        model.readExport(file("export.csv", exportText_));
        if (state != AppImportState::imported) {
          pending_.push_back([this] {
            view_->model().readExtra(file("plan.csv",
                                          "Month,Category,Assigned\n2026-02,Food,300\n"
                                          "2026-02,Transport,80\n"));
          });
          pending_.push_back([this] {
            view_->model().readExtra(file("balances.csv", "Date,Balance\n2026-02-28,512.40\n"));
          });
          if (state == AppImportState::secondFiles) {
            // The form scrolled to its end, where the second files are.
            pending_.push_back([this] {
              view_->model().setOwner(1, "Travel card");
              QScrollBar* bar = view_->form()->verticalScrollBar();
              beforeGalleryDraw(bar, [bar] { bar->setValue(bar->maximum()); });
            });
          }
        } else {
          pending_.push_back([this] { press(); });
        }
        QObject::connect(&model, &AppImportModel::changed, this, [this] { next(); });
        // A small file may be read before the connection above is made.
        next();
        break;
    }
  }
  ~AppImportScene() override {
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    store_.pool().waitForDone();
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    AppImportModel* model = &view_->model();
    AppImportUndoSection* undo = &view_->undo();
    QFuture<void> reloading = reloading_;
    const auto* pending = &pending_;
    // Asked as the work goes: "Import" is pressed once the survey lands.
    const bool* imports = &imports_;
    settleGalleryWork({[model, pending] { return !model->isWorking() && pending->empty(); },
                       [model, imports] { return !*imports || model->outcome().has_value(); },
                       [undo] { return !undo->isLoading(); },
                       [reloading] { return reloading.isFinished(); }});
  }
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  // "Import", pressed again after the next change while the model holds it
  // back with nothing missing (a survey that has not landed yet).
  void press() {
    imports_ = true;
    AppImportModel& model = view_->model();
    if (!model.press() && !model.missing() && !model.outcome())
      pending_.insert(pending_.begin(), [this] { press(); });
  }
  // The next step once the model is idle and has its survey.
  void next() {
    AppImportModel& model = view_->model();
    if (pending_.empty() || model.isWorking() || !model.survey()) return;
    std::function<void()> step = std::move(pending_.front());
    pending_.erase(pending_.begin());
    step();
  }

  std::filesystem::path file(const std::string& name, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(folder_.path().toStdString()) / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  QTemporaryDir folder_;
  AppEnvironment environment_;
  CofferStore store_;
  GallerySheetLayers layers_;
  AppImportView* view_ = nullptr;
  QFuture<void> reloading_;
  std::string exportText_;
  std::vector<std::function<void()>> pending_;
  bool imports_ = false;
};

GalleryPage appImportPage(const char* name, AppImportState state) {
  return {QString::fromLatin1(name), [state](GalleryLanguage language) -> std::unique_ptr<QWidget> {
            return std::make_unique<AppImportScene>(language, state);
          }};
}

}  // namespace

std::vector<GalleryPage> appImportPages() {
  return {appImportPage("app-import-fresh", AppImportState::fresh),
          appImportPage("app-import-failed", AppImportState::failed),
          appImportPage("app-import-surveyed", AppImportState::surveyed),
          appImportPage("app-import-second-files", AppImportState::secondFiles),
          appImportPage("app-import-refused", AppImportState::refused),
          appImportPage("app-import-imported", AppImportState::imported)};
}

}  // namespace coffer::gallery
