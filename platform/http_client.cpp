/*
 * Runs one libcurl transfer per call and turns its result into an HttpResponse or an HttpError.
 * send checks the address, builds the header list, sets up a fresh easy handle and performs it on
 * the calling thread; get is a send with defaults. During the transfer two callbacks fill the
 * response that send holds. What outlives a call is the Connections share, guarded by its own
 * mutexes, so calls may overlap.
 */
#include "platform/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace coffer {

namespace {

// curl_global_init has to finish before other libcurl calls. Later clients skip it, and clients
// built at the same moment wait until it is done.
void initialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct Reading {
  std::string* body;
  std::size_t cap;
  bool tooLarge = false;
};

// body never grows past cap, so the subtraction cannot wrap. With cap 10, 8 bytes held and 5
// arriving, room is 2: two bytes are appended and the mark is set. A body of exactly cap bytes is
// not marked.
std::size_t appendCapped(char* data, std::size_t size, std::size_t count, void* context) {
  auto* reading = static_cast<Reading*>(context);
  std::size_t n = size * count;
  std::size_t room = reading->cap - reading->body->size();
  if (n > room) {
    reading->body->append(data, room);
    reading->tooLarge = true;
    return 0;  // stops the transfer
  }
  reading->body->append(data, n);
  return n;
}

// Keeps the header fields of the last answer (an interim answer's are
// dropped when the next status line comes).
std::size_t keepHeader(char* data, std::size_t size, std::size_t count, void* context) {
  auto* headers = static_cast<std::vector<std::pair<std::string, std::string>>*>(context);
  const std::size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.substr(0, 5) == "HTTP/") {
    headers->clear();
    return n;
  }
  const auto colon = line.find(':');
  // The blank line ending the headers has no colon and is passed over, as are fields after the
  // hundredth. Both still return n, since another count would make libcurl abort the transfer.
  if (colon == std::string_view::npos || headers->size() >= 100) return n;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  std::string name(line.substr(0, colon));
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  headers->emplace_back(std::move(name), std::string(value));
  return n;
}

// The parsed address, or nothing when it is not absolute or its scheme is
// not allowed.
std::unique_ptr<CURLU, UrlDeleter> parsedAddress(const std::string& address, bool httpsOnly) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  // With no flags curl_url_set refuses an address without a scheme instead of guessing one.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK)
    return nullptr;
  char* scheme = nullptr;
  if (curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return nullptr;
  std::string_view text(scheme);
  bool allowed = text == "https" || (!httpsOnly && text == "http");
  // text points into scheme, so the comparison has to come before this.
  curl_free(scheme);
  return allowed ? std::move(url) : nullptr;
}

std::string caseFolded(std::string_view ascii) {
  std::string out(ascii);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void check(CURLcode code) {
  if (code != CURLE_OK) throw HttpError(HttpError::Transport{curl_easy_strerror(code)});
}

}  // namespace

// Open connections, name look-ups and TLS sessions, shared by the transfers
// of one client (each on its own thread if need be) so that requests to one
// server after another reuse a connection instead of opening a new one.
class CurlHttpClient::Connections {
 public:
  Connections() : share_(curl_share_init()) {
    if (!share_) return;
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    for (curl_lock_data data :
         {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION})
      curl_share_setopt(share_, CURLSHOPT_SHARE, data);
  }
  // The share handle holds this object's address for its lock callbacks; a copy would leave them
  // using another object's mutexes.
  Connections(const Connections&) = delete;
  Connections& operator=(const Connections&) = delete;
  ~Connections() {
    // mutexes_ is still alive here, so libcurl may lock during the clean-up. No easy handle may
    // still use the share; send's is local and ends with the call.
    if (share_) curl_share_cleanup(share_);
  }
  // None when libcurl could not make one: each transfer then connects anew.
  CURLSH* share() const { return share_; }

 private:
  static std::mutex& mutexFor(void* self, curl_lock_data data) {
    auto* connections = static_cast<Connections*>(self);
    const auto index = static_cast<std::size_t>(data);
    // Each kind of shared data has its own mutex. An index past the end falls back to the first,
    // for lock and unlock alike.
    return connections->mutexes_[index < kLocks ? index : 0];
  }
  // The access kind is ignored: a shared read locks as fully as a write, because the unlock
  // callback is not told which it was.
  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    mutexFor(self, data).lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* self) { mutexFor(self, data).unlock(); }

  static constexpr std::size_t kLocks = CURL_LOCK_DATA_LAST;
  std::array<std::mutex, kLocks> mutexes_;
  CURLSH* share_;
};

// The comma expression runs the global set-up before Connections calls curl_share_init.
CurlHttpClient::CurlHttpClient(HttpClientOptions options)
    : options_(options), connections_((initialiseOnce(), std::make_shared<Connections>())) {}

CurlHttpClient::~CurlHttpClient() = default;

HttpResponse CurlHttpClient::get(const std::string& address) {
  HttpRequest request;
  request.address = address;
  return send(request);
}

HttpResponse CurlHttpClient::send(const HttpRequest& request) {
  // Declared before the easy handle and so destroyed after it: the handle refers to this parsed
  // address throughout the transfer.
  auto url = parsedAddress(request.address, options_.httpsOnly);
  if (!url) throw HttpError(HttpError::InvalidAddress{});
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) throw HttpError(HttpError::Transport{"no transfer handle"});
  CURL* h = easy.get();

  std::unique_ptr<curl_slist, HeaderListDeleter> headers;
  for (const auto& [name, value] : request.headers) {
    std::string line = name + ": " + value;
    curl_slist* extended = curl_slist_append(headers.get(), line.c_str());
    if (!extended) throw HttpError(HttpError::Transport{"no header list"});
    (void)headers.release();
    // Appending to a non-empty list returns the same head, so a reset without the release would
    // free the list it is about to keep. On a failed append the old list is untouched and still
    // owned.
    headers.reset(extended);
  }
  // With a body curl would add a form Content-Type of its own: a request
  // that names none sends none.
  bool namesType = std::any_of(request.headers.begin(), request.headers.end(),
                               [](const auto& h) { return caseFolded(h.first) == "content-type"; });
  if (request.body && !namesType) {
    // A name with nothing after the colon tells libcurl to leave out its own field of that name.
    curl_slist* extended = curl_slist_append(headers.get(), "Content-Type:");
    if (!extended) throw HttpError(HttpError::Transport{"no header list"});
    (void)headers.release();
    headers.reset(extended);
  }

  HttpResponse response;
  Reading reading{&response.body, options_.maxBodyBytes};
  const char* protocols = options_.httpsOnly ? "https" : "http,https";
  long timeout = static_cast<long>(options_.timeout.count());
  long stall = static_cast<long>(options_.stallTimeout.count());
  check(curl_easy_setopt(h, CURLOPT_CURLU, url.get()));
  if (connections_->share()) check(curl_easy_setopt(h, CURLOPT_SHARE, connections_->share()));
  check(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols));
  if (request.method == "GET") {
    check(curl_easy_setopt(h, CURLOPT_HTTPGET, 1L));
  } else if (request.method == "HEAD") {
    // NOBODY makes libcurl stop after the headers; changing only the method word would leave it
    // waiting for a body.
    check(curl_easy_setopt(h, CURLOPT_NOBODY, 1L));
  } else {
    check(curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str()));
  }
  if (request.body) {
    // The explicit size lets the body hold zero bytes. POSTFIELDS does not copy, so request has to
    // live through the transfer.
    check(curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                           static_cast<curl_off_t>(request.body->size())));
    check(curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body->data()));
  }
  if (headers) check(curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()));
  check(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L));
  check(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
  check(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeout));
  check(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                         stall > 0 ? std::min(stall, timeout) : timeout));
  if (stall > 0) {
    // Less than one byte a second for the stall time ends the transfer.
    check(curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L));
    // The option takes whole seconds: 2500 ms becomes 2, and 400 ms is raised to 1, since 0 would
    // switch the check off.
    check(curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, stall / 1000)));
  }
  check(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
  check(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
  check(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendCapped));
  check(curl_easy_setopt(h, CURLOPT_WRITEDATA, &reading));
  check(curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, keepHeader));
  check(curl_easy_setopt(h, CURLOPT_HEADERDATA, &response.headers));
  // No cookie file is named, so the cookie engine stays off.

  CURLcode result = curl_easy_perform(h);
  // The scheme was checked above, so an unsupported protocol here is a reply
  // without an HTTP status line (HTTP/0.9 is not accepted).
  if (result == CURLE_WEIRD_SERVER_REPLY || result == CURLE_UNSUPPORTED_PROTOCOL)
    throw HttpError(HttpError::MalformedReply{});
  // A write error with the mark set is appendCapped's own stop at the cap, so it counts as success
  // with a cut body.
  if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && reading.tooLarge)) {
    long sent = 0;
    curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &sent);
    throw HttpError(HttpError::Transport{curl_easy_strerror(result), sent > 0});
  }
  check(curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status));
  response.bodyTooLarge = reading.tooLarge;
  return response;
}

}  // namespace coffer
