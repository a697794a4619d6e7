/*
 * Reads a typed server address into one strict form, builds the sign-in field, probes whether a
 * WebDAV server keeps the promises sync relies on, and fetches or creates the shared sync key
 * there. Every request goes through one helper, which turns failures common to all steps into
 * SyncServerError and hands back the remaining statuses for the caller to judge. Paths are
 * appended to the address as they stand, so it must already end in a slash, as readAddress leaves
 * it. The probe and the key exchange both depend on conditional writes, where 412 is the expected
 * refusal.
 */
#include "platform/sync_server.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/support/base64.h"
#include "core/support/uuid.h"
#include "platform/sync_key_envelope.h"
#include "platform/webdav_backend.h"

namespace coffer {

namespace {

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// One part of a parsed address; none when it has none.
std::optional<std::string> urlPart(CURLU* url, CURLUPart part) {
  // curl allocates the text, so it is copied into a string and then released with curl_free.
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return std::nullopt;
  std::string out(text);
  curl_free(text);
  return out;
}

// Changes only ASCII letters, so the result does not depend on the locale.
std::string lowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The path of a folder address: what follows its host and port.
std::string pathOf(std::string_view address) {
  // The search starts past the separator so that its own slashes are not taken for the path. For
  // https the separator sits at 5, so the search begins at 8, the first character of the host.
  const auto scheme = address.find("://");
  const auto slash = address.find('/', scheme == std::string_view::npos ? 0 : scheme + 3);
  return slash == std::string_view::npos ? "/" : std::string(address.substr(slash));
}

// What is left of an answer once ask has thrown the shared failures. The two optional fields are
// empty when the server did not send them, and callers must test them before use.
struct Reply {
  long status = 0;
  std::string body;
  std::optional<std::string> entityTag;
  std::optional<std::string> lockToken;
};

// A request under the address; the failures every step treats alike are
// thrown: no answer, a refused sign-in, a full server, a failing server.
Reply ask(HttpClient& http, const SyncServerAccess& access, const std::string& method,
          const std::string& path, std::vector<std::pair<std::string, std::string>> headers = {},
          std::optional<std::string> body = std::nullopt) {
  HttpRequest request;
  request.method = method;
  // An empty path addresses the folder itself.
  request.address = access.address + path;
  if (access.authorization) headers.emplace_back("Authorization", *access.authorization);
  // JSON is only the default: the XML requests name their own type, and a request without a body
  // gets none.
  if (body && headers.end() == std::find_if(headers.begin(), headers.end(), [](const auto& h) {
                return h.first == "Content-Type";
              }))
    headers.emplace_back("Content-Type", "application/json");
  request.headers = std::move(headers);
  request.body = std::move(body);
  HttpResponse response;
  try {
    response = http.send(request);
  } catch (const HttpError& error) {
    // Something answered but not in usable HTTP, which is told apart from no answer at all.
    if (error.is<HttpError::MalformedReply>()) throw SyncServerError(SyncServerError::NotWebDav{});
    throw SyncServerError(SyncServerError::Unreachable{});
  }
  const long status = response.status;
  if (status == 401 || status == 403) throw SyncServerError(SyncServerError::SignInRefused{});
  if (status == 507) throw SyncServerError(SyncServerError::NoSpace{});
  // 501: the method is not known there, as on a server without WebDAV.
  if (status == 501) throw SyncServerError(SyncServerError::NotWebDav{});
  // Comes after 507 and 501, which have errors of their own and would otherwise be swallowed by
  // this range.
  if (status >= 500) throw SyncServerError(SyncServerError::ServerFailed{});
  if (response.bodyTooLarge) throw SyncServerError(SyncServerError::ServerFailed{});
  // Statuses such as 404, 409 and 412 come back as ordinary replies, because their meaning depends
  // on the step that asked.
  return {status, std::move(response.body), response.header("etag"), response.header("lock-token")};
}

// Servers differ in how they report a stored file: 201 is usual for a new one, 204 or 200 for a
// replaced one.
bool written(long status) { return status == 200 || status == 201 || status == 204; }

[[noreturn]] void notWebDav() { throw SyncServerError(SyncServerError::NotWebDav{}); }
[[noreturn]] void ignoresConditions() {
  throw SyncServerError(SyncServerError::IgnoresConditions{});
}
[[noreturn]] void noEntityTags() { throw SyncServerError(SyncServerError::NoEntityTags{}); }

constexpr const char* kPropfind =
    R"(<?xml version="1.0"?><propfind xmlns="DAV:"><prop><resourcetype/></prop></propfind>)";

// Removes the check's folder whatever happens; a failure leaves it there.
class CheckFolder {
 public:
  CheckFolder(HttpClient& http, const SyncServerAccess& access, std::string path)
      : http_(http), access_(access), path_(std::move(path)) {}
  // A copy would send a second DELETE for the same folder.
  CheckFolder(const CheckFolder&) = delete;
  CheckFolder& operator=(const CheckFolder&) = delete;
  // A destructor may run while another error is unwinding, and an exception leaving it would end
  // the program, so a failed DELETE is swallowed. Deleting a WebDAV folder takes the files in it
  // along.
  ~CheckFolder() {
    try {
      ask(http_, access_, "DELETE", path_);
    } catch (...) {
    }
  }

 private:
  HttpClient& http_;
  const SyncServerAccess& access_;
  std::string path_;
};

}  // namespace

// Judges the text alone and looks no name up: apart from localhost, only a literal address can
// pass. An unbracketed IPv6 address is refused, since it is then read as IPv4.
bool SyncServer::isLoopbackHost(std::string_view host) {
  const std::string name = lowerCase(std::string(host));
  if (name == "localhost") return true;
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
    in6_addr address{};
    const std::string inner = name.substr(1, name.size() - 2);
    if (inet_pton(AF_INET6, inner.c_str(), &address) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&address)) return true;
    return IN6_IS_ADDR_V4MAPPED(&address) && address.s6_addr[12] == 127;
  }
  in_addr address{};
  if (inet_pton(AF_INET, name.c_str(), &address) != 1) return false;
  return (ntohl(address.s_addr) >> 24) == 127;
}

std::variant<std::string, SyncServerAddressProblem> SyncServer::readAddress(
    std::string_view typed) {
  using Problem = SyncServerAddressProblem;
  const std::string_view text = trimmed(typed);
  if (text.empty()) return Problem::missing;
  // The ends are trimmed already, so this refuses blanks and control characters inside the
  // address.
  for (const char c : text)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return Problem::notAnAddress;
  const std::string whole(text);
  // The host follows "//" at once: curl would read "https:///dav/" as the
  // host "dav".
  const auto separator = whole.find("://");
  if (separator == std::string::npos || whole.size() == separator + 3 ||
      whole[separator + 3] == '/')
    return Problem::notAnAddress;
  std::unique_ptr<CURLU, UrlFree> url(curl_url());
  // The flag lets curl parse schemes it does not support, so that a well-formed address with
  // another scheme reaches the scheme test and is reported as notHttps.
  if (!url ||
      curl_url_set(url.get(), CURLUPART_URL, whole.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return Problem::notAnAddress;
  const auto scheme = urlPart(url.get(), CURLUPART_SCHEME);
  const auto host = urlPart(url.get(), CURLUPART_HOST);
  if (!scheme || !host || host->empty()) return Problem::notAnAddress;
  const std::string lowScheme = lowerCase(*scheme);
  if (lowScheme != "https" && lowScheme != "http") return Problem::notHttps;
  if (urlPart(url.get(), CURLUPART_USER) || urlPart(url.get(), CURLUPART_PASSWORD) ||
      urlPart(url.get(), CURLUPART_OPTIONS))
    return Problem::credentialsInAddress;
  // A "?" or "#" with nothing after it is still there in the text.
  if (urlPart(url.get(), CURLUPART_QUERY) || urlPart(url.get(), CURLUPART_FRAGMENT) ||
      whole.find_first_of("?#") != std::string::npos)
    return Problem::extraParts;
  const std::string lowHost = lowerCase(*host);
  if (lowScheme == "http" && !isLoopbackHost(lowHost)) return Problem::notHttps;
  std::string address = lowScheme + "://" + lowHost;
  // curl gives a port only when one was typed, so a default port is not added.
  if (const auto port = urlPart(url.get(), CURLUPART_PORT)) address += ":" + *port;
  std::string path = urlPart(url.get(), CURLUPART_PATH).value_or("/");
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  // Request paths are joined on without a separator: "/dav" becomes "/dav/", and key.json then
  // lands inside that folder.
  if (path.back() != '/') path += '/';
  return address + path;
}

std::optional<std::string> SyncServer::basicAuthorization(std::string_view user,
                                                          std::string_view password) {
  if (user.empty()) return std::nullopt;
  // Basic splits at the first colon: user "a:b" with password "c" would be read as user "a" with
  // password "b:c". A colon in the password does no harm.
  if (user.find(':') != std::string_view::npos)
    throw std::invalid_argument("a user name with a colon");
  std::string pair;
  pair.reserve(user.size() + 1 + password.size());
  pair.append(user).append(":").append(password);
  std::vector<std::uint8_t> bytes(pair.begin(), pair.end());
  std::string field = "Basic " + base64::encode(bytes);
  std::fill(pair.begin(), pair.end(), '\0');
  std::fill(bytes.begin(), bytes.end(), 0);
  return field;
}

std::string SyncServer::hostOf(std::string_view address) {
  auto scheme = address.find("://");
  std::string_view rest = scheme == std::string_view::npos ? address : address.substr(scheme + 3);
  // A port stays in the result, as only the slash ends it; without a slash the whole rest is
  // returned.
  return std::string(rest.substr(0, rest.find('/')));
}

void SyncServer::check(HttpClient& http, const SyncServerAccess& access) {
  // 1. The folder itself.
  const Reply folder = ask(http, access, "PROPFIND", "",
                           {{"Depth", "0"}, {"Content-Type", "application/xml"}}, kPropfind);
  if (folder.status == 404) {
    const Reply made = ask(http, access, "MKCOL", "");
    // MKCOL makes one level only and answers 409 when the parent folder is missing.
    if (made.status == 404 || made.status == 409)
      throw SyncServerError(SyncServerError::FolderMissing{});
    if (made.status != 201) notWebDav();
  } else if (folder.status != 207) {
    notWebDav();
  }

  // A folder of the check's own, removed at the end.
  const std::string probe = "tallyfern-check-" + Uuid::random().uuidString() + "/";
  if (ask(http, access, "MKCOL", probe).status != 201) notWebDav();
  // Made only after MKCOL answered 201, so the folder deleted later is one this check created. It
  // needs a name: an unnamed temporary would send the DELETE at once.
  const CheckFolder removed(http, access, probe);

  // 2. A new file, and a second one of that name refused.
  const std::string file = probe + "one.json";
  const std::string first = R"({"check":1})";
  if (!written(ask(http, access, "PUT", file, {{"If-None-Match", "*"}}, first).status)) notWebDav();
  const long again = ask(http, access, "PUT", file, {{"If-None-Match", "*"}}, first).status;
  // Success is tested before 412 so that a server that overwrote the file is reported as ignoring
  // conditions, not as lacking WebDAV.
  if (written(again)) ignoresConditions();
  if (again != 412) notWebDav();

  // 3. Its tag: another one refused, its own taken.
  Reply read = ask(http, access, "GET", file);
  if (read.status != 200) notWebDav();
  if (!read.entityTag) noEntityTags();
  const long stale =
      ask(http, access, "PUT", file, {{"If-Match", "\"tallyfern-not-this-one\""}}, R"({"check":2})")
          .status;
  if (written(stale)) ignoresConditions();
  if (stale != 412) notWebDav();
  // Runs at most twice. A weak tag answered with 412 on attempt 0 leads to a pause and a fresh
  // read; on attempt 1 anything but a successful write ends the check.
  for (int attempt = 0;; ++attempt) {
    const long matched =
        ask(http, access, "PUT", file, {{"If-Match", WebDavBackend::strongTag(*read.entityTag)}},
            R"({"check":3})")
            .status;
    if (written(matched)) break;
    // A file changed within the last second may have only a weak tag,
    // which If-Match never meets: the second is waited out once.
    const bool weak = read.entityTag->rfind("W/", 0) == 0;
    if (matched != 412 || !weak || attempt > 0) notWebDav();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    read = ask(http, access, "GET", file);
    if (read.status != 200) notWebDav();
    if (!read.entityTag) noEntityTags();
  }

  // 4. The listing names it.
  const Reply listing = ask(http, access, "PROPFIND", probe,
                            {{"Depth", "1"}, {"Content-Type", "application/xml"}}, kPropfind);
  if (listing.status != 207) notWebDav();
  // The listing names its entries by path, so the folder's own full path is passed along to find
  // the names below it.
  const auto names = WebDavBackend::childNames(listing.body, pathOf(access.address) + probe);
  if (std::find(names.begin(), names.end(), "one.json") == names.end()) notWebDav();

  // 5. A name claimed with a lock and written under it.
  const std::string claimed = probe + "two.json";
  const Reply lock =
      ask(http, access, "LOCK", claimed,
          {{"If-None-Match", "*"}, {"Timeout", "Second-60"}, {"Content-Type", "application/xml"}},
          R"(<?xml version="1.0"?><D:lockinfo xmlns:D="DAV:"><D:lockscope><D:exclusive/>)"
          R"(</D:lockscope><D:locktype><D:write/></D:locktype></D:lockinfo>)");
  if ((lock.status != 200 && lock.status != 201) || !lock.lockToken) notWebDav();
  // The server sends its token already in angle brackets, so it goes unchanged into the
  // parentheses that the If field needs, and again into Lock-Token.
  const long underLock =
      ask(http, access, "PUT", claimed, {{"If", "(" + *lock.lockToken + ")"}}, R"({"check":4})")
          .status;
  try {
    ask(http, access, "UNLOCK", claimed, {{"Lock-Token", *lock.lockToken}});
  } catch (const SyncServerError&) {
    // The lock runs out by itself.
  }
  // Judged only after the unlock, because a lock still held could keep the folder from being
  // deleted.
  if (!written(underLock)) notWebDav();
}

SyncKey SyncServer::establishKey(HttpClient& http, const SyncServerAccess& access,
                                 std::string_view passphrase,
                                 const std::function<SyncKey()>& make) {
  // Shared by the first read and by the read after a lost race, so both treat a stored key alike.
  const auto opened = [&](const std::string& stored) {
    std::optional<SyncKey> key;
    try {
      key = SyncKeyEnvelope::open(stored, passphrase);
    } catch (const CloudRecordCodec::Failure&) {
      throw SyncServerError(SyncServerError::ServerFailed{});
    }
    if (!key) throw SyncServerError(SyncServerError::WrongPassphrase{});
    return std::move(*key);
  };
  const Reply stored = ask(http, access, "GET", SyncKeyEnvelope::kFileName);
  if (stored.status == 200) return opened(stored.body);
  if (stored.status != 404) notWebDav();
  // Reached only on a 404, so make() is not called where the server already keeps a key.
  SyncKey key = make();
  std::string sealed;
  try {
    sealed = SyncKeyEnvelope::seal(key, passphrase);
  } catch (const std::runtime_error&) {
    throw SyncServerError(SyncServerError::ServerFailed{});
  }
  // The condition decides between two computers that both saw a 404: the first write is taken and
  // the other gets 412, so neither replaces a key already in use.
  const long put =
      ask(http, access, "PUT", SyncKeyEnvelope::kFileName, {{"If-None-Match", "*"}}, sealed).status;
  if (written(put)) return key;
  if (put != 412) notWebDav();
  // Another computer stored its key first: that one is the key.
  const Reply theirs = ask(http, access, "GET", SyncKeyEnvelope::kFileName);
  if (theirs.status != 200) notWebDav();
  // The key made here is dropped. The other computer may have used a different passphrase, in
  // which case this throws WrongPassphrase.
  return opened(theirs.body);
}

}  // namespace coffer
