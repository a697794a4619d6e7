// How the sign-in link catcher reads the one chunk a browser sends it and
// what it answers: plain functions over bytes, with no socket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace coffer::bank_link {

// The most read from one connection, the most of it decoded for the request
// line and the longest target looked at.
inline constexpr std::size_t kReadLimit = 16384;
inline constexpr std::size_t kDecodedLimit = 4096;
inline constexpr std::size_t kTargetLimit = 4096;

// The first non-empty line of the chunk's first 4,096 bytes (lines end at
// CR LF; a chunk without one is a line as a whole); empty when those bytes
// are not UTF-8 or hold no such line.
std::string requestLine(std::string_view chunk);

// The second space-separated piece of a line that opens with "GET ";
// empty otherwise.
std::string requestTarget(std::string_view line);

// Whether the chunk's headers hold exactly one Host, and it names this
// catcher: "localhost:<port>" (any letter case) or "127.0.0.1:<port>". A
// page elsewhere cannot make the browser send either (the browser sets the
// header from the address it asked), so another site's request or a
// rebound name is refused.
bool namesCatcherHost(std::string_view chunk, std::uint16_t port);

// The target of the chunk when it is worth catching: a GET for this
// catcher's host whose target starts with "/", is at most 4,096 characters
// and holds a sign-in code.
std::optional<std::string> caughtTarget(std::string_view chunk, std::uint16_t port);

// The whole answer, head and page: 200 when signed in, 404 otherwise, in
// the interface language.
std::string reply(bool signedIn);

// "&", "<" and ">" replaced by their entities, in that order.
std::string escapedForHtml(std::string_view text);

}  // namespace coffer::bank_link
