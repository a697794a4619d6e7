/*
 * Checks the exact JSON text of TrashedTransaction, TransactionMergeUndo::Moved and
 * TransactionMergeUndo, and that fromJson turns such text back into an equal value. The text is
 * compared character by character with dump(), so a renamed key, a different key order or an added
 * null fails here. The tests share the fixed ids below, and sampleUndo() builds one full undo
 * record from them. Text that lacks a required key must make fromJson throw DecodingError.
 */
#include "core/ledger/trash.h"

#include <gtest/gtest.h>

#include <string>

#include "core/support/json_support.h"

namespace coffer {
namespace trash_test {
namespace {

// The result is unwrapped without a check, so a literal passed here has to be a well-formed UUID.
Uuid uuid(const char* text) { return Uuid::parse(text).value(); }

// Ids with letters are spelled in upper case because the expected JSON texts hold them in upper
// case.
const Uuid kSurvivor = uuid("00000000-0000-4000-8000-000000000001");
const Uuid kConsumed = uuid("00000000-0000-4000-8000-000000000002");
const Uuid kTag = uuid("00000000-0000-4000-8000-0000000000F1");
const Uuid kAttachment = uuid("00000000-0000-4000-8000-0000000000F2");
const Uuid kReceipt = uuid("00000000-0000-4000-8000-0000000000F3");
const Uuid kLine = uuid("00000000-0000-4000-8000-0000000000F4");
const Uuid kAccount = uuid("00000000-0000-4000-8000-0000000000A1");
const Uuid kEntry1 = uuid("00000000-0000-4000-8000-0000000000E1");
const Uuid kEntry2 = uuid("00000000-0000-4000-8000-0000000000E2");

TEST(TrashedTransaction, JsonFormHasIdAndStamp) {
  TrashedTransaction trashed{kSurvivor, "2024-03-15 10:20:30.123"};
  EXPECT_EQ(trashed.toJson().dump(),
            R"({"id":"00000000-0000-4000-8000-000000000001","stamp":"2024-03-15 10:20:30.123"})");
  EXPECT_EQ(TrashedTransaction::fromJson(trashed.toJson()), trashed);
  // Each of the two texts lacks one key, so neither id nor stamp may fall back to a default.
  EXPECT_THROW(
      TrashedTransaction::fromJson(json::parse(R"({"id":"00000000-0000-4000-8000-000000000001"})")),
      DecodingError);
  EXPECT_THROW(TrashedTransaction::fromJson(json::parse(R"({"stamp":"x"})")), DecodingError);
}

// Writing drops the sortOrder key when there is no value, but reading accepts an explicit null as
// well and gives the same Moved.
TEST(TransactionMergeUndoMoved, SortOrderIsLeftOutWhenAbsent) {
  TransactionMergeUndo::Moved attachment{kAttachment, kConsumed, std::nullopt};
  EXPECT_EQ(attachment.toJson().dump(), R"({"from":"00000000-0000-4000-8000-000000000002",)"
                                        R"("id":"00000000-0000-4000-8000-0000000000F2"})");
  TransactionMergeUndo::Moved receipt{kReceipt, kConsumed, 2};
  EXPECT_EQ(receipt.toJson().dump(), R"({"from":"00000000-0000-4000-8000-000000000002",)"
                                     R"("id":"00000000-0000-4000-8000-0000000000F3",)"
                                     R"("sortOrder":2})");
  EXPECT_EQ(TransactionMergeUndo::Moved::fromJson(receipt.toJson()), receipt);
  EXPECT_EQ(TransactionMergeUndo::Moved::fromJson(
                json::parse(R"({"from":"00000000-0000-4000-8000-000000000002",)"
                            R"("id":"00000000-0000-4000-8000-0000000000F2","sortOrder":null})")),
            attachment);
  EXPECT_THROW(TransactionMergeUndo::Moved::fromJson(
                   json::parse(R"({"id":"00000000-0000-4000-8000-0000000000F2"})")),
               DecodingError);
}

// The line has sort order 0 and the attachment has none, so the expected text shows that zero is
// written as a value and not dropped as absent. The two entries cancel out: -100 + 100 = 0 minor
// units.
TransactionMergeUndo sampleUndo() {
  LedgerTransaction survivor;
  survivor.id = kSurvivor;
  survivor.date = CalendarDate{2024, 3, 15};
  survivor.entries = {{kEntry1, kAccount, std::nullopt, Money(-100, CurrencyCode::eur())},
                      {kEntry2, kAccount, std::nullopt, Money(100, CurrencyCode::eur())}};
  // Fields are filled by position: after the survivor come its tags, then consumed, attachments,
  // receipts and lines.
  return {survivor,
          {kTag},
          {kConsumed},
          {{kAttachment, kConsumed, std::nullopt}},
          {{kReceipt, kConsumed, 2}},
          {{kLine, kConsumed, 0}},
          "2024-03-15 10:20:30.123",
          "state-1"};
}

TEST(TransactionMergeUndo, JsonFormKeysEveryField) {
  const TransactionMergeUndo undo = sampleUndo();
  // Keys are in alphabetical order at each level, whatever the order of the fields. The status is
  // "pending" although sampleUndo() never sets it, and the entries' std::nullopt field leaves no
  // key behind.
  const std::string text = R"({"attachments":[{"from":"00000000-0000-4000-8000-000000000002",)"
                           R"("id":"00000000-0000-4000-8000-0000000000F2"}],)"
                           R"("consumed":["00000000-0000-4000-8000-000000000002"],)"
                           R"("lines":[{"from":"00000000-0000-4000-8000-000000000002",)"
                           R"("id":"00000000-0000-4000-8000-0000000000F4","sortOrder":0}],)"
                           R"("receipts":[{"from":"00000000-0000-4000-8000-000000000002",)"
                           R"("id":"00000000-0000-4000-8000-0000000000F3","sortOrder":2}],)"
                           R"("stamp":"2024-03-15 10:20:30.123",)"
                           R"("survivor":{"date":{"day":15,"month":3,"year":2024},)"
                           R"("entries":[{"accountID":"00000000-0000-4000-8000-0000000000A1",)"
                           R"("amount":{"currency":{"code":"EUR"},"minorUnits":-100},)"
                           R"("id":"00000000-0000-4000-8000-0000000000E1"},)"
                           R"({"accountID":"00000000-0000-4000-8000-0000000000A1",)"
                           R"("amount":{"currency":{"code":"EUR"},"minorUnits":100},)"
                           R"("id":"00000000-0000-4000-8000-0000000000E2"}],)"
                           R"("id":"00000000-0000-4000-8000-000000000001","status":"pending"},)"
                           R"("survivorState":"state-1",)"
                           R"("survivorTags":["00000000-0000-4000-8000-0000000000F1"]})";
  EXPECT_EQ(undo.toJson().dump(), text);
  EXPECT_EQ(TransactionMergeUndo::fromJson(json::parse(text)), undo);

  for (const char* key : {"survivor", "survivorTags", "consumed", "attachments", "receipts",
                          "lines", "stamp", "survivorState"}) {
    // A fresh copy for each pass means exactly one key is missing at a time, so a throw can be put
    // down to that key.
    auto missing = undo.toJson();
    missing.erase(key);
    EXPECT_THROW(TransactionMergeUndo::fromJson(missing), DecodingError) << key;
  }
}

}  // namespace
}  // namespace trash_test
}  // namespace coffer
