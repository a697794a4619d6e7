// A small HTTP/1.1 server on 127.0.0.1 for tests of network clients: each
// request gets the answer a handler gives for its target, or for the whole
// request (status, body, an optional delay before answering). One connection
// at a time, closed after each answer.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace coffer::testing {

class LoopbackHttpServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    std::chrono::milliseconds delay{0};
    // Sent as the whole reply, status line and headers included, when set.
    std::optional<std::string> raw;
  };
  struct Request {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;                            // as long as its Content-Length
  };
  using Handler = std::function<Answer(const std::string& target)>;
  using RequestHandler = std::function<Answer(const Request& request)>;

  explicit LoopbackHttpServer(Handler handler);
  explicit LoopbackHttpServer(RequestHandler handler);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // "http://127.0.0.1:<port>"
  std::string baseAddress() const;
  // The request targets seen so far ("/v2/rates.csv?base=EUR"), in order.
  std::vector<std::string> targets() const;
  // The requests seen so far, in order.
  std::vector<Request> requests() const;

 private:
  void serve();
  void answer(int connection);

  RequestHandler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex lock_;
  std::vector<Request> requests_;
  std::thread thread_;
};

}  // namespace coffer::testing
