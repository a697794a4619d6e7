// The curl client against a loopback HTTP/1.1 server of the test's own that
// keeps its connections open and counts them.
#include "platform/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace http_client_test {
namespace {

using namespace coffer;

// Answers every request "200 ok" on the connection it came on, one thread
// per connection, until stopped.
class KeepAliveServer {
 public:
  // The port in the zeroed address stays 0, so the kernel picks a free one and getsockname reads
  // it back for address(); servers in tests that run side by side never compete for a fixed port.
  // The acceptor thread starts last, once listener_ and port_ are set.
  KeepAliveServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("no loopback listener");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  KeepAliveServer(const KeepAliveServer&) = delete;
  KeepAliveServer& operator=(const KeepAliveServer&) = delete;
  // The order matters. The flag is set first, then shutdown wakes the acceptor out of a blocking
  // accept4. Only after the acceptor is joined can connections_ no longer grow, so the loop over
  // it has no race. The listener is closed last, when no thread can still use its descriptor.
  ~KeepAliveServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    for (auto& connection : connections_) connection.join();
    ::close(listener_);
  }

  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  int accepted() const { return accepted_.load(); }
  int answered() const { return answered_.load(); }

 private:
  void acceptLoop() {
    while (!stopping_) {
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      // Counted before the serving thread exists, so a client that has had an answer finds its
      // connection already in accepted().
      ++accepted_;
      connections_.emplace_back([this, client] { serve(client); });
    }
  }
  void serve(int client) {
    std::string buffer;
    while (!stopping_) {
      pollfd fd{client, POLLIN, 0};
      // The 50 ms limit lets a thread with an idle open connection look at stopping_ again; a
      // plain recv would wait until the client hung up and hold the destructor's join.
      if (::poll(&fd, 1, 50) <= 0) continue;
      char chunk[4096];
      const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
      if (got <= 0) break;
      buffer.append(chunk, static_cast<std::size_t>(got));
      // Requests without a body: each ends at its blank line.
      for (auto end = buffer.find("\r\n\r\n"); end != std::string::npos;
           end = buffer.find("\r\n\r\n")) {
        // Bytes after the blank line stay in the buffer, so a request that arrives in pieces is
        // completed by a later recv.
        buffer.erase(0, end + 4);
        // Content-Length tells the client where the body ends without the connection closing,
        // which is what makes the connection reusable.
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
        // Counted before sending: the client may read the answer and ask
        // for the count before this thread runs again.
        ++answered_;
        if (::send(client, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) break;
      }
    }
    ::close(client);
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> answered_{0};
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // touched by the acceptor alone until it ends
};

HttpClientOptions plainHttp() {
  HttpClientOptions options;
  // The test server speaks plain HTTP, without TLS.
  options.httpsOnly = false;
  return options;
}

TEST(CurlHttpClientTest, RequestsOneAfterAnotherShareOneConnection) {
  KeepAliveServer server;
  CurlHttpClient client(plainHttp());
  for (int n = 0; n < 20; ++n) {
    const HttpResponse response = client.get(server.address() + "thing" + std::to_string(n));
    ASSERT_EQ(response.status, 200);
    ASSERT_EQ(response.body, "ok");
  }
  EXPECT_EQ(server.answered(), 20);
  EXPECT_EQ(server.accepted(), 1);
}

TEST(CurlHttpClientTest, RequestsFromSeveralThreadsAreAllAnsweredOnFewConnections) {
  KeepAliveServer server;
  CurlHttpClient client(plainHttp());
  constexpr int kThreads = 4, kEach = 25;
  std::atomic<int> good{0};
  {
    // The jthreads join at the end of this block, so the counts below are read after all 100
    // requests (4 × 25) have ended.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        for (int n = 0; n < kEach; ++n) {
          const HttpResponse response = client.get(server.address());
          if (response.status == 200 && response.body == "ok") ++good;
        }
      });
  }
  EXPECT_EQ(good.load(), kThreads * kEach);
  EXPECT_LE(server.accepted(), kThreads);
}

// The third request tells the cases apart: a shared pool would give 1 connection, no reuse at all
// would give 3, and a kept connection for each client gives 2.
TEST(CurlHttpClientTest, ClientsDoNotShareConnections) {
  KeepAliveServer server;
  CurlHttpClient first(plainHttp());
  CurlHttpClient second(plainHttp());
  ASSERT_EQ(first.get(server.address()).status, 200);
  ASSERT_EQ(second.get(server.address()).status, 200);
  ASSERT_EQ(first.get(server.address()).status, 200);
  EXPECT_EQ(server.accepted(), 2);
}

}  // namespace
}  // namespace http_client_test
