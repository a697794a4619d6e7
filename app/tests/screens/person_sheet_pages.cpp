// The gallery's person sheet pages: a person in one currency, in several
// (with the way to their transactions), settled, the settle-up form with a
// refused amount, and the remove confirmation. Each page has an app model
// of its own with the user's accounts and the people set on it.
#include <QPainter>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "app/kit/design_tokens.h"
#include "app/kit/form_style.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/sharing/person_sheet.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

using kit::ColorToken;

Account galleryAccount(std::string name, const char* currency, AccountType type) {
  return Account{.id = Uuid::timeOrdered(),
                 .name = std::move(name),
                 .type = std::move(type),
                 .currency = CurrencyCode(currency),
                 .openingBalance = Money(0, CurrencyCode(currency)),
                 .openingDate = CalendarDate{2026, 1, 1}};
}

AccountBalance galleryBalance(const Account& account, std::int64_t minor) {
  return {account, Money(minor, account.currency), Money(minor, account.currency)};
}

// The app model with the user's accounts and three people: Kim owes 25.00,
// Ana is settled in euros, owed 12.40 in dollars and owes 8.00 in pounds,
// Lee is settled.
struct PersonGalleryModel {
  explicit PersonGalleryModel(GalleryLanguage language)
      : store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    const Account everyday =
        galleryAccount(galleryText(language, "Everyday", "Cuenta diaria").toStdString(), "EUR",
                       AccountType::checking);
    const Account card = galleryAccount(galleryText(language, "Card", "Tarjeta").toStdString(),
                                        "EUR", AccountType::creditCard);
    const Account travel =
        galleryAccount(galleryText(language, "Travel card", "Tarjeta de viaje").toStdString(),
                       "USD", AccountType::checking);
    const Account anasDollars = galleryAccount("Ana", "USD", AccountType::person);
    const Account anasPounds = galleryAccount("Ana", "GBP", AccountType::person);
    store.accountsArea().setNetWorth(Money(0, CurrencyCode::eur()));
    store.accountsArea().setBalances({galleryBalance(everyday, 184250),
                                      galleryBalance(card, -32010), galleryBalance(travel, 41000)});
    store.accountsArea().setPeople({galleryBalance(kim, 2500), galleryBalance(ana, 0),
                                    galleryBalance(anasDollars, -1240),
                                    galleryBalance(anasPounds, 800), galleryBalance(lee, 0)});
  }

  CofferStore store;
  Navigator navigator;
  Account kim = galleryAccount("Kim", "EUR", AccountType::person);
  Account ana = galleryAccount("Ana", "EUR", AccountType::person);
  Account lee = galleryAccount("Lee", "EUR", AccountType::person);
};

// The window with the sheet laid over it, the window dimmed behind; what the
// sheet opened over itself (a confirmation) on top.
class PersonSheetScene : public QWidget {
 public:
  explicit PersonSheetScene(GalleryLanguage language)
      : model_(std::make_unique<PersonGalleryModel>(language)), layers_(this) {
    kit::sheetBackground(this);
    layers_.setHeadedPage(galleryText(language, "Shared expenses", "Gastos compartidos"));
    layers_.addScrim();
  }
  ~PersonSheetScene() override {
    // The widgets go before the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

  PersonGalleryModel& model() { return *model_; }
  void setSheet(PersonSheet* content) {
    // Tall enough for the whole form under the bar.
    auto size = [content](const kit::SheetHost&, QSize scene) {
      const int wanted = content->form()->body()->sizeHint().height() + 96;
      return QSize(480, std::min(std::max(wanted, 460), scene.height() - 96));
    };
    layers_.setSheet(content, GallerySheetLayers::Chrome::forwarding, size, 72);
  }
  void setOver(kit::AlertBox* over) { layers_.setOver(over); }

 protected:
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  std::unique_ptr<PersonGalleryModel> model_;
  GallerySheetLayers layers_;
};

enum class PersonState { oneCurrency, currencies, settled, refused, removing };

std::unique_ptr<QWidget> personPage(GalleryLanguage language, PersonState state) {
  auto scene = std::make_unique<PersonSheetScene>(language);
  PersonGalleryModel& model = scene->model();
  const Uuid& person = state == PersonState::currencies ? model.ana.id
                       : state == PersonState::settled  ? model.lee.id
                                                        : model.kim.id;
  Navigator* navigator = state == PersonState::currencies ? &model.navigator : nullptr;
  auto* sheet = new PersonSheet(model.store, person, navigator);
  scene->setSheet(sheet);
  if (state == PersonState::refused) {
    sheet->setTheyPaid(false);
    sheet->setAmount("0");
    (void)sheet->settleUp();
  } else if (state == PersonState::removing) {
    scene->setOver(new RemovePersonConfirmation(scene.get()));
  }
  return scene;
}

}  // namespace

std::vector<GalleryPage> personSheetPages() {
  return {
      {QStringLiteral("person-sheet-one-currency"),
       [](GalleryLanguage language) { return personPage(language, PersonState::oneCurrency); }},
      {QStringLiteral("person-sheet-currencies"),
       [](GalleryLanguage language) { return personPage(language, PersonState::currencies); }},
      {QStringLiteral("person-sheet-settled"),
       [](GalleryLanguage language) { return personPage(language, PersonState::settled); }},
      {QStringLiteral("person-sheet-settle-up-refused"),
       [](GalleryLanguage language) { return personPage(language, PersonState::refused); }},
      {QStringLiteral("person-sheet-remove-confirmation"),
       [](GalleryLanguage language) { return personPage(language, PersonState::removing); }},
  };
}

}  // namespace coffer::gallery
