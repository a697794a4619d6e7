// A small HTTP/1.1 server on 127.0.0.1 for tests of network clients: each
// request gets the answer a handler gives for its target (status, body, an
// optional delay before answering). One connection at a time, closed after
// each answer.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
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
  };
  using Handler = std::function<Answer(const std::string& target)>;

  explicit LoopbackHttpServer(Handler handler);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // "http://127.0.0.1:<port>"
  std::string baseAddress() const;
  // The request targets seen so far ("/v2/rates.csv?base=EUR"), in order.
  std::vector<std::string> targets() const;

 private:
  void serve();
  void answer(int connection);

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex lock_;
  std::vector<std::string> targets_;
  std::thread thread_;
};

}  // namespace coffer::testing
