// The sync server: typed addresses read strictly, the sync key sealed under
// the passphrase, and the check run against real servers on loopback:
// Apache httpd with mod_dav and lighttpd with mod_webdav pass it, nginx
// (which ignores If-Match on PUT) is refused for that, and a refused
// sign-in, a folder without WebDAV and a port nobody answers on each say so.
// Under root, Apache's workers serve as a plain user and still write.
#include "platform/sync_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/sync_key_envelope.h"
#include "platform/sync_server_backend.h"
#include "platform/tests/dav_server.h"
#include "platform/tests/test_http.h"

namespace coffer {
namespace sync_server_test {
namespace {

using Problem = SyncServerAddressProblem;
using coffer::testing::DavServer;
using coffer::testing::DavServerKind;

SyncKey keyOf(std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(SyncKey::kSize, seed);
  return SyncKey::fromBytes(bytes);
}

TEST(SyncServerAddress, IsReadStrictly) {
  const std::vector<std::pair<const char*, std::variant<std::string, Problem>>> cases = {
      {"  https://Cloud.Example.org/remote.php/dav/files/ana/Tallyfern  ",
       std::string("https://cloud.example.org/remote.php/dav/files/ana/Tallyfern/")},
      {"https://example.org", std::string("https://example.org/")},
      {"https://example.org:8443/dav/", std::string("https://example.org:8443/dav/")},
      {"http://127.0.0.1:8080/dav", std::string("http://127.0.0.1:8080/dav/")},
      {"http://127.3.4.5/dav/", std::string("http://127.3.4.5/dav/")},
      {"http://localhost/dav/", std::string("http://localhost/dav/")},
      {"http://[::1]:9000/dav/", std::string("http://[::1]:9000/dav/")},
      {"", Problem::missing},
      {"   ", Problem::missing},
      {"example.org/dav", Problem::notAnAddress},
      {"https://exa mple.org/", Problem::notAnAddress},
      {"https:///dav/", Problem::notAnAddress},
      {"http://example.org/dav/", Problem::notHttps},
      {"http://192.168.1.10/dav/", Problem::notHttps},
      {"http://127.0.0.1.example.org/dav/", Problem::notHttps},
      {"http://localhost.example.org/", Problem::notHttps},
      {"ftp://example.org/dav/", Problem::notHttps},
      {"https://ana:secret@example.org/dav/", Problem::credentialsInAddress},
      {"https://ana@example.org/dav/", Problem::credentialsInAddress},
      {"https://example.org/dav/?user=ana", Problem::extraParts},
      {"https://example.org/dav/#top", Problem::extraParts},
      {"https://example.org/dav/?", Problem::extraParts},
  };
  for (const auto& [typed, expected] : cases)
    EXPECT_EQ(SyncServer::readAddress(typed), expected) << typed;
  EXPECT_EQ(SyncServer::hostOf("https://cloud.example.org:8443/remote.php/dav/"),
            "cloud.example.org:8443");
}

TEST(SyncServerAddress, BasicAuthorizationAndItsUserName) {
  EXPECT_EQ(SyncServer::basicAuthorization("ana", "open sesame"),
            std::optional<std::string>("Basic YW5hOm9wZW4gc2VzYW1l"));
  EXPECT_EQ(SyncServer::basicAuthorization("", "ignored"), std::nullopt);
  EXPECT_THROW(SyncServer::basicAuthorization("a:b", "x"), std::invalid_argument);
}

TEST(SyncKeyEnvelope, OpensWithItsPassphraseOnly) {
  const std::string sealed = SyncKeyEnvelope::seal(keyOf(3), "correct horse battery");
  // Neither the key nor the passphrase is in the stored form.
  EXPECT_EQ(sealed.find("correct horse"), std::string::npos);
  EXPECT_EQ(sealed.find(std::string(SyncKey::kSize, '\x03')), std::string::npos);
  const auto opened = SyncKeyEnvelope::open(sealed, "correct horse battery");
  ASSERT_TRUE(opened);
  EXPECT_TRUE(std::equal(opened->bytes().begin(), opened->bytes().end(), keyOf(3).bytes().begin()));
  EXPECT_FALSE(SyncKeyEnvelope::open(sealed, "correct horse battery!"));
  // A fresh salt each time.
  EXPECT_NE(SyncKeyEnvelope::seal(keyOf(3), "correct horse battery"), sealed);

  using Failure = CloudRecordCodec::Failure;
  auto edited = nlohmann::json::parse(sealed);
  edited["iterations"] = 50'000'000;
  EXPECT_THROW(SyncKeyEnvelope::open(edited.dump(), "x"), Failure);
  edited = nlohmann::json::parse(sealed);
  edited["salt"] = "AAAA";
  EXPECT_THROW(SyncKeyEnvelope::open(edited.dump(), "x"), Failure);
  for (const char* bad :
       {"", "[]", "{}", "not json", R"({"iterations":"1","salt":"","sealed":""})"})
    EXPECT_THROW(SyncKeyEnvelope::open(bad, "x"), Failure) << bad;
}

// The check's verdict on a server: none when it passes.
std::optional<std::string> verdict(const SyncServerAccess& access) {
  coffer::testing::TestHttp http;
  try {
    SyncServer::check(http, access);
  } catch (const SyncServerError& error) {
    return error.what();
  }
  return std::nullopt;
}

class SyncServerCheck : public ::testing::TestWithParam<DavServerKind> {};

TEST_P(SyncServerCheck, PassesOnServersThatKeepConditionsAndLeavesNothingBehind) {
  if (!DavServer::available(GetParam())) GTEST_SKIP() << "the WebDAV server is not installed";
  DavServer server(GetParam(), DavServer::Credentials{"ana", "open sesame"});
  const auto authorization = SyncServer::basicAuthorization("ana", "open sesame");
  EXPECT_EQ(verdict({server.address(), authorization}), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_empty(server.files() / "dav"));
  // A folder under the address that is not there yet is made.
  EXPECT_EQ(verdict({server.address() + "Tallyfern/", authorization}), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_directory(server.files() / "dav" / "Tallyfern"));

  EXPECT_EQ(verdict({server.address(), SyncServer::basicAuthorization("ana", "open sesam")}),
            SyncServerError(SyncServerError::SignInRefused{}).what());
  EXPECT_EQ(verdict({server.address(), std::nullopt}),
            SyncServerError(SyncServerError::SignInRefused{}).what());
  EXPECT_EQ(verdict({server.address() + "no/such/folder/", authorization}),
            SyncServerError(SyncServerError::FolderMissing{}).what());
}

INSTANTIATE_TEST_SUITE_P(Servers, SyncServerCheck,
                         ::testing::Values(DavServerKind::apache, DavServerKind::lighttpd),
                         [](const auto& info) {
                           return coffer::testing::davServerName(info.param);
                         });

TEST(SyncServerRefusal, AServerThatIgnoresIfMatchIsRefusedForIt) {
  if (!DavServer::available(DavServerKind::nginx)) GTEST_SKIP() << "nginx is not installed";
  DavServer server(DavServerKind::nginx);
  EXPECT_EQ(verdict({server.address(), std::nullopt}),
            SyncServerError(SyncServerError::IgnoresConditions{}).what());
}

TEST(SyncServerRefusal, AFolderWithoutWebDavAndAPortNobodyAnswers) {
  if (!DavServer::available()) GTEST_SKIP() << "Apache httpd with mod_dav is not installed";
  std::string closed;
  {
    DavServer server;
    // The same server's folder that is served without WebDAV.
    std::string plain = server.address();
    plain.replace(plain.size() - 4, 4, "plain/");
    EXPECT_EQ(verdict({plain, std::nullopt}), SyncServerError(SyncServerError::NotWebDav{}).what());
    closed = server.address();
  }
  EXPECT_EQ(verdict({closed, std::nullopt}),
            SyncServerError(SyncServerError::Unreachable{}).what());
}

// The real user of each process whose parent is `parent`.
std::vector<uid_t> childUsers(pid_t parent) {
  std::vector<uid_t> users;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream status(entry.path() / "status");
    std::string line;
    std::optional<pid_t> ppid;
    while (std::getline(status, line)) {
      if (line.starts_with("PPid:")) ppid = std::stoi(line.substr(5));
      if (line.starts_with("Uid:") && ppid == parent) users.push_back(std::stoul(line.substr(4)));
    }
  }
  return users;
}

TEST(SyncServerUnderRoot, ApacheServesAsAPlainUserThatCanWriteItsTree) {
  if (geteuid() != 0) GTEST_SKIP() << "not run as root";
  if (!DavServer::available()) GTEST_SKIP() << "Apache httpd with mod_dav is not installed";
  DavServer server(DavServerKind::apache, DavServer::Credentials{"ana", "open sesame"});
  // The server answers once its workers serve.
  const std::vector<uid_t> workers = childUsers(server.process());
  ASSERT_FALSE(workers.empty());
  for (const uid_t user : workers) EXPECT_NE(user, 0u);
  const auto authorization = SyncServer::basicAuthorization("ana", "open sesame");
  EXPECT_EQ(verdict({server.address() + "Tallyfern/", authorization}), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_directory(server.files() / "dav" / "Tallyfern"));
}

TEST(SyncServerKey, TheFirstComputerStoresItAndTheNextOpensIt) {
  if (!DavServer::available()) GTEST_SKIP() << "Apache httpd with mod_dav is not installed";
  DavServer server;
  coffer::testing::TestHttp http;
  const SyncServerAccess access{server.address(), std::nullopt};
  int made = 0;
  const auto make = [&] {
    ++made;
    return keyOf(static_cast<std::uint8_t>(10 + made));
  };
  const SyncKey first = SyncServer::establishKey(http, access, "our long passphrase", make);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(std::filesystem::exists(server.files() / "dav" / SyncKeyEnvelope::kFileName));
  const SyncKey second = SyncServer::establishKey(http, access, "our long passphrase", make);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(std::equal(first.bytes().begin(), first.bytes().end(), second.bytes().begin()));
  try {
    SyncServer::establishKey(http, access, "another passphrase", make);
    ADD_FAILURE() << "a wrong passphrase opened the key";
  } catch (const SyncServerError& error) {
    EXPECT_TRUE(error.is<SyncServerError::WrongPassphrase>());
  }
}

}  // namespace
}  // namespace sync_server_test
}  // namespace coffer
