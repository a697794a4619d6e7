/*
 * Checks the state a store holds by itself: its values before anything is loaded, its lookups with
 * their fallbacks, the example flag and the reporting of failed writes. Most tests build a store
 * on a fixed day, put values in through its areas and read them back through the store. Texts
 * depend on the published language, so tests that compare them publish English first.
 */
#include <gtest/gtest.h>

#include "app/model/coffer_store.h"
#include "app/tests/support/store_fixture.h"
#include "core/categories/tag.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"
#include "platform/user_defaults.h"

namespace coffer {
namespace coffer_store_state_test {
namespace {

using testing::LogRecorder;
using testing::StoreSpace;

// With no month given, the store's default month is the month of today. The defaults pointer may
// be null, and the caller keeps the object it points to alive.
std::unique_ptr<CofferStore> storeOn(CalendarDate today, std::optional<YearMonth> month = {},
                                     UserDefaults* defaults = nullptr) {
  return std::make_unique<CofferStore>(std::make_shared<FixedClock>(today), month, defaults);
}

TEST(CofferStoreState, ANewStoreIsLoadingAndEmpty) {
  auto store = storeOn({2026, 1, 31});
  EXPECT_TRUE(store->isLoading());
  EXPECT_FALSE(store->didFailToLoad());
  EXPECT_FALSE(store->isFresh());
  EXPECT_TRUE(store->balances().empty());
  EXPECT_TRUE(store->allRows().empty());
  // Before anything is loaded the net worth is already a valid amount, zero euros, so callers need
  // no special case.
  EXPECT_EQ(store->netWorth(), Money::zero(CurrencyCode::eur()));
  EXPECT_FALSE(store->environment());
  EXPECT_EQ(store->revision(), 0);
  EXPECT_EQ(store->generation(), 0);
  EXPECT_EQ(store->defaultMonth(), (YearMonth{2026, 1}));
  // A month passed in wins over the clock: June 2024 is kept although today is in January 2026.
  EXPECT_EQ(storeOn({2026, 1, 31}, YearMonth{2024, 6})->defaultMonth(), (YearMonth{2024, 6}));
}

// The store keeps the day it read at creation, so the dates it works with cannot shift while it
// lives.
TEST(CofferStoreState, TodayIsTakenOnceAtCreation) {
  class MovingClock final : public CofferClock {
   public:
    // Each call moves one day on, starting at January 1. A store that asked again would answer
    // January 2 or later. The counter is mutable because today() is const.
    CalendarDate today() const override { return {2026, 1, 1 + calls++}; }
    mutable std::int64_t calls = 0;
  };
  CofferStore store(std::make_shared<MovingClock>(), std::nullopt, nullptr);
  EXPECT_EQ(store.today(), (CalendarDate{2026, 1, 1}));
  EXPECT_EQ(store.today(), (CalendarDate{2026, 1, 1}));
}

TEST(CofferStoreState, Lookups) {
  auto store = storeOn({2026, 3, 15});
  const Uuid known = Uuid::random();
  store->categoriesArea().setCategoryNames({{known, "Food"}});
  store->categoriesArea().setCategoryColorIndex({{known, 13}});
  EXPECT_EQ(store->categoryName(known), "Food");
  EXPECT_FALSE(store->categoryName(std::nullopt));
  EXPECT_FALSE(store->categoryName(Uuid::random()));
  EXPECT_FALSE(store->payeeName(Uuid::random()));
  // Color indexes wrap around a palette of ten, so 13 becomes 3. Negative ones wrap as well, which
  // is why -1 equals 9 below.
  EXPECT_EQ(store->categoryColor(known), KitColor::palette(3));
  // An unknown id and no id at all get the same fallback color, so callers need not tell them
  // apart.
  EXPECT_EQ(store->categoryColor(Uuid::random()),
            KitColor::named(CofferStore::kCategoryFallbackToken));
  EXPECT_EQ(store->categoryColor(std::nullopt),
            KitColor::named(CofferStore::kCategoryFallbackToken));
  EXPECT_EQ(KitColor::palette(-1), KitColor::palette(9));
}

TEST(CofferStoreState, AccountTypeStyles) {
  publishLanguage(AppLanguage::english);
  auto store = storeOn({2026, 3, 15});
  AccountTypeDefinition boat{
      .id = Uuid::random(), .name = "Boat", .symbolName = "sailboat", .colorIndex = 12};
  store->accountsArea().setAccountTypeCatalog(AccountTypeCatalog({boat}));
  // A custom type brings its own name and symbol, and its color index wraps: 12 becomes 2.
  EXPECT_EQ(store->accountTypeStyle(boat.accountType()),
            (AccountTypeAppearance{"Boat", "sailboat", KitColor::palette(2)}));
  const KitColor fixed = KitColor::named(CofferStore::kAccountTypeToken);
  // A custom type that is not in the catalog, such as a deleted one, still gets a full style, with
  // the fixed color that built-in types use.
  EXPECT_EQ(store->accountTypeStyle(AccountType::custom(Uuid::random())),
            (AccountTypeAppearance{"Other", "circle.grid.2x2", fixed}));
  EXPECT_EQ(store->accountTypeStyle(AccountType::savings),
            (AccountTypeAppearance{"Savings", "building.columns", fixed}));
}

TEST(CofferStoreState, TheExampleShowsOnlyOnceItIsOpen) {
  testing::TempFolder folder;
  // Declared before the store, which holds a plain pointer to it, so it is destroyed after the
  // store.
  UserDefaults defaults(folder.file("defaults.json"));
  defaults.setFlag("exampleLedger", true);
  auto store = storeOn({2026, 3, 15}, std::nullopt, &defaults);
  // The flag is already on, but it does not count until an environment is set.
  EXPECT_FALSE(store->isShowingExample());
  store->setEnvironment(AppEnvironment(AppDatabase::inMemory(), CurrencyCode::eur(), false, {}));
  EXPECT_TRUE(store->isShowingExample());
  // The flag is read anew on each call, so turning it off shows at once, without setting the
  // environment again.
  defaults.setFlag("exampleLedger", false);
  EXPECT_FALSE(store->isShowingExample());
}

TEST(CofferStoreState, AFailedWriteLogsItsTypeAndShowsItsSentence) {
  publishLanguage(AppLanguage::english);
  auto store = storeOn({2026, 3, 15});
  int announced = 0;
  QObject::connect(&store->writesArea(), &WritesArea::changed, [&](WritesChange change) {
    if (change == WritesChange::writeFailure) ++announced;
  });
  LogRecorder log;
  store->reportWriteFailure(TagError(TagErrorCases::EmptyName{}));
  store->reportWriteFailure(TagError(TagErrorCases::EmptyName{}));
  // The error's own text could hold a person's data, so neither the log nor the sentence repeats
  // it. An error type that is not known is logged as plain "Error".
  store->reportWriteFailure(std::runtime_error("Bakery owes 12.50"));
  EXPECT_EQ(log.messages("writes"),
            (std::vector<std::string>{"write failed: TagError", "write failed: TagError",
                                      "write failed: Error"}));
  EXPECT_EQ(store->writeFailure(), "Nothing was changed. Try again.");
  // Three reports make three log lines but two signals: the second report sets the sentence
  // already shown, which is no change.
  EXPECT_EQ(announced, 2);
}

}  // namespace
}  // namespace coffer_store_state_test
}  // namespace coffer
