// An HTTP/1.1 proxy inside the test process in front of a loopback server:
// it forwards every request on a connection of its own and answers with
// Connection: close, and on a rule or a seeded draw answers some requests
// with a fault instead, before the request reaches the server or after it
// did. Requests are served one at a time on one thread, which the
// destructor stops.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace coffer::testing {

enum class FaultKind : std::size_t {
  status500,
  status507,
  // The connection reset with no answer.
  reset,
  // A Content-Length longer than the body sent, then the connection closed.
  truncated,
  // The answer with an entity tag the server never gave.
  wrongTag,
  // No answer until the client gives up.
  stall,
  // The answer without its entity tag, as a server that gives none.
  noTag,
  // Half the body, with a Content-Length that matches it: an answer that
  // looks whole.
  shortBody,
  // Half the body as a 206 Partial Content answer.
  partial,
};
inline constexpr std::size_t kFaultKindCount = 9;
const char* faultKindName(FaultKind kind);

struct Fault {
  FaultKind kind = FaultKind::status500;
  // Whether the server got the request first. A truncated body and a wrong
  // or missing tag come after forwarding whatever this says.
  bool afterForwarding = false;
};

struct ProxiedRequest {
  std::uint64_t index = 0;  // from 1, over every request the proxy read
  std::string method;
  std::string target;  // the path and query as sent
  std::string body;
};

struct FaultPlan {
  std::uint32_t seed = 1;
  // The chance that a request no rule answered gets a fault.
  double chance = 0;
  std::vector<FaultKind> kinds{FaultKind::status500, FaultKind::status507, FaultKind::reset,
                               FaultKind::truncated, FaultKind::wrongTag,  FaultKind::stall};
};

struct FaultCounts {
  std::uint64_t requests = 0;
  std::uint64_t forwarded = 0;
  std::array<std::uint64_t, kFaultKindCount> faults{};

  std::uint64_t of(FaultKind kind) const { return faults[static_cast<std::size_t>(kind)]; }
  std::uint64_t totalFaults() const;
};

class FaultProxy {
 public:
  // A fault for the request, or none to leave it to the plan. Called on the
  // proxy's thread, one request at a time.
  using Rule = std::function<std::optional<Fault>(const ProxiedRequest&)>;

  // `upstream` is an address "http://127.0.0.1:PORT/PATH".
  explicit FaultProxy(const std::string& upstream);
  FaultProxy(const FaultProxy&) = delete;
  FaultProxy& operator=(const FaultProxy&) = delete;
  ~FaultProxy();

  // The upstream address with the proxy's port in place of the server's.
  std::string address() const;
  // A new plan, its generator seeded afresh.
  void setPlan(const FaultPlan& plan);
  void setRule(Rule rule);
  FaultCounts counts() const;

 private:
  void run();
  void serve(int client);
  // Numbers the request and draws its fault, if any.
  std::optional<Fault> decide(ProxiedRequest& request);
  // Blocks until the client hangs up or the proxy stops.
  void waitForHangUp(int client);
  // Reads what is there into `buffer`: false at the end, on an error or
  // when the proxy stops.
  bool readMore(int fd, std::string& buffer);

  std::string host_;
  int upstreamPort_ = 0;
  std::string path_;
  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};

  mutable std::mutex mutex_;
  FaultPlan plan_;
  std::mt19937 random_;
  Rule rule_;
  FaultCounts counts_;
  std::thread thread_;
};

}  // namespace coffer::testing
