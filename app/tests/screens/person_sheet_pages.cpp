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
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

using kit::ColorToken;

Account galleryAccount(std::string name, const char* currency, AccountType type) {
  return Account{.id = Uuid::random(),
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
    store.setNetWorth(Money(0, CurrencyCode::eur()));
    store.setBalances({galleryBalance(everyday, 184250), galleryBalance(card, -32010),
                       galleryBalance(travel, 41000)});
    store.setPeople({galleryBalance(kim, 2500), galleryBalance(ana, 0),
                     galleryBalance(anasDollars, -1240), galleryBalance(anasPounds, 800),
                     galleryBalance(lee, 0)});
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
      : model_(std::make_unique<PersonGalleryModel>(language)) {
    kit::sheetBackground(this);
    backdrop_ = new QWidget(this);
    auto* column = new QVBoxLayout(backdrop_);
    column->setContentsMargins(0, 24, 0, 24);
    column->addWidget(
        new kit::PageHeader(galleryText(language, "Shared expenses", "Gastos compartidos")));
    column->addStretch(1);
    scrim_ = new GalleryScrim(this);
  }
  ~PersonSheetScene() override {
    // The widgets go before the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

  PersonGalleryModel& model() { return *model_; }
  void setSheet(PersonSheet* content) {
    content_ = content;
    sheet_ = new kit::SheetHost(content, this);
    sheet_->setWindowFlags(Qt::Widget);
    sheet_->sheetChromeForwarding(false);
  }
  // A window the sheet opened over itself, inside the edge the desktop
  // would draw around it.
  void setOver(QWidget* over) {
    over_ = new OverEdge(this);
    over->setParent(over_);
    over->setWindowFlags(Qt::Widget);
    auto* inside = new QVBoxLayout(over_);
    inside->setContentsMargins(1, 1, 1, 1);
    inside->addWidget(over);
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    backdrop_->setGeometry(rect());
    scrim_->setGeometry(rect());
    scrim_->raise();
    // Tall enough for the whole form under the bar.
    const int wanted = content_->form()->body()->sizeHint().height() + 96;
    const QSize size(480, std::min(std::max(wanted, 460), height() - 96));
    sheet_->setGeometry(QRect(QPoint((width() - size.width()) / 2, 72), size));
    scrim_->setSheet(sheet_->geometry());
    sheet_->raise();
    if (over_ != nullptr) {
      const QSize box = over_->sizeHint().expandedTo(QSize(380, 0));
      over_->setGeometry(QRect(QPoint((width() - box.width()) / 2, 200), box));
      over_->raise();
    }
  }

 private:
  class OverEdge final : public QWidget {
   public:
    explicit OverEdge(QWidget* parent) : QWidget(parent) {}

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter painter(this);
      const kit::KitAppearance look = kit::appearanceFor(this);
      painter.fillRect(rect(), kit::tokenColor(ColorToken::shadow, look));
      painter.setPen(kit::tokenColor(ColorToken::glassEdge, look));
      painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
  };

  std::unique_ptr<PersonGalleryModel> model_;
  QWidget* backdrop_;
  GalleryScrim* scrim_;
  PersonSheet* content_ = nullptr;
  kit::SheetHost* sheet_ = nullptr;
  QWidget* over_ = nullptr;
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
