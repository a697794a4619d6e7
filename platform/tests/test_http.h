// The curl client the sync tests talk to their own server with: plain HTTP,
// bodies up to a stored record's cap, and a hook that sees each request
// first and may answer it (or throw) in place of the server. The status of
// every answer is kept.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cloud_record_codec.h"
#include "platform/http_client.h"

namespace coffer::testing {

class TestHttp final : public HttpClient {
 public:
  explicit TestHttp(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
      : inner_(options(timeout)) {}

  HttpResponse get(const std::string& address) override { return inner_.get(address); }
  HttpResponse send(const HttpRequest& request) override {
    std::optional<HttpResponse> answer;
    {
      // Requests come from several threads; the hook sees one at a time.
      const std::lock_guard lock(mutex_);
      if (beforeSend) answer = beforeSend(request);
    }
    HttpResponse response = answer ? std::move(*answer) : inner_.send(request);
    const std::lock_guard lock(mutex_);
    answers.emplace_back(request.method, response.status);
    return response;
  }
  // How many answers to `method` had `status`.
  int count(const std::string& method, long status) const {
    const std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& [m, s] : answers) n += m == method && s == status;
    return n;
  }

  // An answer given in place of the server's; none sends the request. Set
  // it while no request is under way.
  std::function<std::optional<HttpResponse>(const HttpRequest&)> beforeSend;
  std::vector<std::pair<std::string, long>> answers;

 private:
  static HttpClientOptions options(std::chrono::milliseconds timeout) {
    HttpClientOptions options;
    options.httpsOnly = false;
    options.maxBodyBytes = CloudRecordCodec::kMaxStoredBytes;
    options.timeout = timeout;
    return options;
  }
  mutable std::mutex mutex_;
  CurlHttpClient inner_;
};

}  // namespace coffer::testing
