// The sync server setting against Apache httpd with mod_dav on loopback that
// asks for a user name and password, and the private keyring: a server is
// saved only once it passed its check, with its password and the sync key
// in the keyring and nowhere in a file; a second computer opens the same key
// with the same passphrase only; both then sync through the backends the
// setting makes; removing the server turns sync off and forgets the secrets.
#include "app/model/sync_server_setting.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/model/sync_controller.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/sync_devices.h"
#include "app/tests/support/waiting.h"
#include "platform/memory_secret_store.h"
#include "platform/sync_key_envelope.h"
#include "platform/sync_server.h"
#include "platform/tests/dav_server.h"
#include "platform/tests/test_http.h"

namespace coffer {
namespace sync_server_setting_test {
namespace {

using Refusal = SyncServerRefusal;
using testing::DavServer;
using testing::waitFor;

constexpr const char* kPassword = "open sesame";
constexpr const char* kPassphrase = "walnut harbour lantern";

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<std::string> secretText(SecretStore& store, const std::string& service,
                                      const std::string& account) {
  const auto bytes = store.lookup(service, account);
  if (!bytes) return std::nullopt;
  return std::string(bytes->bytes().begin(), bytes->bytes().end());
}

class SyncServerSettingTest : public testing::LiveStoreTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LiveStoreTest::SetUp());
    if (!DavServer::available()) GTEST_SKIP() << "Apache httpd with mod_dav is not installed";
    server = std::make_unique<DavServer>(testing::DavServerKind::apache,
                                         DavServer::Credentials{"ana", kPassword});
    setting = std::make_unique<SyncServerSetting>(&defaults, &secrets, http, names);
  }
  void TearDown() override {
    // Without a setting nothing reached the keyring.
    if (setting) {
      setting.reset();
      secrets.remove(names.passwordService, names.passwordAccount);
      secrets.remove(names.keyService, names.keyAccount);
    }
    LiveStoreTest::TearDown();
  }
  SyncServerSetting::Entry entry(std::string password = kPassword,
                                 std::string passphrase = kPassphrase) const {
    return {"  " + server->address() + "Tallyfern", "ana", std::move(password),
            std::move(passphrase)};
  }
  std::optional<Refusal> save(SyncServerSetting& on, SyncServerSetting::Entry typed) {
    return waitFor(on.checkAndSave(std::move(typed)));
  }

  SyncServerSetting::HttpMaker http = [] { return std::make_shared<testing::TestHttp>(); };
  // Apart from every other test's in the shared keyring.
  SyncServerSecrets names{"test.sync-server." + Uuid::random().uuidString(), "password",
                          "test.sync-key." + Uuid::random().uuidString(), "key"};
  std::unique_ptr<DavServer> server;
  std::unique_ptr<SyncServerSetting> setting;
};

TEST_F(SyncServerSettingTest, NothingIsSavedUntilTheServerPassesItsCheck) {
  struct Case {
    SyncServerSetting::Entry typed;
    Refusal refusal;
  };
  const std::string address = server->address();
  const std::vector<Case> cases = {
      {{"", "ana", kPassword, kPassphrase}, Refusal::addressMissing},
      {{"http://example.org/dav/", "ana", kPassword, kPassphrase}, Refusal::notHttps},
      {{"http://ana:x@127.0.0.1/dav/", "ana", kPassword, kPassphrase},
       Refusal::credentialsInAddress},
      {{address, "a:na", kPassword, kPassphrase}, Refusal::userWithColon},
      {{address, "ana", kPassword, ""}, Refusal::passphraseMissing},
      {{address, "ana", "open sesam", kPassphrase}, Refusal::signInRefused},
      {{address, "", "", kPassphrase}, Refusal::signInRefused},
      // The server keeps no key yet: the passphrase would become everyone's.
      {{address, "ana", kPassword, "walnut"}, Refusal::passphraseTooShort},
      {{address, "ana", kPassword, "password1234"}, Refusal::passphraseTooSimple},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(save(*setting, c.typed), c.refusal) << c.typed.address << " " << c.typed.user;
    EXPECT_FALSE(setting->isSetUp());
    EXPECT_FALSE(secretText(secrets, names.passwordService, names.passwordAccount));
  }
  EXPECT_FALSE(std::filesystem::exists(server->files() / "dav" / SyncKeyEnvelope::kFileName));
  EXPECT_EQ(setting->makeBackend(), nullptr);
}

TEST_F(SyncServerSettingTest, TwoComputersShareTheKeyThroughThePassphraseAndSync) {
  int changes = 0;
  QObject::connect(setting.get(), &SyncServerSetting::changed, [&] { ++changes; });
  ASSERT_EQ(save(*setting, entry()), std::nullopt);
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(setting->isSetUp());
  EXPECT_EQ(setting->server(),
            (SyncServerSetting::Server{server->address() + "Tallyfern/", "ana"}));
  // The password and the key in the keyring; neither, nor the passphrase,
  // in the settings file or anywhere in the clear on the server.
  EXPECT_EQ(secretText(secrets, names.passwordService, names.passwordAccount), kPassword);
  const auto key = secretText(secrets, names.keyService, names.keyAccount);
  ASSERT_TRUE(key);
  const std::string settingsFile = fileText(settings.file("defaults.json"));
  EXPECT_NE(settingsFile.find("Tallyfern/"), std::string::npos);
  EXPECT_EQ(settingsFile.find(kPassword), std::string::npos);
  EXPECT_EQ(settingsFile.find(kPassphrase), std::string::npos);
  const std::string sealed =
      fileText(server->files() / "dav" / "Tallyfern" / SyncKeyEnvelope::kFileName);
  EXPECT_EQ(sealed.find(kPassphrase), std::string::npos);
  EXPECT_EQ(sealed.find(*key), std::string::npos);

  // Another computer: its own keyring and settings, the same server.
  MemorySecretStore otherSecrets;
  UserDefaults otherDefaults(std::filesystem::path(settings.file("other.json")));
  SyncServerSetting other(&otherDefaults, &otherSecrets, http, names);
  EXPECT_EQ(save(other, entry(kPassword, "walnut harbour lanterns")), Refusal::wrongPassphrase);
  EXPECT_FALSE(other.isSetUp());
  ASSERT_EQ(save(other, entry()), std::nullopt);
  EXPECT_EQ(secretText(otherSecrets, names.keyService, names.keyAccount), key);

  testing::ManualExecutor executor;
  testing::SyncDevice a(executor, setting->makeBackend());
  testing::SyncDevice b(executor, other.makeBackend());
  a.exec(
      "INSERT INTO tag (id, name, createdAt, updatedAt) VALUES "
      "('00000000-0000-4000-8000-000000000001', 'groceries', '2024-01-01 10:00:00.000', "
      "'2024-01-01 10:00:00.000')");
  a.start();
  b.start();
  EXPECT_EQ(b.tagNames(), std::vector<std::string>{"groceries"});
  ASSERT_FALSE(b.reports.empty());
  EXPECT_TRUE(b.reports.back().get<CloudSyncReport::UpToDate>());
}

TEST_F(SyncServerSettingTest, RemovingTheServerTurnsSyncOffAndForgetsItsSecrets) {
  ASSERT_EQ(save(*setting, entry()), std::nullopt);
  waitFor(store->bootstrap());
  SyncControllerSetup setup;
  setup.defaults = &defaults;
  setup.places = places;
  setup.executor = std::make_shared<ThreadExecutor>();
  setup.makeBackend = [this] { return setting->makeBackend(); };
  setup.backendSetUp = [this] { return setting->isSetUp(); };
  setup.automaticallySync = false;
  SyncController sync(std::move(setup));
  const auto book = std::make_shared<SpaceBook>(places.dataHome);
  waitFor(sync.attach(store.get(), book));
  ASSERT_TRUE(sync.hasBackend());
  ASSERT_EQ(waitFor(sync.startOver(false, store.get(), book)), SyncController::StartOver::started);
  EXPECT_TRUE(sync.isOn());

  EXPECT_TRUE(waitFor(setting->remove(sync, book)));
  EXPECT_FALSE(sync.isOn());
  EXPECT_FALSE(sync.hasEngine());
  EXPECT_FALSE(sync.hasBackend());
  EXPECT_FALSE(setting->isSetUp());
  EXPECT_FALSE(secretText(secrets, names.passwordService, names.passwordAccount));
  EXPECT_FALSE(secretText(secrets, names.keyService, names.keyAccount));
  EXPECT_FALSE(environment().sync.isEnabled());
  // What the server holds stays, for the other computers.
  EXPECT_TRUE(
      std::filesystem::exists(server->files() / "dav" / "Tallyfern" / SyncKeyEnvelope::kFileName));
}

// An address edited by hand in the settings file into one that would not
// pass counts as no server, so the password never goes there.
TEST_F(SyncServerSettingTest, AnAddressThatNoLongerReadsCountsAsNone) {
  ASSERT_EQ(save(*setting, entry()), std::nullopt);
  defaults.setText(SyncServerSetting::kAddressKey, "http://example.org/dav/");
  EXPECT_FALSE(setting->isSetUp());
  EXPECT_EQ(setting->makeBackend(), nullptr);
}

}  // namespace
}  // namespace sync_server_setting_test
}  // namespace coffer
