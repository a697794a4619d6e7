/*
 * Turns the raw bytes of one browser request into a sign-in target or nothing, and builds the HTTP
 * answer as one string. caughtTarget runs the chain: requestLine cuts out the first line,
 * requestTarget takes its second word, then the length, the sign-in code and the Host header are
 * checked in turn. The functions keep no state between calls and look at the caller's chunk
 * through views, copying what they return. reply stands apart from the chain and is told the
 * outcome as a flag.
 */
#include "app/banks/bank_link_request.h"

#include <vector>

#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"
#include "services/banks/bank_sign_up.h"

namespace coffer::bank_link {

namespace {

// The pieces of `text` between `separator`s, without the empty ones.
std::vector<std::string_view> piecesOf(std::string_view text, std::string_view separator) {
  // The views point into `text`, so they must not outlive it. `separator` must not be empty, or
  // `from` would never move on. "GET  /x" split at " " gives "GET" and "/x": the empty piece
  // between the two spaces is dropped.
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t end = text.find(separator, from);
    if (end == std::string_view::npos) end = text.size();
    if (end > from) pieces.push_back(text.substr(from, end - from));
    from = end + separator.size();
  }
  return pieces;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds A to Z alone, whatever the locale; other bytes must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view withoutBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string requestLine(std::string_view chunk) {
  const std::string_view head = chunk.substr(0, kDecodedLimit);
  // Checks the cut head only, so bytes past the limit have no say.
  if (!text::isValidUtf8(head)) return {};
  // Moves on only past two characters that are there, so `from` never exceeds the size and substr
  // cannot throw.
  std::size_t from = 0;
  while (head.substr(from, 2) == "\r\n") from += 2;
  const std::size_t end = head.find("\r\n", from);
  // For "\r\nGET /x HTTP/1.1\r\n" `from` is 2 and `end` is 17, which gives the 15 characters
  // between. With no CR LF, npos as the count takes the rest.
  return std::string(head.substr(from, end == std::string_view::npos ? end : end - from));
}

std::string requestTarget(std::string_view line) {
  // The method opens the line: " GET /x" is no GET.
  if (!line.starts_with("GET ")) return {};
  const std::vector<std::string_view> pieces = piecesOf(line, " ");
  if (pieces.size() < 2) return {};
  // The HTTP version is not looked at, so "GET /x" alone yields "/x" too.
  return std::string(pieces[1]);
}

bool namesCatcherHost(std::string_view chunk, std::uint16_t port) {
  std::size_t from = 0;
  while (chunk.substr(from, 2) == "\r\n") from += 2;
  std::size_t end = chunk.find("\r\n", from);
  // With no end to the request line there are no headers to search.
  if (end == std::string_view::npos) return false;
  const std::string suffix = ":" + std::to_string(port);
  int hosts = 0;
  bool named = false;
  // A last line without CR LF gets `end` set to the size, so the step by 2 ends the loop.
  for (from = end + 2; from < chunk.size(); from = end + 2) {
    end = chunk.find("\r\n", from);
    if (end == std::string_view::npos) end = chunk.size();
    const std::string_view line = chunk.substr(from, end - from);
    // The empty line closes the headers; a "Host:" in a body after it does not count.
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || !equalIgnoringAsciiCase(line.substr(0, colon), "host"))
      continue;
    ++hosts;
    const std::string_view value = withoutBlanks(line.substr(colon + 1));
    // The port must be written out: for port 8080 "LOCALHOST:8080" passes and "localhost" does
    // not.
    named = equalIgnoringAsciiCase(value, "localhost" + suffix) || value == "127.0.0.1" + suffix;
  }
  // `named` tells of the last Host seen, which is enough because a second one fails the count.
  return hosts == 1 && named;
}

std::optional<std::string> caughtTarget(std::string_view chunk, std::uint16_t port) {
  std::string target = requestTarget(requestLine(chunk));
  // The empty test comes first because front() needs a character.
  if (target.empty() || target.front() != '/' || target.size() > kTargetLimit) return std::nullopt;
  if (!BankSignInLink::code(target)) return std::nullopt;
  if (!namesCatcherHost(chunk, port)) return std::nullopt;
  return target;
}

std::string escapedForHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  // Going through the text once keeps the "&" of a new entity from being escaped again. Quotes
  // stay as they are, so the result suits element text, not attribute values.
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string reply(bool signedIn) {
  const std::string heading =
      localizedInAppLanguage(signedIn ? "You are signed in" : "Nothing to do here");
  const std::string paragraph = localizedInAppLanguage(
      signedIn ? "Tallyfern has your Enable Banking sign-in. You can close this page and go back "
                 "to the app."
               : "This page only receives Enable Banking’s sign-in link.");
  const std::string body =
      "<!doctype html><meta charset=\"utf-8\"><title>Tallyfern</title><body "
      "style=\"font-family:system-ui,sans-serif;max-width:32rem;margin:4rem auto;padding:0 "
      "1rem\"><h1>" +
      escapedForHtml(heading) + "</h1><p>" + escapedForHtml(paragraph) + "</p></body>";
  // Content-Length must count bytes, and size() does: an "é" in a translated text counts as two.
  return std::string("HTTP/1.1 ") + (signedIn ? "200 OK" : "404 Not Found") +
         "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) +
         "\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\nConnection: "
         "close\r\n\r\n" +
         body;
}

}  // namespace coffer::bank_link
