/*
 * Reads one HTTP request per connection, decides on a fault, and either answers at once or passes
 * the request to the server and relays a possibly altered reply. The listening thread runs run(),
 * which hands each client to serve(); serve() asks decide() for the fault and does the parsing and
 * rewriting with the helpers below. The plan, its generator, the rule and the counts are shared
 * with the test's threads under one mutex. A pipe wakes the thread's waits when the proxy is
 * destroyed.
 */
#include "app/tests/support/fault_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace coffer::testing {

namespace {

// A request or an answer taken apart. The fields stay in the order they arrived, repeated ones
// included: header() gives the first match and dropHeader() removes them all. Names compare
// without regard to case, as HTTP asks, and the size check keeps std::equal from reading past the
// shorter name.
struct Message {
  std::string startLine;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  std::optional<std::string> header(std::string_view name) const {
    for (const auto& [key, value] : headers)
      if (key.size() == name.size() &&
          std::equal(key.begin(), key.end(), name.begin(),
                     [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
        return value;
    return std::nullopt;
  }
  void dropHeader(std::string_view name) {
    std::erase_if(headers, [&](const auto& field) {
      return field.first.size() == name.size() &&
             std::equal(field.first.begin(), field.first.end(), name.begin(),
                        [](char a, char b) { return std::tolower(a) == std::tolower(b); });
    });
  }
};

std::string trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return std::string(text);
}

// The start line and fields of a head ending in an empty line.
Message parsedHead(std::string_view head) {
  Message message;
  std::size_t at = head.find("\r\n");
  message.startLine = std::string(head.substr(0, at));
  // `at` stands on the line break before the next field. In "GET / HTTP/1.1\r\nHost: x\r\n\r\n" it
  // starts at 14, the next break is at 23, and the line is the 23 - 14 - 2 = 7 characters "Host:
  // x".
  while (at != std::string_view::npos && at + 2 < head.size()) {
    const std::size_t next = head.find("\r\n", at + 2);
    const std::string_view line = head.substr(at + 2, next - at - 2);
    at = next;
    if (line.empty()) break;
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    message.headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
  }
  return message;
}

// Adds no Content-Length of its own: the headers must already describe the body.
std::string serialized(const Message& message) {
  std::string out = message.startLine + "\r\n";
  for (const auto& [name, value] : message.headers) out += name + ": " + value + "\r\n";
  out += "\r\n";
  out += message.body;
  return out;
}

// send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
// connection into an error here; the signal would otherwise end the whole test process.
bool sendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// The body of a chunked answer, or none when it is cut short.
std::optional<std::string> unchunked(std::string_view data) {
  std::string body;
  for (;;) {
    const auto end = data.find("\r\n");
    if (end == std::string_view::npos) return std::nullopt;
    // The size is hexadecimal, and parsing stops at a ';', which skips a chunk extension. From
    // "5\r\nhello\r\n0\r\n\r\n" the first round takes 5 bytes plus their line break, and the size
    // 0 then ends the body.
    const std::size_t size = std::stoul(std::string(data.substr(0, end)), nullptr, 16);
    data.remove_prefix(end + 2);
    if (size == 0) return body;
    if (data.size() < size + 2) return std::nullopt;
    body += data.substr(0, size);
    data.remove_prefix(size + 2);
  }
}

// Gives 204 for "HTTP/1.1 204 No Content", since atol stops at the space after the digits, and 0
// for a line without a space.
long statusOf(const Message& answer) {
  const auto space = answer.startLine.find(' ');
  return space == std::string::npos ? 0 : std::atol(answer.startLine.c_str() + space + 1);
}

// The length counts the added newline: "Bad Gateway" is announced as 12 bytes.
std::string statusAnswer(long status, const char* reason) {
  const std::string body = std::string(reason) + "\n";
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

// With no default case the compiler can warn when a new kind has no name; "?" is left for values
// outside the enum.
const char* faultKindName(FaultKind kind) {
  switch (kind) {
    case FaultKind::status500:
      return "500";
    case FaultKind::status507:
      return "507";
    case FaultKind::reset:
      return "reset";
    case FaultKind::truncated:
      return "truncated";
    case FaultKind::wrongTag:
      return "wrong tag";
    case FaultKind::stall:
      return "stall";
    case FaultKind::noTag:
      return "no tag";
    case FaultKind::shortBody:
      return "short body";
    case FaultKind::partial:
      return "partial";
  }
  return "?";
}

std::uint64_t FaultCounts::totalFaults() const {
  std::uint64_t total = 0;
  for (auto n : faults) total += n;
  return total;
}

FaultProxy::FaultProxy(const std::string& upstream) {
  constexpr std::string_view scheme = "http://";
  if (upstream.rfind(scheme, 0) != 0) throw std::invalid_argument("not an http address");
  const auto slash = upstream.find('/', scheme.size());
  const std::string authority = upstream.substr(scheme.size(), slash - scheme.size());
  const auto colon = authority.rfind(':');
  host_ = authority.substr(0, colon);
  upstreamPort_ = colon == std::string::npos ? 80 : std::stoi(authority.substr(colon + 1));
  path_ = slash == std::string::npos ? "/" : upstream.substr(slash);

  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The port is still 0 at bind(), so the system picks a free one and getsockname() reads it back.
  // The pipe comes last, so on failure the listener is the only descriptor to close.
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0) {
    if (listener_ >= 0) ::close(listener_);
    throw std::runtime_error("proxy not listening");
  }
  port_ = ntohs(address.sin_port);
  // Started last, because run() uses the listener and the pipe at once, and a constructor that
  // throws must leave no thread running.
  thread_ = std::thread([this] { run(); });
}

FaultProxy::~FaultProxy() {
  const char stop = 's';
  // The byte is never read, so the pipe stays readable and every later poll() on it returns too.
  // The join comes before the closes, so the thread cannot use a descriptor already closed.
  [[maybe_unused]] const auto written = ::write(wake_[1], &stop, 1);
  thread_.join();
  ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

std::string FaultProxy::address() const {
  return "http://127.0.0.1:" + std::to_string(port_) + path_;
}

// The same plan with the same requests in the same order draws the same faults. The rule and the
// counts are left as they are.
void FaultProxy::setPlan(const FaultPlan& plan) {
  std::lock_guard lock(mutex_);
  plan_ = plan;
  random_.seed(plan.seed);
}

// An empty function takes the rule away, and requests go straight to the plan.
void FaultProxy::setRule(Rule rule) {
  std::lock_guard lock(mutex_);
  rule_ = std::move(rule);
}

FaultCounts FaultProxy::counts() const {
  std::lock_guard lock(mutex_);
  return counts_;
}

// Owns the client's descriptor: serve() may return from anywhere, and the close follows here.
// Clients that arrive meanwhile wait in the listen queue.
void FaultProxy::run() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    serve(client);
    ::close(client);
  }
}

// Appends at most 16384 bytes a call, so callers loop until they have enough. Watching the pipe as
// well keeps a silent client from holding up the destructor.
bool FaultProxy::readMore(int fd, std::string& buffer) {
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fds[1].revents != 0) return false;
    char chunk[16384];
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(got));
    return true;
  }
}

void FaultProxy::waitForHangUp(int client) {
  std::string ignored;
  while (readMore(client, ignored)) ignored.clear();
}

std::optional<Fault> FaultProxy::decide(ProxiedRequest& request) {
  std::lock_guard lock(mutex_);
  request.index = ++counts_.requests;
  std::optional<Fault> fault;
  // The rule runs with the mutex held, so it must not call setPlan(), setRule() or counts() on
  // this proxy.
  if (rule_) fault = rule_(request);
  // The draw lies in [0, 1), so a chance of 1 hits each time, and a chance of 0 uses up no random
  // numbers.
  if (!fault && plan_.chance > 0 && !plan_.kinds.empty() &&
      std::uniform_real_distribution<double>(0, 1)(random_) < plan_.chance) {
    Fault drawn;
    drawn.kind =
        plan_.kinds[std::uniform_int_distribution<std::size_t>(0, plan_.kinds.size() - 1)(random_)];
    drawn.afterForwarding = std::uniform_int_distribution<int>(0, 1)(random_) == 1;
    fault = drawn;
  }
  if (fault) {
    // These kinds rework the server's answer, so there has to be one.
    if (fault->kind == FaultKind::truncated || fault->kind == FaultKind::wrongTag ||
        fault->kind == FaultKind::noTag || fault->kind == FaultKind::shortBody ||
        fault->kind == FaultKind::partial)
      fault->afterForwarding = true;
    ++counts_.faults[static_cast<std::size_t>(fault->kind)];
  }
  if (!fault || fault->afterForwarding) ++counts_.forwarded;
  return fault;
}

void FaultProxy::serve(int client) {
  std::string buffer;
  std::size_t headEnd;
  while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos)
    if (!readMore(client, buffer)) return;
  Message request = parsedHead(std::string_view(buffer).substr(0, headEnd + 4));
  std::string rest = buffer.substr(headEnd + 4);
  // Such a client may hold its body back until it is told to go on. The field is then dropped, or
  // the server could send its own 100 answer, whose head would be taken for the reply's.
  if (const auto expect = request.header("Expect"); expect && *expect == "100-continue") {
    if (!sendAll(client, "HTTP/1.1 100 Continue\r\n\r\n")) return;
    request.dropHeader("Expect");
  }
  const std::size_t length = std::stoul(request.header("Content-Length").value_or("0"));
  while (rest.size() < length)
    if (!readMore(client, rest)) return;
  request.body = rest.substr(0, length);

  ProxiedRequest seen;
  {
    const auto first = request.startLine.find(' ');
    const auto second = request.startLine.find(' ', first + 1);
    seen.method = request.startLine.substr(0, first);
    // For "GET /a?b HTTP/1.1" the spaces are at 3 and 8, which leaves the 4 characters "/a?b".
    seen.target = request.startLine.substr(first + 1, second - first - 1);
    seen.body = request.body;
  }
  const std::optional<Fault> fault = decide(seen);
  const auto answerFault = [&](FaultKind kind) {
    switch (kind) {
      case FaultKind::status500:
        sendAll(client, statusAnswer(500, "Internal Server Error"));
        break;
      case FaultKind::status507:
        sendAll(client, statusAnswer(507, "Insufficient Storage"));
        break;
      case FaultKind::reset: {
        // Lingering for zero seconds makes the close in run() reset the connection instead of
        // ending it in order.
        const linger abort{1, 0};
        ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        break;
      }
      // Holds the proxy's only thread, so no other client is served until this one hangs up.
      case FaultKind::stall:
        waitForHangUp(client);
        break;
      case FaultKind::truncated:
      case FaultKind::wrongTag:
      case FaultKind::noTag:
      case FaultKind::shortBody:
      case FaultKind::partial:
        break;
    }
  };
  if (fault && !fault->afterForwarding) {
    answerFault(fault->kind);
    return;
  }

  // The request as the server takes it: on a connection of its own, closed
  // after the answer.
  request.dropHeader("Connection");
  request.dropHeader("Keep-Alive");
  request.dropHeader("Proxy-Connection");
  // The loop below reads until the server closes, so the server must be told to.
  request.headers.emplace_back("Connection", "close");
  const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(upstreamPort_));
  ::inet_pton(AF_INET, host_ == "localhost" ? "127.0.0.1" : host_.c_str(), &address.sin_addr);
  std::string reply;
  const bool connected =
      server >= 0 && ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (connected && sendAll(server, serialized(request)))
    while (readMore(server, reply)) {
    }
  if (server >= 0) ::close(server);
  const auto replyHeadEnd = reply.find("\r\n\r\n");
  // Also covers a failed connection, which leaves the reply empty. The client then gets 502 even
  // if a fault was drawn and counted.
  if (replyHeadEnd == std::string::npos) {
    sendAll(client, statusAnswer(502, "Bad Gateway"));
    return;
  }
  Message answer = parsedHead(std::string_view(reply).substr(0, replyHeadEnd + 4));
  std::string body = reply.substr(replyHeadEnd + 4);
  const auto encoding = answer.header("Transfer-Encoding");
  // The chunks are joined so that the body can be halved and given a plain length.
  if (encoding && encoding->find("chunked") != std::string::npos) {
    auto decoded = unchunked(body);
    if (!decoded) {
      sendAll(client, statusAnswer(502, "Bad Gateway"));
      return;
    }
    body = std::move(*decoded);
  } else if (const auto declared = answer.header("Content-Length")) {
    body.resize(std::min<std::size_t>(body.size(), std::stoul(*declared)));
  }
  // These described the server's connection and framing; the fields added below replace them.
  for (const char* name : {"Transfer-Encoding", "Content-Length", "Connection", "Keep-Alive"})
    answer.dropHeader(name);
  answer.headers.emplace_back("Connection", "close");
  const long status = statusOf(answer);
  const bool bodiless = status == 204 || status == 304 || (status >= 100 && status < 200);

  if (fault) {
    switch (fault->kind) {
      case FaultKind::truncated: {
        // An answer with no body is cut in its head instead.
        if (bodiless || body.empty()) {
          const std::string head = serialized(answer);
          sendAll(client, std::string_view(head).substr(0, head.size() / 2));
          return;
        }
        // A body of 100 bytes is announced as 164 and sent as 50.
        answer.headers.emplace_back("Content-Length", std::to_string(body.size() + 64));
        answer.body = body.substr(0, body.size() / 2);
        sendAll(client, serialized(answer));
        return;
      }
      case FaultKind::shortBody:
      case FaultKind::partial:
        // A body of 101 bytes becomes "bytes 0-49/101". Under 2 bytes the range would have no last
        // byte, so that case, like a status other than 200, is only halved.
        if (fault->kind == FaultKind::partial && status == 200 && body.size() >= 2) {
          answer.startLine = "HTTP/1.1 206 Partial Content";
          answer.headers.emplace_back(
              "Content-Range",
              "bytes 0-" + std::to_string(body.size() / 2 - 1) + "/" + std::to_string(body.size()));
        }
        if (!bodiless) body.resize(body.size() / 2);
        break;
      case FaultKind::wrongTag:
        answer.dropHeader("ETag");
        // The request's number makes each bogus tag differ from the last.
        answer.headers.emplace_back("ETag", "\"f4-bogus-" + std::to_string(seen.index) + "\"");
        break;
      case FaultKind::noTag:
        answer.dropHeader("ETag");
        break;
      default:
        // The server has acted on the request by now, but its reply is discarded and the client
        // sees only the failure.
        answerFault(fault->kind);
        return;
    }
  }
  if (!bodiless) {
    // Set after the faults, so it counts the body as halved.
    answer.headers.emplace_back("Content-Length", std::to_string(body.size()));
    answer.body = std::move(body);
  }
  sendAll(client, serialized(answer));
}

}  // namespace coffer::testing
