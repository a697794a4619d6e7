// The gallery's pages of the accounts place over a ledger of its own: a
// fresh ledger, a few accounts as tiles (a card near its limit, one
// reconciled lately, another currency) and enough accounts to read as a
// list.
#include <QCoreApplication>
#include <QVBoxLayout>
#include <memory>

#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/places/accounts_view.h"
#include "core/dates/clock.h"
#include "db/access/app_database.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace accounts_place_pages {
namespace {

// The fills build on each other: tiles saves five accounts, one of them archived, and list saves
// the same five plus six pots, eleven in all.
enum class Fill { none, tiles, list };

// Everything happens in the constructor and in a fixed order: the accounts are saved, the store
// reloads over them, then the page is made and its own read awaited. A scene handed to the gallery
// therefore has its data already in place.
class AccountsScene : public GroundedWindow {
 public:
  AccountsScene(GalleryLanguage language, Fill fill)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    if (fill != Fill::none) {
      // The saved account is kept because the reconciliation below needs its id.
      const Account everyday =
          add(galleryText(language, "Everyday", "Diario"), AccountType::checking, 152'075);
      add(galleryText(language, "Savings", "Ahorro"), AccountType::savings, 830'000);
      // Built with account() and saved by hand, since add() would save it before its card terms
      // are set.
      Account visa = account(galleryText(language, "Visa card", "Tarjeta Visa"),
                             AccountType::creditCard, -161'200);
      // The opening debt of 161'200 against a limit of 200'000 uses 80.6 percent of the card.
      visa.cardTerms = CreditCardTerms{Money(200'000, CurrencyCode::eur()), 25, 5, std::nullopt};
      environment_.accounts->save(visa);
      add(galleryText(language, "Dollars", "Dólares"), AccountType::cash, 42'000, "USD");
      add(galleryText(language, "Old card", "Tarjeta antigua"), AccountType::creditCard, 0, "EUR",
          true);
      // The reconciled balance equals the opening 152'075, and its date lies 14 days before the
      // fixed clock's 15 March.
      environment_.reconciliations->reconcile(Reconciliation{Uuid::timeOrdered(),
                                                             everyday.id,
                                                             {2026, 3, 1},
                                                             Money(152'075, CurrencyCode::eur()),
                                                             std::nullopt},
                                              {}, std::nullopt);
      if (fill == Fill::list) {
        // The pots open at 10'000, 20'000 and so on up to 60'000. Their names are std::string,
        // which picks the second add().
        for (int i = 1; i <= 6; ++i)
          add(galleryText(language, "Pot ", "Hucha ").toStdString() + std::to_string(i),
              AccountType::savings, 10'000 * i);
      }
    }
    store_.setEnvironment(environment_);
    // Waiting runs the event loop in slices of up to 5 ms instead of blocking, so that work queued
    // to this thread can still be delivered.
    QFuture<void> loaded = store_.reload();
    while (!loaded.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    auto* page = new AccountsView(store_, navigator_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    // The page starts a read of its own, separate from the store's reload, and it too has to end
    // before the page is drawn.
    QFuture<void> read = page->loading();
    while (!read.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

 private:
  // Makes the value without saving it. One currency code serves both the account and its opening
  // balance, so the two cannot differ.
  static Account account(const QString& name, AccountType type, std::int64_t opening,
                         const char* currency = "EUR", bool archived = false) {
    return Account{.id = Uuid::timeOrdered(),
                   .name = name.toStdString(),
                   .type = type,
                   .currency = CurrencyCode(currency),
                   .openingBalance = Money(opening, CurrencyCode(currency)),
                   .openingDate = CalendarDate{2025, 1, 1},
                   .isArchived = archived};
  }
  Account add(const QString& name, AccountType type, std::int64_t opening,
              const char* currency = "EUR", bool archived = false) {
    Account made = account(name, type, opening, currency, archived);
    environment_.accounts->save(made);
    return made;
  }
  // QString takes no std::string implicitly, so this overload converts the name and leaves
  // currency and archived at their defaults.
  Account add(const std::string& name, AccountType type, std::int64_t opening) {
    return add(QString::fromStdString(name), type, opening);
  }

  AppEnvironment environment_;
  CofferStore store_;
  Navigator navigator_;
};

}  // namespace
}  // namespace accounts_place_pages

std::vector<GalleryPage> accountsPlacePages() {
  using accounts_place_pages::AccountsScene;
  using accounts_place_pages::Fill;
  // The fill is captured by value because the returned function outlives this call. No scene or
  // ledger exists until the gallery calls it with a language.
  const auto scene = [](Fill fill) {
    return [fill](GalleryLanguage language) {
      return std::make_unique<AccountsScene>(language, fill);
    };
  };
  return {
      {QStringLiteral("accounts-page-empty"), scene(Fill::none)},
      {QStringLiteral("accounts-page-tiles"), scene(Fill::tiles)},
      {QStringLiteral("accounts-page-list"), scene(Fill::list)},
  };
}

}  // namespace coffer::gallery
