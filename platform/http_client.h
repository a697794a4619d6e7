// HTTP requests for the services that talk to the network: plain GETs, and
// requests with a method, headers and a body.
//
// A client keeps nothing between requests but its open connections: no
// cookies, no cache, nothing on disk. Every request has one time-out for the whole exchange and a
// cap on the body it reads; a longer body is cut at the cap and marked, so a caller never holds
// more than it asked for.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/support/error.h"

namespace coffer {

struct HttpErrorCases {
  // The address could not be read as an absolute address of an allowed scheme.
  struct InvalidAddress {
    static constexpr const char* description = "invalid address";
    bool operator==(const InvalidAddress&) const = default;
  };
  // No answer: offline, refused, timed out, TLS failure.
  struct Transport {
    static constexpr const char* description = "transport failure";
    std::string reason;  // the transport library's message; holds no user data
    // The request reached the server, whose answer then stalled or broke off.
    bool reachedServer = false;
    bool operator==(const Transport&) const = default;
  };
  // An answer came that is not HTTP.
  struct MalformedReply {
    static constexpr const char* description = "malformed reply";
    bool operator==(const MalformedReply&) const = default;
  };
};

class HttpError final : public CaseError<HttpErrorCases::InvalidAddress, HttpErrorCases::Transport,
                                         HttpErrorCases::MalformedReply>,
                        public HttpErrorCases {
 public:
  using CaseError::CaseError;
};

struct HttpResponse {
  long status = 0;
  std::string body;           // at most the client's body cap
  bool bodyTooLarge = false;  // more bytes came than the cap; the rest was not read
  // The final answer's header fields, names in lower case, values trimmed.
  std::vector<std::pair<std::string, std::string>> headers;

  // The first value of the field `lowerCaseName`, if any.
  std::optional<std::string> header(std::string_view lowerCaseName) const {
    for (const auto& [name, value] : headers)
      if (name == lowerCaseName) return value;
    return std::nullopt;
  }

  friend bool operator==(const HttpResponse&, const HttpResponse&) = default;
};

struct HttpRequest {
  std::string method = "GET";
  std::string address;
  // Sent as given, in order; nothing else is added but what the transfer
  // itself needs (Host, Content-Length).
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // A GET of `address` with no headers added. Throws HttpError.
  virtual HttpResponse get(const std::string& address) = 0;
  // Throws HttpError.
  virtual HttpResponse send(const HttpRequest& request) = 0;
};

struct HttpClientOptions {
  // The whole exchange, connection included.
  std::chrono::milliseconds timeout{15'000};
  // When above zero: the longest wait for the connection or for any data
  // within the exchange.
  std::chrono::milliseconds stallTimeout{0};
  std::size_t maxBodyBytes = 524'288;
  // Plain http is for tests against a loopback server only.
  bool httpsOnly = true;
};

// On libcurl: the cookie engine off, redirects not followed, certificates
// verified. Requests may come from several threads at once; they reuse one
// another's connections to a server.
class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(HttpClientOptions options = {});
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  const HttpClientOptions& options() const noexcept { return options_; }
  HttpResponse get(const std::string& address) override;
  HttpResponse send(const HttpRequest& request) override;

 private:
  class Connections;
  HttpClientOptions options_;
  std::shared_ptr<Connections> connections_;
};

}  // namespace coffer
