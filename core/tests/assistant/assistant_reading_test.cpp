/*
 * Checks how an AssistantReading is written to JSON and read back from text that may wrap the
 * object in prose. Two readers share the same rules but differ on failure: decodeReadingJSON
 * throws a DecodingError that names the problem, while readReadingJSON gives an empty reading. The
 * refused texts go through both, so the two cannot drift apart on them.
 */
#include "core/assistant/assistant_reading.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/support/json_support.h"
#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace assistant_reading_test {
namespace {

using testing::thrownFailure;

// Sets the function and all 28 arguments, so a field dropped by the writer, the decoder or
// equality shows up in the round trip. A new argument has to be set here as well, or the count of
// written keys falls behind argumentKeys().
AssistantReading fullReading() {
  AssistantReading r;
  r.function = "compare";
  r.figure = "median";
  r.offTopic = false;
  r.subject = "spending";
  r.period = AssistantReading::Period{"between", "2024-03", 2024, 7, 3, "2024-03-01", "2024-03-31"};
  r.groupBy = "month";
  r.measure = "median";
  r.compareWithPrevious = true;
  r.categories = {{"Café", "Ocio"}};
  r.excludeCategories = {{"Rent"}};
  r.payees = {{"Mercadona"}};
  // Set but empty, which is not the same as absent: the key is still written and counts towards
  // the 28.
  r.excludePayees = std::vector<std::string>{};
  r.accounts = {{"Cuenta"}};
  r.tags = {{"viaje"}};
  r.products = {{"leche"}};
  r.minimumAmount = "10";
  // Amounts are held as text, so a decimal comma has to come back exactly as it was given.
  r.maximumAmount = "12,50";
  r.top = 5;
  r.order = "desc";
  r.continues = true;
  r.against = "lastYear";
  r.againstPeriod = AssistantReading::Period{"year", std::nullopt, 2023};
  r.text = "netflix";
  r.amount = "9.99";
  r.currency = "EUR";
  r.excludeAccounts = {{"Ahorro"}};
  r.excludeTags = {{"trabajo"}};
  r.unit = "litre";
  r.alsoKnownAs = {{"cafe"}};
  return r;
}

TEST(AssistantReading, EmptyAndSmallReadingsWrite) {
  // Unset fields are left out instead of written as null, but the arguments object is there even
  // when empty. The function is written beside it, not inside.
  EXPECT_EQ(writeReadingJSON(AssistantReading{}), R"({"arguments":{}})");
  AssistantReading r;
  r.function = "total";
  r.figure = "count";
  r.period = AssistantReading::Period{"thisMonth"};
  EXPECT_EQ(writeReadingJSON(r),
            R"({"arguments":{"figure":"count","period":{"kind":"thisMonth"}},"function":"total"})");
}

TEST(AssistantReading, RoundTripKeepsEveryField) {
  const AssistantReading full = fullReading();
  const std::string written = writeReadingJSON(full);
  EXPECT_EQ(decodeReadingJSON(written), full);
  EXPECT_EQ(std::hash<AssistantReading>{}(decodeReadingJSON(written)),
            std::hash<AssistantReading>{}(full));
  EXPECT_EQ(nlohmann::json::parse(written)["arguments"].size(), 28u);
  EXPECT_EQ(AssistantReading::argumentKeys().size(), 28u);
  // Splitting a reading into function and arguments and then building it again must lose nothing.
  EXPECT_EQ(AssistantReading::make(full.function, full.arguments()), full);
  // Empty list and set-but-empty differ from absent.
  AssistantReading withoutPayees = full;
  withoutPayees.excludePayees.reset();
  EXPECT_NE(withoutPayees, full);
}

TEST(AssistantReading, ReadsTheObjectInsideProse) {
  const auto reading =
      readReadingJSON(R"(Here it is: {"function":"budget","arguments":{"top":3}} hope it helps)");
  EXPECT_EQ(reading.function, "budget");
  EXPECT_EQ(reading.top, 3);

  // Argument keys may also sit at the top level, next to the function, with no arguments object
  // around them.
  AssistantReading flat;
  flat.function = "total";
  flat.period = AssistantReading::Period{"lastDays", std::nullopt, std::nullopt, 30};
  EXPECT_EQ(readReadingJSON(R"({"function":"total","period":{"kind":"lastDays","days":30}})"),
            flat);

  // Only a function: the other keys are unknown and ignored.
  AssistantReading onlyFunction;
  onlyFunction.function = "help";
  EXPECT_EQ(readReadingJSON(R"({"function":"help","colour":"red"})"), onlyFunction);

  // When a key appears at both levels the one inside arguments wins. The outer one is used only if
  // the inner object lacks that key.
  EXPECT_EQ(readReadingJSON(R"({"figure":"outer","arguments":{"figure":"inner"}})").figure,
            "inner");
  EXPECT_EQ(readReadingJSON(R"({"figure":"outer","arguments":{"top":1}})").figure, "outer");
  // A null value counts as an absent key, not as a wrong type.
  EXPECT_EQ(readReadingJSON(R"({"arguments":{"period":{"kind":"year","year":null}}})").period,
            AssistantReading::Period{"year"});
}

TEST(AssistantReading, RefusedTextsGiveTheEmptyReading) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The texts that hold no JSON object are malformed; the others are
  // objects with a value that does not fit.
  const std::vector<Case> malformed = {
      {"no braces at all", "no JSON object in the text"},
      {"} backwards {", "no JSON object in the text"},
      {R"({"function":"total"} and {"function":"budget"})", "malformed JSON"},
      {"{not json}", "malformed JSON"},
  };
  // Two objects in one text are refused instead of the first being taken, and a closing brace
  // ahead of the opening one counts as no object.
  for (const auto& c : malformed) {
    EXPECT_EQ(readReadingJSON(c.text), AssistantReading{}) << c.text;
    EXPECT_EQ(thrownFailure<DecodingError>([&] { (void)decodeReadingJSON(c.text); }),
              DecodingError(DecodingError::Malformed{c.error}))
        << c.text;
  }
  // One unfitting value discards the whole reading, including a valid function, and neither "3"
  // nor 1.5 is converted to an integer. The message lists the path from the outside in:
  // "arguments", then "top", while a top-level key is named alone.
  const std::vector<Case> cases = {
      {R"({"colour":"red","arguments":{"size":1}})", "no function and no argument key"},
      {R"({"function":"total","arguments":{"top":"3"}})",
       R"(key "arguments": key "top": expected an integer)"},
      {R"({"function":"total","arguments":{"categories":"Food"}})",
       R"(key "arguments": key "categories": expected an array of strings)"},
      {R"({"function":"total","arguments":{"period":{"year":2024}}})",
       R"(key "arguments": key "period": missing key "kind")"},
      {R"({"function":"total","arguments":"all"})", R"(key "arguments": expected a JSON object)"},
      {R"({"function":"total","top":1.5})", R"(key "top": expected an integer)"},
      {R"({"function":7,"top":1})", R"(key "function": expected a string)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readReadingJSON(c.text), AssistantReading{}) << c.text;
    EXPECT_EQ(thrownFailure<DecodingError>([&] { (void)decodeReadingJSON(c.text); }),
              DecodingError(c.error))
        << c.text;
  }
}

TEST(AssistantReading, EqualityIsOrderSensitiveAndWritingChecksText) {
  AssistantReading a;
  a.categories = {{"Food", "Fuel"}};
  AssistantReading b;
  b.categories = {{"Fuel", "Food"}};
  EXPECT_NE(a, b);
  AssistantReading bad;
  // The byte 0xFF cannot occur in UTF-8, so writing has to throw instead of producing invalid
  // JSON.
  bad.text = "\xFF";
  EXPECT_THROW((void)writeReadingJSON(bad), EncodingError);
}

}  // namespace
}  // namespace assistant_reading_test
}  // namespace coffer
