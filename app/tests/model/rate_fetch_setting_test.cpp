/*
 * Runs RateFetchSetting against a loopback HTTP server and a real ledger, from the request through
 * the rates stored to the status sentence and the time of the last fetch. That time lives in a
 * settings file, so a second setting over the same defaults sees it too. Each test passes in the
 * moment of a fetch as `now` plus some hours, which makes the expected times exact. A fetch that
 * succeeds moves the time even if it adds nothing; one that fails leaves it alone.
 */
#include "app/model/rate_fetch_setting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"
#include "platform/http_client.h"
#include "platform/user_defaults.h"
#include "services/tests/support/loopback_http_server.h"

namespace coffer {
namespace rate_fetch_setting_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::LoopbackHttpServer;
using testing::waitFor;
using Answer = LoopbackHttpServer::Answer;

const std::string kMainRates = "/v2/rates.csv?base=EUR";

// The maker holds its own copy of the address, because it is called after this function has
// returned.
RateFetchSetting::ProviderMaker providerAt(std::string address) {
  return [address = std::move(address)] {
    HttpClientOptions options;
    options.timeout = std::chrono::milliseconds(5000);
    options.httpsOnly = false;  // the loopback server speaks plain http
    return std::make_shared<FrankfurterRateProvider>(std::make_shared<CurlHttpClient>(options),
                                                     address);
  };
}

// The store over a real ledger in euros with a dollar account, a settings
// file, and a rate service on loopback that answers `sheet`.
class RateFetchTest : public ::testing::Test {
 protected:
  RateFetchTest() {
    // The dollar account is what makes USD a wanted currency. Nothing here uses GBP, so its row in
    // the sheet adds no rate, as the counts in the tests show.
    space.store.accountsArea().setAccounts({testing::makeAccount("Checking", "USD")});
  }
  std::vector<FXRate> storedRates() { return space.environment.fx->allRates(); }
  // Takes the lock the server's handler takes, so a request sees the old text and delay or the new
  // ones, not a mix. Leaving out `wait` clears an earlier delay.
  void answer(std::string text, std::chrono::milliseconds wait = {}) {
    std::lock_guard lock(mutex);
    sheet = std::move(text);
    delay = wait;
  }

  testing::StoreSpace space;
  testing::TempFolder folder;
  fs::path file = fs::path(folder.file("config")) / "defaults.json";
  UserDefaults defaults{file};
  std::string sheet = "date,base,quote,rate\n2026-03-13,EUR,USD,1.0765\n2026-03-13,EUR,GBP,0.85\n";
  std::chrono::milliseconds delay{0};
  std::mutex mutex;
  // Declared after the text, the delay and the mutex that its handler uses, so it is destroyed
  // before them.
  LoopbackHttpServer server{[this](const std::string& target) {
    std::lock_guard lock(mutex);
    // The extra source gets a 500 in these tests, and a fetch must succeed without it.
    return target == kMainRates ? Answer{200, sheet, delay} : Answer{500, ""};
  }};
  const Timestamp now = Timestamp{std::chrono::sys_days{2026y / 3 / 15} + 8h};
};

TEST_F(RateFetchTest, NewRatesThenNothingNewBothMoveTheLastFetch) {
  RateFetchSetting setting(defaults, providerAt(server.baseAddress()));
  EXPECT_FALSE(setting.isEnabled());
  EXPECT_EQ(setting.lastFetch(), std::nullopt);

  // The sheet gives each pair both ways; one way is stored already.
  space.environment.fx->save(FXRate(Uuid::random(), CurrencyCode::usd(), CurrencyCode::eur(), 9289,
                                    4, {2026, 3, 13}, FXRate::Source::published));
  waitFor(setting.fetch(space.store, now));
  // The USD row gives EUR to USD and its reverse. The reverse is already stored for that day as
  // 0.9289, which is 1 / 1.0765 to four places, so one rate is new and two are stored.
  EXPECT_EQ(setting.status(), "1 new rate added.");
  EXPECT_EQ(setting.lastFetch(), now);
  // A second reader of the file shows that the time has reached the disk, written in UTC.
  EXPECT_EQ(UserDefaults(file).text("exchangeRatesLastFetch"), "2026-03-15T08:00:00Z");
  EXPECT_FALSE(setting.isFetching());
  EXPECT_EQ(storedRates().size(), 2u);

  waitFor(setting.fetch(space.store, now + 1h));
  EXPECT_EQ(setting.status(), "Rates are up to date.");
  EXPECT_EQ(setting.lastFetch(), now + 1h);

  // Currencies without a usable rate are asked for too.
  space.store.accountsArea().setUnconvertibleCurrencies({CurrencyCode("JPY")});
  answer(sheet + "2026-03-13,EUR,JPY,162.5\n");
  waitFor(setting.fetch(space.store, now + 2h));
  // The yen row counts in both directions, which takes the stored rates from two to four.
  EXPECT_EQ(setting.status(), "Added 2 rates.");
  EXPECT_EQ(storedRates().size(), 4u);

  UserDefaults again(file);
  EXPECT_EQ(RateFetchSetting(again).lastFetch(), now + 2h);
}

TEST_F(RateFetchTest, FailuresKeepTheLastFetchAndSaySoInOneSentence) {
  RateFetchSetting setting(defaults, providerAt(server.baseAddress()));
  waitFor(setting.fetch(space.store, now));

  std::string closed;
  {
    // Lives only long enough to give an address; after the block nothing listens there and a
    // connection fails.
    LoopbackHttpServer gone([](const std::string&) { return Answer{}; });
    closed = gone.baseAddress();
  }
  RateFetchSetting offline(defaults, providerAt(closed));
  waitFor(offline.fetch(space.store, now + 1h));
  EXPECT_EQ(offline.status(), "No connection. Your saved rates are still in use.");
  EXPECT_EQ(offline.lastFetch(), now);

  const std::string general =
      "The rates could not be read this time. Your saved rates are unchanged. Try again later.";
  // This page comes with status 200, so it has to be refused for its content.
  answer("<html>maintenance</html>");
  waitFor(setting.fetch(space.store, now + 2h));
  EXPECT_EQ(setting.status(), general);
  EXPECT_EQ(setting.lastFetch(), now);
  EXPECT_EQ(UserDefaults(file).text("exchangeRatesLastFetch"), "2026-03-15T08:00:00Z");

  // Without an environment the store has no ledger to save to; the fetch must still finish and
  // report it.
  space.store.setEnvironment(std::nullopt);
  waitFor(setting.fetch(space.store, now + 3h));
  EXPECT_EQ(setting.status(), general);
  EXPECT_EQ(setting.lastFetch(), now);
}

TEST_F(RateFetchTest, ACallWhileOneRunsIsDropped) {
  RateFetchSetting setting(defaults, providerAt(server.baseAddress()));
  // The delay keeps the first fetch running while the second call is made.
  answer(sheet, 300ms);
  QFuture<void> first = setting.fetch(space.store, now);
  EXPECT_TRUE(setting.isFetching());
  QFuture<void> second = setting.fetch(space.store, now + 1h);
  // The dropped call returns a future that is already finished, and its later time is not
  // recorded.
  EXPECT_TRUE(second.isFinished());
  EXPECT_EQ(setting.status(), std::nullopt);
  waitFor(first);
  EXPECT_EQ(setting.status(), "Added 2 rates.");
  EXPECT_EQ(setting.lastFetch(), now);
  EXPECT_EQ(server.targets().size(), 2u);  // the main sheet and the extra source, once
}

TEST_F(RateFetchTest, TheExplanationIsInTheLanguageOfEachDisplay) {
  publishLanguage(AppLanguage::spanish);
  const std::string spanish = RateFetchSetting::explanation();
  publishLanguage(AppLanguage::english);
  const std::string english = RateFetchSetting::explanation();
  // The language holds for the whole process, so it is put back before the checks.
  publishLanguage(AppLanguage::system);
  // Searching backwards from position 0 can match only at the start, so this compares the opening
  // words.
  EXPECT_EQ(spanish.rfind("Tallyfern descarga los tipos de cambio diarios", 0), 0u);
  EXPECT_EQ(english.rfind("Tallyfern downloads the daily exchange rates", 0), 0u);
}

}  // namespace
}  // namespace rate_fetch_setting_test
}  // namespace coffer
