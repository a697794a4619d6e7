/*
 * Exercises the catching of a sign-in link on a loopback port in two layers: plain functions that
 * judge and answer a request given as a string, then a running catcher reached through real
 * sockets. The catcher works on the test's own thread, so a helper does the blocking reads on
 * another while this one keeps its events turning. A wait is a future that ends with the caught
 * link, or with nothing when a stop or a newer wait ends it. The catcher has to be started before
 * its port can be read.
 */
#include "app/banks/bank_link_catcher.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <string>

#include "app/banks/bank_link_request.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"

namespace coffer {
namespace bank_link_catcher_test {
namespace {

using namespace std::chrono_literals;
using testing::spinUntil;

// Eight characters are enough for a code to be caught; the tests use the seven of "ABCDEFG" as one
// too short.
const std::string kCode = "ABCDEFGH";

std::string getFor(const std::string& target, const std::string& host) {
  return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nAccept: */*\r\n\r\n";
}

// A blocking client on another thread, since the catcher serves on this
// one: connects, sends `request` (closing its side at once when asked) and
// reads until the catcher closes. "refused" when it cannot connect.
class Client {
 public:
  // The blocking connect can run on the catcher's own thread: the kernel completes a loopback
  // connection to a listening socket before the catcher accepts it.
  Client(std::uint16_t port, bool v6 = false) {
    fd_ = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    int rc = -1;
    if (v6) {
      sockaddr_in6 address{};
      address.sin6_family = AF_INET6;
      address.sin6_port = htons(port);
      address.sin6_addr = in6addr_loopback;
      rc = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } else {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(port);
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      rc = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    connected_ = rc == 0;
  }
  ~Client() { ::close(fd_); }
  bool connected() const { return connected_; }

  // Sends and gives the whole answer, spinning this thread's events.
  std::string exchange(const std::string& request, bool closeAtOnce = false) {
    if (!connected_) return "refused";
    // std::launch::async is needed: a deferred task would start only in get(), and the polling
    // below would never see it ready.
    auto answer = std::async(std::launch::async, [this, request, closeAtOnce] {
      // MSG_NOSIGNAL turns a send to a closed connection into an error; the default would raise
      // SIGPIPE and end the whole test run.
      if (!request.empty()) ::send(fd_, request.data(), request.size(), MSG_NOSIGNAL);
      if (closeAtOnce) ::shutdown(fd_, SHUT_WR);
      std::string got;
      char buffer[4096];
      for (;;) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
      }
      return got;
    });
    // The zero timeout just asks whether the thread is done; a real wait would hold up the events
    // the catcher needs to answer.
    EXPECT_TRUE(spinUntil([&] { return answer.wait_for(0s) == std::future_status::ready; }));
    return answer.get();
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

bool isFound(const std::string& answer) { return answer.starts_with("HTTP/1.1 200 OK\r\n"); }
bool isNotFound(const std::string& answer) {
  return answer.starts_with("HTTP/1.1 404 Not Found\r\n");
}

// Copies of a QFuture share one state, so this copy still sees the catcher's result. Spinning
// comes first because result() blocks, and the catcher could then not deliver on this thread.
std::optional<std::string> linkOf(QFuture<std::optional<std::string>> future) {
  EXPECT_TRUE(spinUntil([&] { return future.isFinished(); }));
  return future.result();
}

// What is worth catching, request by request, for a catcher on port 5000.
TEST(BankLinkRequest, OnlyAGetForThisHostWithASignInCodeIsCaught) {
  struct Case {
    std::string chunk;
    bool caught;
  };
  const std::string code = "/?oobCode=" + kCode;
  // The fixed parts take 10 + 8 + 5 = 23 bytes, so the padding brings the target to 4097, more
  // than the 4096 bytes that are read.
  const std::string longTarget = "/?oobCode=" + kCode + "&pad=" + std::string(4097 - 23, 'x');
  ASSERT_EQ(longTarget.size(), 4097u);
  // Spacing may vary: repeated spaces, leading blank lines and a lower-case header name with no
  // space after its colon still pass. The method must be GET in capitals, and a target that spells
  // out the whole address is refused even with the right host.
  const Case cases[] = {
      {getFor(code, "localhost:5000"), true},
      {getFor("/?oobCode=ABCDEFG", "localhost:5000"), false},
      {getFor(code, "127.0.0.1:5000"), true},
      {getFor(code, "LocalHost:5000"), true},
      {"GET  " + code + "  HTTP/1.1\r\nhost:localhost:5000\r\n\r\n", true},
      {"\r\n\r\n" + getFor(code, "localhost:5000"), true},
      {"HEAD " + code + " HTTP/1.1\r\nHost: localhost:5000\r\n\r\n", false},
      {"POST " + code + " HTTP/1.1\r\nHost: localhost:5000\r\n\r\n", false},
      {"get " + code + " HTTP/1.1\r\nHost: localhost:5000\r\n\r\n", false},
      {"GET\r\nHost: localhost:5000\r\n\r\n", false},
      {getFor("http://localhost:5000" + code, "localhost:5000"), false},
      {getFor(longTarget, "localhost:5000"), false},
      // Another site or a rebound name, the wrong port, no host, two hosts.
      {getFor(code, "evil.example"), false},
      {getFor(code, "evil.example:5000"), false},
      {getFor(code, "localhost:5001"), false},
      {"GET " + code + " HTTP/1.1\r\n\r\n", false},
      {"GET " + code + " HTTP/1.1\r\nHost: localhost:5000\r\nHost: evil.example\r\n\r\n", false},
      // A Host line in the body does not count.
      {"GET " + code + " HTTP/1.1\r\nX: 1\r\n\r\nHost: localhost:5000\r\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bank_link::caughtTarget(c.chunk, 5000).has_value(), c.caught) << c.chunk;
  }
  EXPECT_EQ(bank_link::caughtTarget(getFor(code + "&lang=en", "localhost:5000"), 5000),
            code + "&lang=en");
}

TEST(BankLinkRequest, TheRequestLineIsReadFromTheFirst4096BytesOfUtf8Only) {
  EXPECT_EQ(bank_link::requestLine("GET /cut-off"), "GET /cut-off");
  EXPECT_EQ(bank_link::requestLine("\r\n\r\nGET / HTTP/1.1\r\nHost: x\r\n"), "GET / HTTP/1.1");
  EXPECT_EQ(bank_link::requestLine("\r\n\r\n"), "");
  // "é" cut in half by the limit makes the whole line unreadable.
  std::string cut = "GET /" + std::string(4096 - 6, 'a') + "é";
  // The 5 bytes of "GET /" and 4090 of "a" make 4095, so the two bytes of "é" are numbers 4096 and
  // 4097 and the limit keeps just the first.
  ASSERT_EQ(cut.size(), 4097u);
  EXPECT_EQ(bank_link::requestLine(cut), "");
  EXPECT_EQ(bank_link::requestLine("GET /\xff HTTP/1.1"), "");
  EXPECT_EQ(bank_link::requestTarget("GET"), "");
  EXPECT_EQ(bank_link::requestTarget("GET   /a   HTTP/1.1"), "/a");
  EXPECT_EQ(bank_link::requestTarget(" GET /a HTTP/1.1"), "");
}

TEST(BankLinkRequest, TheAnswerCountsItsBodyInBytesAndEscapesItsTexts) {
  publishLanguage(AppLanguage::english);
  for (const bool signedIn : {true, false}) {
    const std::string answer = bank_link::reply(signedIn);
    const std::size_t headEnd = answer.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    const std::string head = answer.substr(0, headEnd + 4);
    const std::string body = answer.substr(headEnd + 4);
    // The length has to be in bytes: counting characters would declare two too few for each ’, and
    // a browser that trusts the number would cut the end of the page.
    EXPECT_EQ(head, std::string("HTTP/1.1 ") + (signedIn ? "200 OK" : "404 Not Found") +
                        "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                        std::to_string(body.size()) +
                        "\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\n"
                        "Connection: close\r\n\r\n");
    EXPECT_TRUE(body.starts_with("<!doctype html>"));
    EXPECT_TRUE(body.ends_with("</p></body>"));
  }
  // The ’ of the 404 page takes three bytes.
  EXPECT_NE(bank_link::reply(false).find("Enable Banking’s sign-in link."), std::string::npos);
  // An ampersand is escaped even when it already starts an entity, so such input is shown as
  // typed. Quotes stay as they are, which suits text between tags but not attribute values.
  EXPECT_EQ(bank_link::escapedForHtml("R&D <b> &amp; \"q\""), "R&amp;D &lt;b&gt; &amp;amp; \"q\"");
  publishLanguage(AppLanguage::spanish);
  EXPECT_NE(bank_link::reply(true).find("<h1>Has iniciado sesión</h1>"), std::string::npos);
  publishLanguage(AppLanguage::english);
}

class BankLinkCatcherTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  // The port is read back from the catcher because no test chooses one; a request must name it in
  // its Host line to be caught.
  std::uint16_t started() {
    const auto address = catcher.start();
    EXPECT_TRUE(address);
    EXPECT_EQ(address, "http://localhost:" + std::to_string(*catcher.port()) + "/");
    return *catcher.port();
  }
  // The 300 ms is the silence limit, short enough for a test to wait until a client that sends
  // nothing is closed.
  BankLinkCatcher catcher{nullptr, 300ms};
};

TEST_F(BankLinkCatcherTest, CatchesTheFirstLinkOnceAndStopsListening) {
  testing::LogRecorder log;
  const std::uint16_t port = started();
  EXPECT_EQ(catcher.start(), "http://localhost:" + std::to_string(port) + "/");
  EXPECT_EQ(catcher.port(), port);

  // Connected before the catch and used after it, to show that the end of listening leaves open
  // connections alive.
  Client early(port);
  ASSERT_TRUE(early.connected());
  auto waiting = catcher.link();
  EXPECT_FALSE(waiting.isFinished());
  const std::string target = "/?oobCode=" + kCode + "&lang=en";
  EXPECT_TRUE(isFound(Client(port).exchange(getFor(target, "localhost:" + std::to_string(port)))));
  const std::string link = "http://localhost:" + std::to_string(port) + target;
  EXPECT_EQ(linkOf(waiting), link);
  EXPECT_FALSE(catcher.isRunning());
  EXPECT_FALSE(Client(port).connected());

  // A connection opened before the catch still gets its page; the link stays.
  EXPECT_TRUE(
      isFound(early.exchange(getFor("/?oobCode=ZZZZZZZZZ", "127.0.0.1:" + std::to_string(port)))));
  EXPECT_EQ(linkOf(catcher.link()), link);
  EXPECT_EQ(linkOf(catcher.link()), link);
  // The exact list shows one entry although two links were answered, and its fixed sentence keeps
  // the sign-in code out of the log.
  EXPECT_EQ(log.messages("banks"), std::vector<std::string>{"sign-in link received"});
  EXPECT_TRUE(spinUntil([&] { return catcher.openConnections() == 0; }));

  // Starting again forgets the link and listens anew.
  started();
  auto fresh = catcher.link();
  EXPECT_FALSE(fresh.isFinished());
  catcher.stop();
  EXPECT_EQ(linkOf(fresh), std::nullopt);
}

TEST_F(BankLinkCatcherTest, ARequestNotWorthCatchingGetsTheNotFoundPageAndCatchesNothing) {
  const std::uint16_t port = started();
  const std::string host = "localhost:" + std::to_string(port);
  auto waiting = catcher.link();
  EXPECT_TRUE(isNotFound(Client(port).exchange(getFor("/?oobCode=ABCDEFG", host))));
  EXPECT_TRUE(isNotFound(Client(port).exchange(getFor("/?oobCode=" + kCode, "evil.example"))));
  EXPECT_TRUE(isNotFound(Client(port).exchange("POST /?oobCode=" + kCode + " HTTP/1.1\r\n\r\n")));
  // A peer that closes at once is closed too (its page cannot reach it);
  // one that says nothing is closed after the silence limit.
  const std::string closedAtOnce = Client(port).exchange("", true);
  EXPECT_TRUE(closedAtOnce.empty() || isNotFound(closedAtOnce));
  EXPECT_EQ(Client(port).exchange(""), "");
  EXPECT_TRUE(spinUntil([&] { return catcher.openConnections() == 0; }));
  EXPECT_TRUE(catcher.isRunning());
  EXPECT_FALSE(waiting.isFinished());
  catcher.stop();
  EXPECT_EQ(linkOf(waiting), std::nullopt);
  EXPECT_FALSE(Client(port).connected());
}

// At most one wait is pending: a new link() ends the previous one with nothing, so the earlier
// caller is not left waiting.
TEST_F(BankLinkCatcherTest, ANewerWaitOrStopEndsAWaitWithNothing) {
  started();
  auto first = catcher.link();
  auto second = catcher.link();
  EXPECT_EQ(linkOf(first), std::nullopt);
  EXPECT_FALSE(second.isFinished());
  Client silent(*catcher.port());
  // The catcher counts the connection once its events have run; without this spin stop() might
  // have no accepted client to close.
  ASSERT_TRUE(spinUntil([&] { return catcher.openConnections() == 1; }));
  catcher.stop();
  EXPECT_EQ(linkOf(second), std::nullopt);
  EXPECT_EQ(catcher.openConnections(), 0u);
  EXPECT_FALSE(catcher.isRunning());
  EXPECT_EQ(silent.exchange(""), "");
}

TEST_F(BankLinkCatcherTest, ALocalhostThatResolvesToTheIpv6LoopbackIsServedToo) {
  const std::uint16_t port = started();
  Client v6(port, true);
  if (!v6.connected()) GTEST_SKIP() << "no IPv6 loopback here";
  auto waiting = catcher.link();
  EXPECT_TRUE(
      isFound(v6.exchange(getFor("/?oobCode=" + kCode, "localhost:" + std::to_string(port)))));
  // The link names localhost whichever address family the request came through.
  EXPECT_EQ(linkOf(waiting), "http://localhost:" + std::to_string(port) + "/?oobCode=" + kCode);
}

}  // namespace
}  // namespace bank_link_catcher_test
}  // namespace coffer
