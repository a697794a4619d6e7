/*
 * Checks the records that tie a file to a transaction, and the details kept when that file is a
 * document. Details are normalised when made from typed text but taken as they stand from JSON,
 * and their expiry is worked out against a day passed in. The file-name rule and the file type are
 * read from the name independently of each other. A record can hold a name that breaks the rule:
 * the check runs when validateFileName or its static counterparts are called, not on construction
 * or decoding.
 */
#include "core/receipts/attachment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {
namespace attachment_test {
namespace {

Uuid uuid(const char* text) { return Uuid::parse(text).value(); }

// The identifier has capital letters on purpose: JSON keeps them, while new file names use small
// letters, and both forms are checked below.
const Uuid kAttachment = uuid("0A1B2C3D-0000-4000-8000-0000000000F1");
const Uuid kTransaction = uuid("00000000-0000-4000-8000-0000000000E1");
const CalendarDate kToday{2024, 12, 20};

// --- documents ---

TEST(DocumentKind, TextsAndWhichKindsUsuallyEnd) {
  EXPECT_FALSE(usuallyEnds(DocumentKind::invoice));
  EXPECT_TRUE(usuallyEnds(DocumentKind::warranty));
  EXPECT_TRUE(usuallyEnds(DocumentKind::contract));
  EXPECT_FALSE(usuallyEnds(DocumentKind::other));

  EXPECT_EQ(nlohmann::json(DocumentKind::contract), "contract");
  EXPECT_EQ(json::parse(R"("warranty")").get<DocumentKind>(), DocumentKind::warranty);
  // Texts must match exactly. "receipt" is refused because it is a kind of attachment, not a kind
  // of document.
  for (const char* text : {R"("Warranty")", R"("receipt")", R"("")"})
    EXPECT_THROW(json::parse(text).get<DocumentKind>(), DecodingError) << text;
}

TEST(DocumentDetails, MakeNormalisesTheTitleOnly) {
  const std::string emoji = "\U0001F4C4";  // four bytes, one character
  std::string emojis;
  for (int i = 0; i < 120; ++i) emojis += emoji;
  std::string accented;  // "e" with a combining acute: one character, two code points
  // The combining accent takes two bytes in UTF-8, so each character here is three bytes long,
  // which the expected cut at 120 * 3 relies on.
  for (int i = 0; i < 121; ++i) accented += "e\u0301";

  struct Case {
    const char* name;
    std::optional<std::string> typed;
    std::optional<std::string> kept;
  };
  // Blanks at both ends go first, including the no-break space, and a title with nothing left
  // becomes nullopt. The cut to 120 counts visible characters, not bytes or code points. It comes
  // after trimming and is not trimmed again: 119 letters followed by " yz" keep the space as their
  // 120th character.
  const Case cases[] = {
      {"absent", std::nullopt, std::nullopt},
      {"blank", " \t\n\r\n\u00a0 ", std::nullopt},
      {"trimmed", "  Boiler warranty \n", "Boiler warranty"},
      {"inner spaces stay", "Flat  lease", "Flat  lease"},
      {"130 letters", std::string(130, 'a'), std::string(120, 'a')},
      {"120 emoji", emojis, emojis},
      {"121 accented letters", accented, accented.substr(0, 120 * 3)},
      {"cut ending in a space", std::string(119, 'x') + " yz", std::string(119, 'x') + " "},
  };
  for (const auto& c : cases) {
    DocumentDetails details =
        DocumentDetails::make(DocumentKind::warranty, c.typed, CalendarDate{2026, 5, 31});
    // The title is the one value that may change; the kind and the expiry date must come through
    // untouched.
    EXPECT_EQ(details.title, c.kept) << c.name;
    EXPECT_EQ(details.kind, DocumentKind::warranty);
    EXPECT_EQ(details.expiresOn, (CalendarDate{2026, 5, 31}));
  }
  // The 120 emoji take 480 bytes, so a limit counted in bytes would have cut this title.
  EXPECT_EQ(text::characterCount(*DocumentDetails::normalizedTitle(emojis)), 120u);
}

TEST(DocumentDetails, ExpiryOnADay) {
  using E = DocumentExpiry;
  struct Case {
    std::optional<CalendarDate> expiresOn;
    DocumentExpiry expected;
  };
  // The last day itself still counts, as ending soon with 0 days left; the day before today is
  // already over. From 20 December 2024, 18 February 2025 is 60 days away and is the last to count
  // as soon. At 61 days the document simply holds. Without a date it stays open.
  const Case cases[] = {
      {std::nullopt, {E::Open{}}},
      {CalendarDate{2024, 12, 19}, {E::Ended{}}},
      {CalendarDate{2000, 1, 1}, {E::Ended{}}},
      {kToday, {E::EndingSoon{0}}},
      {CalendarDate{2025, 2, 18}, {E::EndingSoon{60}}},
      {CalendarDate{2025, 2, 19}, {E::Holds{61}}},
      {CalendarDate{9999, 12, 31},
       {E::Holds{CalendarDate{9999, 12, 31}.daysSinceEpoch() - kToday.daysSinceEpoch()}}},
  };
  for (const auto& c : cases) {
    // Built field by field instead of through make, since the title plays no part in the expiry.
    DocumentDetails details{DocumentKind::contract, std::nullopt, c.expiresOn};
    EXPECT_EQ(details.expiry(kToday), c.expected)
        << (c.expiresOn ? c.expiresOn->isoString() : "none");
  }
}

TEST(DocumentDetails, JsonForm) {
  const DocumentDetails full{DocumentKind::warranty, "Boiler", CalendarDate{2026, 5, 31}};
  // Keys come out in alphabetical order, inside the date as well, so the dumped text can be
  // compared exactly.
  const auto fullText =
      R"({"expiresOn":{"day":31,"month":5,"year":2026},"kind":"warranty","title":"Boiler"})";
  EXPECT_EQ(full.toJson().dump(), fullText);
  EXPECT_EQ(DocumentDetails::fromJson(json::parse(fullText)), full);

  const DocumentDetails bare{DocumentKind::invoice, std::nullopt, std::nullopt};
  // Absent values are left out of the object, not written as null, and a missing key reads back as
  // absent.
  EXPECT_EQ(bare.toJson().dump(), R"({"kind":"invoice"})");
  EXPECT_EQ(DocumentDetails::fromJson(json::parse(R"({"kind":"invoice"})")), bare);

  // Decoding takes the title as it stands.
  EXPECT_EQ(DocumentDetails::fromJson(json::parse(R"({"kind":"other","title":"  "})")).title, "  ");
  EXPECT_EQ(DocumentDetails::fromJson(json::parse(R"({"kind":"other","title":""})")).title, "");
  // The kind is required: an unknown text and a missing key both fail.
  EXPECT_THROW(DocumentDetails::fromJson(json::parse(R"({"kind":"receipt"})")), DecodingError);
  EXPECT_THROW(DocumentDetails::fromJson(json::parse(R"({"title":"x"})")), DecodingError);
}

// --- attachments ---

TEST(AttachmentFileType, TextsAreTheExtensions) {
  // The text for jpeg is the extension "jpg", so "jpeg" is not recognised below.
  EXPECT_EQ(toText(AttachmentFileType::jpeg), "jpg");
  for (auto type : attachmentFileTypeAllCases)
    EXPECT_EQ(attachmentFileTypeFromText(toText(type)), type);
  EXPECT_EQ(attachmentFileTypeFromText("jpeg"), std::nullopt);
  // This lookup is exact about case. Reading the type from a file name is not, as the
  // "a-b_c.9.PDF" case further down shows.
  EXPECT_EQ(attachmentFileTypeFromText("PDF"), std::nullopt);
  EXPECT_EQ(nlohmann::json(AttachmentFileType::heic), "heic");
  EXPECT_THROW(json::parse(R"("jpeg")").get<AttachmentFileType>(), DecodingError);
}

TEST(TransactionAttachment, FileNameRuleAndFileType) {
  using T = AttachmentFileType;
  // The two expectations are separate: a refused name may still have a type, and an accepted one
  // may have none.
  struct Case {
    std::string name;
    bool passes;
    std::optional<AttachmentFileType> type;
  };
  // Accepted names use ASCII letters, digits, dots, hyphens and underscores, do not start with a
  // dot and have no two dots in a row. The length limit is 120 with the extension: 116 letters and
  // ".pdf" pass, 117 do not. The type comes from the text after the last dot, so "old.pdf.png" is
  // png. The name with a zero byte needs its explicit length, or the string would end after "a".
  const Case cases[] = {
      {"0a1b2c3d-0000-4000-8000-0000000000f1.jpg", true, T::jpeg},
      {".hidden.jpg", false, T::jpeg},
      {"a..jpg", false, T::jpeg},
      {"a/b.jpg", false, T::jpeg},
      {"a\\b.jpg", false, T::jpeg},
      {"c:b.jpg", false, T::jpeg},
      {"receipt 1.jpg", false, T::jpeg},
      {"caf\u00e9.jpg", false, T::jpeg},
      {"a\r\nb.jpg", false, T::jpeg},
      {"a\nb.jpg", false, T::jpeg},
      {std::string("a\0b.jpg", 7), false, T::jpeg},
      {"..", false, std::nullopt},
      {"", false, std::nullopt},
      {"a-b_c.9.PDF", true, T::pdf},
      {"scan.JPG", true, T::jpeg},
      {"scan.HeIc", true, T::heic},
      {"scan.jpeg", true, std::nullopt},
      {"scan", true, std::nullopt},
      {"scan.", true, std::nullopt},
      {"old.pdf.png", true, T::png},
      {std::string(116, 'a') + ".pdf", true, T::pdf},
      {std::string(117, 'a') + ".pdf", false, T::pdf},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TransactionAttachment::isValidFileName(c.name), c.passes) << c.name;
    EXPECT_EQ(TransactionAttachment::fileType(c.name), c.type) << c.name;
    // Building the record does not check the name, which lets the refused ones get as far as
    // validateFileName.
    TransactionAttachment record{kAttachment, kTransaction, c.name, AttachmentKind::receipt, {}};
    EXPECT_EQ(record.fileType(), c.type) << c.name;
    if (c.passes) {
      EXPECT_NO_THROW(record.validateFileName()) << c.name;
      // The rest of the loop is about the error, which an accepted name does not have.
      continue;
    }
    const AttachmentError expected{AttachmentError::InvalidFileName{c.name}};
    // The error carries the refused name, and the static form must return the same error that the
    // record throws.
    EXPECT_EQ(TransactionAttachment::fileNameError(c.name), expected) << c.name;
    try {
      record.validateFileName();
      // ADD_FAILURE records the problem and goes on with the next case, where FAIL would leave the
      // whole test.
      ADD_FAILURE() << c.name << " passed";
    } catch (const AttachmentError& e) {
      EXPECT_EQ(e, expected) << c.name;
    }
  }
}

TEST(TransactionAttachment, NewFileNamesPassTheRule) {
  for (auto type : attachmentFileTypeAllCases) {
    const std::string name = TransactionAttachment::newFileName(kAttachment, type);
    // The name is the attachment's identifier in small letters plus the extension, at most 41
    // characters for these types, well within the limit of 120.
    EXPECT_EQ(name, "0a1b2c3d-0000-4000-8000-0000000000f1." + std::string(toText(type)));
    EXPECT_TRUE(TransactionAttachment::isValidFileName(name)) << name;
    // Reading the type back from the new name must give the type it was made with, so the name
    // alone is enough to recover it.
    EXPECT_EQ(TransactionAttachment::fileType(name), type);
  }
}

TEST(TransactionAttachment, JsonForm) {
  const TransactionAttachment document{
      kAttachment, kTransaction, "0a1b2c3d-0000-4000-8000-0000000000f1.pdf",
      AttachmentKind::document,
      DocumentDetails{DocumentKind::invoice, "March", CalendarDate{2025, 3, 31}}};
  // The document's details are nested under "document". The identifier keeps its capitals here
  // although the file name holds the same one in small letters.
  const auto documentText =
      R"({"document":{"expiresOn":{"day":31,"month":3,"year":2025},"kind":"invoice","title":"March"},)"
      R"("fileName":"0a1b2c3d-0000-4000-8000-0000000000f1.pdf",)"
      R"("id":"0A1B2C3D-0000-4000-8000-0000000000F1","kind":"document",)"
      R"("transactionID":"00000000-0000-4000-8000-0000000000E1"})";
  EXPECT_EQ(document.toJson().dump(), documentText);
  EXPECT_EQ(TransactionAttachment::fromJson(json::parse(documentText)), document);

  // A receipt has no details, so the "document" key is left out altogether.
  const auto receiptText =
      R"({"fileName":"a.jpg","id":"0A1B2C3D-0000-4000-8000-0000000000F1","kind":"receipt",)"
      R"("transactionID":"00000000-0000-4000-8000-0000000000E1"})";
  const TransactionAttachment receipt{kAttachment, kTransaction, "a.jpg", AttachmentKind::receipt,
                                      std::nullopt};
  EXPECT_EQ(receipt.toJson().dump(), receiptText);
  EXPECT_EQ(TransactionAttachment::fromJson(json::parse(receiptText)), receipt);

  // Decoding leaves the file-name rule to the users of the name.
  const auto unsafe = TransactionAttachment::fromJson(json::parse(
      R"({"fileName":"../x","id":"0A1B2C3D-0000-4000-8000-0000000000F1","kind":"receipt",)"
      R"("transactionID":"00000000-0000-4000-8000-0000000000E1"})"));
  // Whoever uses a decoded name has to run the rule first, since this one holds a path separator
  // and two dots in a row.
  EXPECT_EQ(unsafe.fileName, "../x");
  EXPECT_FALSE(TransactionAttachment::isValidFileName(unsafe.fileName));
  // Everything but the kind is valid here, so the failure comes from "photo".
  EXPECT_THROW(TransactionAttachment::fromJson(json::parse(
                   R"({"fileName":"a.jpg","id":"0A1B2C3D-0000-4000-8000-0000000000F1",)"
                   R"("kind":"photo","transactionID":"00000000-0000-4000-8000-0000000000E1"})")),
               DecodingError);
}

TEST(AttachmentKind, ReadsExactlyItsOwnTexts) {
  EXPECT_EQ(attachmentKindFromText("receipt"), AttachmentKind::receipt);
  EXPECT_EQ(attachmentKindFromText("document"), AttachmentKind::document);
  // An empty text gives no kind; there is no default to fall back on.
  EXPECT_EQ(attachmentKindFromText(""), std::nullopt);
}

TEST(DocumentKind, ReadsExactlyItsOwnTexts) {
  // Goes through the declared kinds, so a new one whose text does not read back to itself fails
  // here.
  for (auto kind : documentKindAllCases) EXPECT_EQ(documentKindFromText(toText(kind)), kind);
  EXPECT_EQ(toText(DocumentKind::warranty), "warranty");
  EXPECT_EQ(documentKindFromText("Invoice"), std::nullopt);
}

}  // namespace
}  // namespace attachment_test
}  // namespace coffer
