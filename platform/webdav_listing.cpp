/*
 * Turns a WebDAV PROPFIND answer into the names of a folder's direct children, scanning the XML as
 * text instead of building a tree. childNames takes hrefs wherever they stand; writtenChildNames
 * and emptyChildNames go through childNamesByLength, which walks the tags, ties a content length
 * to its response element and hands that one block to childNames. A child without a readable
 * length is in neither of those two lists, which is how listLogHead notices a server that reports
 * no lengths.
 */
#include <cctype>
#include <regex>
#include <set>

#include "platform/webdav_backend.h"
#include "platform/webdav_support.h"

namespace coffer {

// Drops only the weakness prefix and keeps the quotes: W/"5f" becomes "5f", and a tag without the
// prefix comes back unchanged.
std::string WebDavBackend::strongTag(std::string_view entityTag) {
  if (entityTag.substr(0, 2) == "W/") entityTag.remove_prefix(2);
  return std::string(entityTag);
}

std::vector<std::string> WebDavBackend::childNames(std::string_view multistatus,
                                                   std::string_view folderPath) {
  // Servers choose their own namespace prefix, so <D:href> and <href> both match; a target over
  // 2048 characters does not, and its child is left out.
  static const std::regex href("<(?:[A-Za-z][A-Za-z0-9_.-]*:)?href>([^<]{0,2048})</",
                               std::regex::icase);
  std::vector<std::string> names;
  std::set<std::string> seen;
  const std::string text(multistatus);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), href);
       it != std::sregex_iterator() && names.size() < 100000; ++it) {
    std::string target = (*it)[1].str();
    // An href may be a full URL or a bare path; only the path can be compared with folderPath.
    if (const auto scheme = target.find("://"); scheme != std::string::npos) {
      const auto slash = target.find('/', scheme + 3);
      target = slash == std::string::npos ? "/" : target.substr(slash);
    }
    // Both sides are decoded because a server may percent-code a path differently from the
    // request.
    auto decoded = webdav::percentDecoded(target);
    const auto folder = webdav::percentDecoded(folderPath);
    if (!decoded || !folder || decoded->compare(0, folder->size(), *folder) != 0) continue;
    // With folder "/dav/log/", "/dav/log/7.json" leaves "7.json". The folder's own entry leaves
    // nothing and "/dav/log/a/b" leaves "a/b"; both are skipped below. folderPath must end in '/',
    // or its children would keep a leading slash and be skipped too.
    std::string rest = decoded->substr(folder->size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty() || rest.find('/') != std::string::npos) continue;
    if (seen.insert(rest).second) names.push_back(std::move(rest));
  }
  return names;
}

namespace {

// An XML tag at `at` (which holds '<'): its local name in lower case,
// whether it closes, and where it ends; none for anything else.
struct ListingTag {
  std::string local;
  bool closing = false;
  bool empty = false;
  std::size_t end = 0;
};

std::optional<ListingTag> tagAt(std::string_view text, std::size_t at) {
  ListingTag tag;
  std::size_t i = at + 1;
  if (i < text.size() && text[i] == '/') {
    tag.closing = true;
    ++i;
  }
  const std::size_t start = i;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) != 0 ||
                             text[i] == ':' || text[i] == '_' || text[i] == '.' || text[i] == '-'))
    ++i;
  // Comments, declarations and processing instructions ("<!", "<?") end here, as no name character
  // follows.
  if (i == start) return std::nullopt;
  std::string_view name = text.substr(start, i - start);
  if (const auto colon = name.rfind(':'); colon != std::string_view::npos)
    name.remove_prefix(colon + 1);
  for (const char c : name)
    tag.local += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t close = text.find('>', i);
  if (close == std::string_view::npos) return std::nullopt;
  tag.empty = close > 0 && text[close - 1] == '/';
  tag.end = close + 1;
  return tag;
}

}  // namespace

std::vector<std::string> WebDavBackend::writtenChildNames(std::string_view multistatus,
                                                          std::string_view folderPath) {
  return childNamesByLength(multistatus, folderPath, true);
}

std::vector<std::string> WebDavBackend::emptyChildNames(std::string_view multistatus,
                                                        std::string_view folderPath) {
  return childNamesByLength(multistatus, folderPath, false);
}

std::vector<std::string> WebDavBackend::childNamesByLength(std::string_view multistatus,
                                                           std::string_view folderPath,
                                                           bool written) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  std::size_t blockStart = std::string_view::npos;
  std::optional<std::size_t> length;
  std::size_t lengthAt = std::string_view::npos;
  for (std::size_t at = multistatus.find('<');
       at != std::string_view::npos && names.size() < 100000; at = multistatus.find('<', at + 1)) {
    const auto tag = tagAt(multistatus, at);
    if (!tag) continue;
    if (tag->local == "response" && !tag->closing) {
      blockStart = at;
      // A length must not carry over from the response before.
      length.reset();
    } else if (tag->local == "getcontentlength" && !tag->closing && !tag->empty) {
      lengthAt = tag->end;
    } else if (tag->local == "getcontentlength" && tag->closing && lengthAt <= at) {
      // While no length element is open, lengthAt is npos, above every position, so a stray
      // closing tag never gets here.
      const auto digits = webdav::decimalNumber(multistatus.substr(lengthAt, at - lengthAt));
      if (digits) length = static_cast<std::size_t>(*digits);
      lengthAt = std::string_view::npos;
    } else if (tag->local == "response" && tag->closing && blockStart != std::string_view::npos) {
      // A zero length counts as empty; a missing one puts the child in neither list.
      if (length && (*length > 0) == written) {
        for (auto& name :
             childNames(multistatus.substr(blockStart, tag->end - blockStart), folderPath))
          if (seen.insert(name).second) names.push_back(std::move(name));
      }
      blockStart = std::string_view::npos;
    }
  }
  return names;
}

}  // namespace coffer
