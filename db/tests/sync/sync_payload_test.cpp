// The JSON form of synced records, read as an attacker would write it.
#include "db/sync/sync_payload.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace coffer {
namespace sync_payload_test {
namespace {

// The shared sample holds one row with a value of each kind: text, integer, null and blob. Its
// members are set in no name order, so the encoding test can show that the sorting is done for
// them.
SyncPayload tagPayload() {
  SyncPayload payload;
  payload.schema = 38;
  payload.modifiedAt = "2024-03-05 14:07:09.250";
  payload.rows["tag"] = {{{"name", SyncValue::text("trip")},
                          {"id", SyncValue::text("T1")},
                          {"sortOrder", SyncValue::integer(-3)},
                          {"note", SyncValue::null()},
                          {"icon", SyncValue::blob({0xff, 0x00, 0x7f})}}};
  return payload;
}

TEST(SyncPayload, EncodesCompactWithSortedMembers) {
  // The expected text is compared byte for byte, so a change of member order or spacing fails
  // here. The bytes ff 00 7f become the base64 "/wB/", a null is an object with no member, and the
  // negative integer stays a JSON number.
  EXPECT_EQ(
      tagPayload().encoded(),
      R"({"modifiedAt":"2024-03-05 14:07:09.250","rows":{"tag":[{"icon":{"b":"/wB/"},)"
      R"("id":{"t":"T1"},"name":{"t":"trip"},"note":{},"sortOrder":{"i":-3}}]},"schema":38})");
  // Empty text, an empty blob and zero each keep their member, which tells them apart from a null.
  // An absent modifiedAt is left out, while schema is written even when it is 0.
  SyncPayload empties;
  empties.rows["t"] = {
      {{"a", SyncValue::text("")}, {"b", SyncValue::blob({})}, {"c", SyncValue::integer(0)}}};
  EXPECT_EQ(empties.encoded(),
            R"({"rows":{"t":[{"a":{"t":""},"b":{"b":""},"c":{"i":0}}]},"schema":0})");
  // A record kept for what refers to it says when, beside its own stamp.
  SyncPayload kept;
  kept.keptAt = "2024-03-06 08:00:00.000";
  EXPECT_EQ(kept.encoded(), R"({"keptAt":"2024-03-06 08:00:00.000","rows":{},"schema":0})");
  EXPECT_EQ(SyncPayload::decoded(kept.encoded()), kept);
}

TEST(SyncPayload, RoundTripsAndKeepsRowOrder) {
  SyncPayload payload = tagPayload();
  payload.rows["entry"] = {{{"id", SyncValue::text("E1")}}, {{"id", SyncValue::text("E2")}}};
  EXPECT_EQ(SyncPayload::decoded(payload.encoded()), payload);

  // Row order is part of a payload's identity: the same two entries in the other order compare
  // unequal. The set of three then holds two, which needs the hash and the equality to agree on
  // the repeated payload.
  SyncPayload swapped = payload;
  std::swap(swapped.rows["entry"][0], swapped.rows["entry"][1]);
  EXPECT_NE(swapped, payload);
  EXPECT_EQ(std::unordered_set<SyncPayload>({payload, swapped, payload}).size(), 2u);

  SyncPayload bare;
  bare.schema = 38;
  EXPECT_EQ(SyncPayload::decoded(bare.encoded()), bare);
  // A modifiedAt that is null reads the same as one that is missing.
  EXPECT_EQ(SyncPayload::decoded(R"({"schema":38,"modifiedAt":null,"rows":{}})"), bare);
}

TEST(SyncPayload, DecodesValuesByFirstPresentMember) {
  struct Case {
    const char* json;
    SyncValue expected;
  };
  // An integer member is preferred to a text one, but a null member counts as absent, so the
  // second case falls through to the text. An object with only unknown members decodes as null
  // instead of being refused.
  const std::vector<Case> cases = {
      {R"({"i":5,"t":"x"})", SyncValue::integer(5)},
      {R"({"i":null,"t":"x"})", SyncValue::text("x")},
      {R"({"x":1})", SyncValue::null()},
      {R"({"b":"AAEC"})", SyncValue::blob({0, 1, 2})},
      {R"({"b":"AA=="})", SyncValue::blob({0})},
      {R"({"i":-9223372036854775808})", SyncValue::integer(INT64_MIN)},
  };
  for (const auto& c : cases) {
    const auto payload =
        SyncPayload::decoded(std::string(R"({"schema":1,"rows":{"t":[{"c":)") + c.json + "}]}}");
    EXPECT_EQ(payload.rows.at("t").at(0).at("c"), c.expected) << c.json;
  }
  // A higher schema number and an unknown top-level member are both accepted; judging the schema
  // is left to the caller.
  EXPECT_EQ(SyncPayload::decoded(R"({"schema":99,"rows":{},"extra":[1]})").schema, 99);
}

TEST(SyncPayload, RefusesDamagedPayloads) {
  // Each entry is damaged in one way. In "AB==" the B carries a set bit beyond the single byte
  // encoded, and 9223372036854775808 is one more than INT64_MAX. The lone "x" joins the literal
  // above it, making one entry with text after the closing brace.
  const std::vector<std::string> bad = {
      R"({"schema":1,"rows":{"t":[{"c":{"t":5}}]}})",              // text that is a number
      R"({"schema":1,"rows":{"t":[{"c":{"b":"not base64!"}}]}})",  // bad alphabet
      R"({"schema":1,"rows":{"t":[{"c":{"b":"AAE"}}]}})",          // unpadded
      R"({"schema":1,"rows":{"t":[{"c":{"b":"AB=="}}]}})",         // stray bits
      R"({"schema":1,"rows":{"t":[{"c":{"b":"A=AA"}}]}})",         // padding inside
      R"({"schema":1,"rows":{"t":[{"c":{"b":"AAEC\n"}}]}})",       // line break
      R"({"schema":1,"rows":{"t":[{"c":{"i":9223372036854775808}}]}})",
      R"({"schema":1,"rows":{"t":[{"c":{"i":1.5}}]}})",
      R"({"schema":1,"rows":{"t":[{"c":7}]}})",
      R"({"schema":1,"rows":{"t":[7]}})",
      R"({"schema":1,"rows":{"t":{}}})",
      R"({"schema":1,"rows":[]})",
      R"({"schema":1})",
      R"({"rows":{}})",
      R"({"schema":"1","rows":{}})",
      R"({"schema":1,"modifiedAt":5,"rows":{}})",
      R"([])",
      R"({"schema":1,"rows":{}})"
      "x",
      "{\"schema\":1,\"rows\":{\"t\":[{\"c\":{\"t\":\"\xff\"}}]}}",  // not UTF-8
  };
  for (const auto& text : bad) EXPECT_THROW(SyncPayload::decoded(text), DecodingError) << text;

  std::string huge = R"({"schema":1,"rows":{"t":[{"c":{"t":")";
  // The text value alone is as long as the limit, so the JSON around it takes the whole over. It
  // is otherwise well formed, which leaves size as the reason for refusal.
  huge += std::string(SyncPayload::kMaxEncodedBytes, 'a') + R"("}}]}})";
  EXPECT_THROW(SyncPayload::decoded(huge), DecodingError);
}

TEST(SyncPayload, RefusesToEncodeTextThatIsNotUtf8) {
  SyncPayload payload;
  // The byte c3 opens a two-byte UTF-8 sequence and nothing follows it.
  payload.rows["t"] = {{{"c", SyncValue::text("\xc3")}}};
  EXPECT_THROW(payload.encoded(), EncodingError);
}

TEST(SyncChange, IsADeletionOnlyWithoutPayload) {
  EXPECT_TRUE((SyncChange{"tag", "T1", std::nullopt}.isDeletion()));
  // An empty payload is still a payload: what makes a deletion is the missing optional, not
  // missing rows.
  EXPECT_FALSE((SyncChange{"tag", "T1", SyncPayload{}}.isDeletion()));
}

}  // namespace
}  // namespace sync_payload_test
}  // namespace coffer
