/*
 * Runs FrankfurterRateProvider with a real CurlHttpClient against a loopback HTTP server and
 * checks both the sheet it builds and the error it throws. A fetch asks for the main rates first
 * and then, only if those are usable, for the Cuban peso on its own. Trouble with the first answer
 * ends the fetch with a RateProviderError, while trouble with the second only leaves the peso out.
 * The server records the targets asked for, which lets the tests prove which requests were made
 * and in what order.
 */
#include "services/rates/exchange_rate_provider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/tests/support/failure_test_support.h"
#include "services/tests/support/loopback_http_server.h"

namespace coffer {
namespace exchange_rate_provider_test {
namespace {

using testing::LoopbackHttpServer;
using Answer = LoopbackHttpServer::Answer;
using std::chrono::milliseconds;

// The handlers tell the two requests apart by comparing the whole target, so these strings must
// match the path and the query order the provider sends.
const std::string kMain = "/v2/rates.csv?base=EUR";
const std::string kCuban = "/v2/rates.csv?base=EUR&providers=BCC";
const CurrencyCode CUP("CUP");

// Builds a provider on the loopback address. The default time-out is generous so that only the
// test which shortens it should run into it.
FrankfurterRateProvider provider(const LoopbackHttpServer& server,
                                 milliseconds timeout = milliseconds(5000)) {
  HttpClientOptions options;
  options.timeout = timeout;
  options.httpsOnly = false;  // the loopback server speaks plain http
  return FrankfurterRateProvider(std::make_shared<CurlHttpClient>(options), server.baseAddress());
}

// Fetches once and returns the RateProviderError thrown, for comparison with the constants below.
std::optional<RateProviderError> failure(FrankfurterRateProvider p) {
  return coffer::testing::thrownFailure<RateProviderError>([&] { (void)p.latestSheet(); });
}

const RateProviderError malformed(RateProviderError::MalformedResponse{});
const RateProviderError tooLarge(RateProviderError::ResponseTooLarge{});
const RateProviderError unreachable(RateProviderError::Unreachable{});

TEST(FrankfurterRateProvider, TheCubanPesoComesOnlyFromTheSecondAnswer) {
  LoopbackHttpServer server([](const std::string& target) {
    if (target == kMain)
      return Answer{200,
                    "date,base,quote,rate\n2024-05-03,EUR,USD,1.0765\n2024-05-03,EUR,CUP,9.9\n"};
    // This answer has no header line and ends its lines in CRLF, and both must be accepted. Its
    // USD figure of 2 must not replace the 1.0765 of the main answer, just as the main answer's
    // 9.9 for CUP must not be used.
    return Answer{200, "2024-05-01,EUR,CUP,25.84\r\n2024-05-01,EUR,USD,2\r\n"};
  });
  ReferenceRateSheet sheet = provider(server).latestSheet();
  EXPECT_EQ(server.targets(), (std::vector<std::string>{kMain, kCuban}));
  EXPECT_EQ(sheet.date, (CalendarDate{2024, 5, 3}));
  ASSERT_EQ(sheet.quotes.size(), 2u);
  // A quote is a whole number and a count of decimals: 1.0765 is 10765 with 4, and 25.84 is 2584
  // with 2. Each quote keeps the date of its own line, so the peso is dated two days before the
  // sheet.
  EXPECT_EQ(sheet.quotes.at(CurrencyCode::usd()),
            (ReferenceRateSheet::Quote{10765, 4, CalendarDate{2024, 5, 3}}));
  EXPECT_EQ(sheet.quotes.at(CUP), (ReferenceRateSheet::Quote{2584, 2, CalendarDate{2024, 5, 1}}));
}

TEST(FrankfurterRateProvider, AFailedSecondRequestLeavesTheCubanPesoOut) {
  // A server error, a page that is not CSV, and a rate from another base. In each case the peso is
  // missing altogether; the 9.9 of the main answer is no fallback.
  for (Answer second : {Answer{500, "oops"}, Answer{200, "<html></html>"},
                        Answer{200, "2024-05-01,USD,CUP,25.84\n"}}) {
    LoopbackHttpServer server([&](const std::string& target) {
      return target == kMain ? Answer{200, "2024-05-03,EUR,USD,1.0765\n2024-05-03,EUR,CUP,9.9\n"}
                             : second;
    });
    ReferenceRateSheet sheet = provider(server).latestSheet();
    EXPECT_EQ(sheet.quotes.size(), 1u) << second.body;
    EXPECT_TRUE(sheet.quotes.contains(CurrencyCode::usd()));
  }
}

TEST(FrankfurterRateProvider, UnusableMainAnswers) {
  struct Case {
    Answer main;
    RateProviderError error;
  };
  // The status is judged before the content: good CSV under a 404 is malformed, and so is an
  // oversized body under a 404, while the same body under a 200 is too large. One byte above the
  // cap is enough for that.
  const std::vector<Case> cases = {
      {{404, "2024-05-03,EUR,USD,1.0765\n"}, malformed},
      {{500, ""}, malformed},
      {{200, "2024-05-03,USD,EUR,0.93\n"}, malformed},  // another base
      {{200, "<!doctype html><p>rates</p>"}, malformed},
      {{200, ""}, malformed},
      {{200, "2024-05-03,EUR,USD,1.0765\n\xff\xfe"}, malformed},  // not UTF-8
      {{200, std::string(ReferenceRateSheet::maximumBytes + 1, '\n')}, tooLarge},
      {{404, std::string(ReferenceRateSheet::maximumBytes + 1, '\n')}, malformed},
      // Something answered, but not in HTTP: malformed, never unreachable.
      {{200, "", milliseconds(0), "SSH-2.0-OpenSSH_9.2\r\n"}, malformed},
      {{200, "", milliseconds(0), "date,base,quote,rate\n2024-05-03,EUR,USD,1.0765\n"}, malformed},
      {{200, "", milliseconds(0), "HTTP/1.1 abc\r\n\r\n"}, malformed},
  };
  for (const Case& c : cases) {
    LoopbackHttpServer server([&](const std::string&) { return c.main; });
    EXPECT_EQ(failure(provider(server)), c.error) << c.main.status << " " << c.main.body.size();
    EXPECT_EQ(server.targets(), std::vector<std::string>{kMain});  // no second request
  }
}

TEST(FrankfurterRateProvider, ABodyOfExactlyTheCapIsRead) {
  std::string line = "2024-05-03,EUR,USD,1.0765\n";
  // Pads one good line with newlines to exactly maximumBytes. The cap is therefore inclusive, and
  // the blank lines are skipped rather than taken for bad rows.
  std::string body = line + std::string(ReferenceRateSheet::maximumBytes - line.size(), '\n');
  LoopbackHttpServer server([&](const std::string& target) {
    return target == kMain ? Answer{200, body} : Answer{404, ""};
  });
  EXPECT_EQ(provider(server).latestSheet().quotes.size(), 1u);
}

TEST(FrankfurterRateProvider, NoAnswerIsUnreachable) {
  // A slow answer past the time-out.
  LoopbackHttpServer slow([](const std::string&) {
    return Answer{200, "2024-05-03,EUR,USD,1\n", milliseconds(3000)};
  });
  EXPECT_EQ(failure(provider(slow, milliseconds(200))), unreachable);
  // The request did arrive, and the time-out led neither to a retry nor to the second request.
  EXPECT_EQ(slow.targets().size(), 1u);

  // Nobody listening any more.
  std::string address;
  {
    // The server lives only for this block. Its address is copied out so that it can be asked
    // after the server has gone.
    LoopbackHttpServer gone([](const std::string&) { return Answer{}; });
    address = gone.baseAddress();
  }
  HttpClientOptions plain;
  plain.httpsOnly = false;
  auto session = std::make_shared<CurlHttpClient>(plain);
  EXPECT_EQ(failure(FrankfurterRateProvider(session, address)), unreachable);
  // No address to ask; plain http where only https is allowed.
  EXPECT_EQ(failure(FrankfurterRateProvider(session, "not an address")), unreachable);
  LoopbackHttpServer server([](const std::string&) {
    return Answer{200, "2024-05-03,EUR,USD,1\n"};
  });
  // The default session takes https only, so the plain http address is refused before anything is
  // sent. The empty target list below proves that, since an error after sending would also read as
  // unreachable.
  EXPECT_EQ(failure(FrankfurterRateProvider(FrankfurterRateProvider::defaultSession(),
                                            server.baseAddress())),
            unreachable);
  EXPECT_TRUE(server.targets().empty());
}

}  // namespace
}  // namespace exchange_rate_provider_test
}  // namespace coffer
