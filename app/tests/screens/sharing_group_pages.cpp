// The gallery's sharing group pages: the sheet for a new group, a saved
// group filled in (with an archived member kept out of the list), a name
// refused with the write-failure alert over the sheet, and the delete
// confirmation. Each page has an app model of its own over an in-memory
// ledger holding four people, one of them in two currencies, and one
// archived.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "app/kit/design_tokens.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/kit/theme.h"
#include "app/model/coffer_store.h"
#include "app/sharing/sharing_group_sheet.h"
#include "app/shell/write_failure_alert.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

using kit::ColorToken;

// The app model over a ledger of its own, its people loaded.
struct SharingGroupGalleryModel {
  explicit SharingGroupGalleryModel(GalleryLanguage language)
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    const auto person = [&](const char* name, const char* currency, bool archived) {
      Account account{.id = Uuid::timeOrdered(),
                      .name = name,
                      .type = AccountType::person,
                      .currency = CurrencyCode(currency),
                      .openingBalance = Money(0, CurrencyCode(currency)),
                      .openingDate = CalendarDate{2026, 1, 1}};
      account.isArchived = archived;
      environment.accounts->save(account);
      return account.id;
    };
    const bool spanish = language == GalleryLanguage::spanish;
    ana = person("Ana", "EUR", false);
    anaDollars = person("Ana", "USD", false);
    ben = person("Ben & Jo", "EUR", false);
    lucia = person(spanish ? "Lucía" : "Lucy", "EUR", false);
    marco = person("Marco", "EUR", false);
    kim = person("Kim", "EUR", true);
    store.setEnvironment(environment);
    settled(store.reload());
  }

  AppEnvironment environment;
  CofferStore store;
  Uuid ana, anaDollars, ben, lucia, marco, kim;
};

// The window with the sheet laid over it, the window dimmed behind; what
// the sheet opened over itself (a confirmation, an alert) on top.
class SharingGroupScene : public QWidget {
 public:
  explicit SharingGroupScene(GalleryLanguage language)
      : model_(std::make_unique<SharingGroupGalleryModel>(language)), layers_(this) {
    kit::sheetBackground(this);
    layers_.setHeadedPage(galleryText(language, "Shared expenses", "Gastos compartidos"));
    layers_.addScrim();
  }
  ~SharingGroupScene() override {
    // The widgets go before the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

  SharingGroupGalleryModel& model() { return *model_; }
  void setSheet(QWidget* content) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::forwarding,
                     GallerySheetLayers::hinted({440, 480}, 700), 72);
  }
  void setOver(kit::AlertBox* over) { layers_.setOver(over); }

 protected:
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  std::unique_ptr<SharingGroupGalleryModel> model_;
  GallerySheetLayers layers_;
};

enum class GroupSheetState { fresh, filled, refusedName, deleting };

std::unique_ptr<QWidget> groupSheetPage(GalleryLanguage language, GroupSheetState state) {
  auto scene = std::make_unique<SharingGroupScene>(language);
  SharingGroupGalleryModel& model = scene->model();
  CofferStore& store = model.store;
  const bool saved = state == GroupSheetState::filled || state == GroupSheetState::deleting;
  SharingGroup group = SharingGroupEditing::newGroup();
  if (saved) {
    group.name = galleryText(language, "Flat on Elm Street", "Piso de la calle Olmo").toStdString();
    group.members = {model.anaDollars, model.lucia, model.kim};
  }
  auto* sheet = new SharingGroupSheet(store, group, !saved);
  scene->setSheet(sheet);
  if (state == GroupSheetState::filled) sheet->switchFor(model.ben)->setChecked(true);
  if (state == GroupSheetState::refusedName) {
    sheet->nameField()->setText(QStringLiteral("   "));
    sheet->switchFor(model.ana)->setChecked(true);
    settled(sheet->save());
    auto* alert = new WriteFailureAlertBox(scene.get());
    alert->setMessage(QString::fromStdString(store.writeFailure().value_or("")));
    scene->setOver(alert);
  }
  if (state == GroupSheetState::deleting) scene->setOver(new DeleteGroupConfirmation(scene.get()));
  return scene;
}

}  // namespace

std::vector<GalleryPage> sharingGroupPages() {
  const auto page = [](const char* name, GroupSheetState state) {
    return GalleryPage{QString::fromUtf8(name), [state](GalleryLanguage language) {
                         return groupSheetPage(language, state);
                       }};
  };
  return {page("sharing-group-new", GroupSheetState::fresh),
          page("sharing-group-filled", GroupSheetState::filled),
          page("sharing-group-refused-name", GroupSheetState::refusedName),
          page("sharing-group-delete-confirmation", GroupSheetState::deleting)};
}

}  // namespace coffer::gallery
