// The receipt page recognizer on the on-device text recognition engine.
//
// Each picture is read by the engine without its dictionary; when
// alternatives are asked for, the engine with its dictionary reads it at the
// same time (alone, when the page was just read without) and its reading of
// each line becomes an alternative. Pages are decoded upright by the
// picture's own orientation, at most 8192 pixels on the longer side, turned
// as the caller asks, cut to the paper when photographed on a darker ground
// (whose edge beside the rows reads as strokes), evenly lit, levelled (a
// slant of a degree or more on weaker evidence; so slanted, the paper is
// levelled with the table around it and then cut), and enlarged when their
// print is small; the orientation detection only gives its guess, and the
// evidence of the rows' direction and marks, which costs far less, only
// describes the page. Asked to, it reads the page with its dark strokes a
// pixel thicker on each side. A long page is read whole: strips read apart
// never found more on the receipt corpus. Reread regions are cut out and
// enlarged twice.
//
// The reading engine is made once per thread and language list; the engine
// with dictionary and the orientation detection, wanted only for pages that
// do not add up, are started when asked for and ended after. Engines are
// never shared between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/support/error.h"
#include "platform/receipt_text_recognizer.h"

struct Pix;

namespace coffer {

struct RecognitionErrorCases {
  // A language tag the engine has no data for.
  struct UnsupportedLanguage {
    static constexpr const char* description = "recognition language not supported";
    std::string tag;
    bool operator==(const UnsupportedLanguage&) const = default;
  };
  // The engine could not start: its language data is missing or unreadable.
  struct EngineUnavailable {
    static constexpr const char* description = "text recognition engine could not start";
    bool operator==(const EngineUnavailable&) const = default;
  };
  struct Failed {
    static constexpr const char* description = "text recognition failed";
    bool operator==(const Failed&) const = default;
  };
};

class RecognitionError final
    : public CaseError<RecognitionErrorCases::UnsupportedLanguage,
                       RecognitionErrorCases::EngineUnavailable, RecognitionErrorCases::Failed>,
      public RecognitionErrorCases {
 public:
  using CaseError::CaseError;
};

class VisionTextRecognizer final : public ReceiptTextRecognizer {
 public:
  // "es-ES", "en-US": Spanish first.
  static const std::vector<std::string>& defaultLanguages();

  // Recognition languages in order of preference, as language tags; only
  // Spanish ("es…") and English ("en…") are known.
  std::vector<std::string> languages;

  VisionTextRecognizer();
  explicit VisionTextRecognizer(std::vector<std::string> languageTags);

  // Reading and rereading stop at the deadline with what they read by then;
  // the orientation detection is not stopped.
  void stopAt(Deadline at) override { deadline = at; }
  void thickenStrokes(bool thicken) override { thickened = thicken; }

  // Throws ImageError for bytes that are not a readable picture and
  // RecognitionError when the engine fails.
  std::vector<RecognizedTextLine> recognize(std::span<const std::uint8_t> image, int quarterTurns,
                                            Alternatives alternatives) override;
  // Nothing for no regions or bytes that are not a readable picture; a
  // region wholly outside the page is skipped. Throws RecognitionError.
  std::vector<RecognizedTextLine> reread(std::span<const std::uint8_t> image,
                                         const std::vector<TextBox>& regions,
                                         int quarterTurns) override;
  // No turn at confidence 0 when the detection finds no text to judge.
  // Throws ImageError and RecognitionError as recognize does.
  ReceiptPageReading::TurnGuess detectTurn(std::span<const std::uint8_t> image) override;
  // On the picture decoded once for all its checks and readings.
  std::vector<ReceiptSides::Side> sides(std::span<const std::uint8_t> image) override;
  // From the picture's header, without decoding it.
  bool liesAcross(std::span<const std::uint8_t> image) override;
  // Nothing for bytes that are not a readable picture or a page without
  // strokes.
  std::optional<double> rowsAcross(std::span<const std::uint8_t> image) override;
  // Nothing for bytes that are not a readable picture or a page without
  // rows.
  std::optional<ReceiptPageReading::RowMarks> rowMarks(std::span<const std::uint8_t> image,
                                                       int quarterTurns) override;
  // Nothing for bytes that are not a readable picture or a page without
  // ink.
  std::optional<ReceiptPageReading::InkRepeats> inkRepeats(std::span<const std::uint8_t> image,
                                                           int quarterTurns) override;
  // Nothing for bytes that are not a readable picture. Throws
  // RecognitionError. Stops at the deadline as reading does.
  std::vector<RecognizedTextLine> readFirstLines(std::span<const std::uint8_t> image,
                                                 int quarterTurns) override;

  // How a picture that is read relates to the page.
  struct Region {
    // Normalised page coordinates, origin at the bottom-left.
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const Region&, const Region&) = default;
  };
  struct Whole {
    friend bool operator==(const Whole&, const Whole&) = default;
  };
  using Band = std::variant<Region, Whole>;

  // The engine's language list ("spa+eng") for language tags. Throws
  // RecognitionError::UnsupportedLanguage.
  static std::string engineLanguages(const std::vector<std::string>& tags);

 private:
  Deadline deadline;
  bool thickened = false;
  // The last page prepared for reading, as printed, kept for the next step
  // on it or half a turn from it and thickened from it when asked, and
  // the last whole page read without alternatives, which read with them
  // next is read by the engine with dictionary alone; guarded, as pages may
  // be read on several threads.
  struct Memo;
  std::shared_ptr<Memo> memo;
  // The page decoded, turned, evenly lit and levelled, which the caller
  // owns; throws ImageError. For reading, a copy made legible and
  // thickened as asked; for the checks of its rows, the page kept itself,
  // which they only look at.
  Pix* preparedPage(std::span<const std::uint8_t> image, int quarterTurns, bool forReading = true);
  // The picture decoded upright, kept for its next check or preparation,
  // which only look at it; the caller owns the clone given and holds the
  // memo's lock. Throws ImageError.
  Pix* decodedLocked(std::span<const std::uint8_t> image);
};

}  // namespace coffer
