/*
 * Serves HTTP on the loopback interface from one thread, which the constructor starts and the
 * destructor joins. serve() accepts a connection and answer() reads its request, records it, asks
 * the handler and sends the reply. The records are shared with the test's thread, so targets() and
 * requests() copy them under the lock.
 */
#include "services/tests/support/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace coffer::testing {

// Wraps a handler of the target alone so that the rest of the class knows only one kind.
LoopbackHttpServer::LoopbackHttpServer(Handler handler)
    : LoopbackHttpServer(RequestHandler([handler = std::move(handler)](const Request& request) {
        return handler(request.target);
      })) {}

LoopbackHttpServer::LoopbackHttpServer(RequestHandler handler) : handler_(std::move(handler)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname() then reads back, so servers
  // running side by side do not collide.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener_);
    throw std::runtime_error("bind");
  }
  port_ = ntohs(address.sin_port);
  // Started last, when the thread's socket and handler are ready and nothing after it can throw.
  thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // The flag comes first, or join() would wait for ever. The listener is closed only when the
  // thread no longer polls it.
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

std::string LoopbackHttpServer::baseAddress() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> LoopbackHttpServer::targets() const {
  std::lock_guard guard(lock_);
  std::vector<std::string> targets;
  for (const auto& request : requests_) targets.push_back(request.target);
  return targets;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
  std::lock_guard guard(lock_);
  return requests_;
}

void LoopbackHttpServer::serve() {
  while (!stopping_) {
    pollfd ready{listener_, POLLIN, 0};
    // The short timeout lets the loop notice stopping_ when no client comes.
    if (::poll(&ready, 1, 20) <= 0) continue;
    int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    answer(connection);
    ::close(connection);
  }
}

void LoopbackHttpServer::answer(int connection) {
  std::string request;
  char buffer[4096];
  // A request may arrive in pieces, so reading goes on until the blank line that ends the head.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    pollfd readable{connection, POLLIN, 0};
    if (::poll(&readable, 1, 1000) <= 0) return;
    ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  // "GET <target> HTTP/1.1", then the header lines.
  Request seen;
  std::size_t headEnd = request.find("\r\n\r\n");
  if (headEnd == std::string::npos) return;
  std::size_t start = request.find(' ') + 1;
  seen.method = request.substr(0, start - 1);
  seen.target = request.substr(start, request.find(' ', start) - start);
  for (std::size_t line = request.find("\r\n") + 2; line < headEnd;) {
    std::size_t end = request.find("\r\n", line);
    std::string text = request.substr(line, end - line);
    std::size_t colon = text.find(':');
    if (colon != std::string::npos) {
      std::string name = text.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::size_t value = text.find_first_not_of(' ', colon + 1);
      seen.headers[name] = value == std::string::npos ? "" : text.substr(value);
    }
    line = end + 2;
  }
  seen.body = request.substr(headEnd + 4);
  // Part of the body may have come with the head. Only the rest is awaited, and bytes beyond the
  // stated length are dropped.
  if (auto length = seen.headers.find("content-length"); length != seen.headers.end()) {
    std::size_t wanted =
        std::min<std::size_t>(std::strtoul(length->second.c_str(), nullptr, 10), 1u << 24);
    while (seen.body.size() < wanted) {
      pollfd readable{connection, POLLIN, 0};
      if (::poll(&readable, 1, 1000) <= 0) return;
      ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      seen.body.append(buffer, static_cast<std::size_t>(n));
    }
    seen.body.resize(wanted);
  }
  {
    // Recorded before the reply, so a client that has its answer finds its request here. The lock
    // is released before the handler runs, which may thus call requests() itself.
    std::lock_guard guard(lock_);
    requests_.push_back(seen);
  }
  Answer reply = handler_(seen);
  // Waiting in steps of 10 ms keeps a long delay from holding up the destructor.
  for (auto waited = std::chrono::milliseconds(0); waited < reply.delay && !stopping_;
       waited += std::chrono::milliseconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string message = reply.raw ? *reply.raw
                                  : "HTTP/1.1 " + std::to_string(reply.status) +
                                        " Answer\r\nContent-Type: text/csv\r\nContent-Length: " +
                                        std::to_string(reply.body.size()) +
                                        "\r\nConnection: close\r\n\r\n" + reply.body;
  // send() may take only part of the message. MSG_NOSIGNAL turns a closed connection into an error
  // instead of a signal that ends the process.
  for (std::size_t sent = 0; sent < message.size() && !stopping_;) {
    ssize_t n = ::send(connection, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace coffer::testing
