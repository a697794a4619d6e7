// The small views the overview's pieces and the strip of headline figures
// share: PieceEyebrow, the upper-case heading above a figure; PieceLink, a
// text link with a chevron; and Difference, the pill saying by how many
// percent one amount lies above or below another, in the good-news or the
// bad-news colour. None reads a model: each is given what it shows.
//
// PieceText is the kit label whose font departs from its step's (a weight,
// letter tracking, a line through it); the pieces draw their emphasised
// captions with it.
#pragma once

#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/kit/design_tokens.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "core/money/money.h"

namespace coffer {

// A kit label in its step with these changes to the step's font, kept
// through every change of look.
class PieceText : public kit::KitLabel {
  Q_OBJECT

 public:
  struct Tuning {
    std::optional<QFont::Weight> weight;
    // Letter tracking in points.
    double tracking = 0;
    bool strikeOut = false;
    bool operator==(const Tuning&) const = default;
  };

  PieceText(const QString& text, kit::TypeRamp::Step step, kit::ColorToken token, Tuning tuning,
            QWidget* parent = nullptr);

  const Tuning& tuning() const noexcept { return tuning_; }
  void setTuning(const Tuning& tuning);
  // The colour token, the tuning kept.
  void setTone(kit::ColorToken token);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void tune();

  Tuning tuning_;
};

// The text upper-cased in the interface language's locale, in `caption`,
// semibold, tracked 0.4 points, in the secondary ink. `text` is already in
// the interface language.
class PieceEyebrow : public PieceText {
  Q_OBJECT

 public:
  explicit PieceEyebrow(const QString& text, QWidget* parent = nullptr);

  static constexpr double kTracking = 0.4;
};

// The text upper-cased in the interface language's locale.
QString eyebrowText(const QString& text);

// A plain link: the title in the ink and a chevron in the secondary ink,
// both in `callout`, 4 points apart; the whole row takes the click and runs
// `action` once per click. The title is asked again on a change of
// language.
class PieceLink : public kit::RowButton {
  Q_OBJECT

 public:
  PieceLink(std::function<QString()> title, std::function<void()> action,
            QWidget* parent = nullptr);

  kit::KitLabel* titleLabel() const noexcept { return title_; }
  // Asks the title again.
  void retitle();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int kSpacing = 4;
  static constexpr int kChevronSide = 11;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  std::function<QString()> titleText_;
  kit::KitLabel* title_;
};

// By how many percent `value` lies above (positive) or below `against`:
// (value − against) × 100 divided by the larger of |against| and 1,
// truncated toward zero; held at the int64 limits instead of overflowing.
// The currencies are not compared.
std::int64_t differencePercent(const Money& value, const Money& against) noexcept;

// "+12 %", "-5 %": the sign, plain ASCII digits without grouping, a space
// and the percent sign; zero has no sign.
std::string differencePercentText(std::int64_t percent);

struct DifferenceLook {
  // In the interface language: "As usual", or the percentage followed by a
  // space and the label.
  QString text;
  kit::ColorToken color = kit::ColorToken::inkSecondary;
  bool asUsual = true;
  bool operator==(const DifferenceLook&) const = default;
};

// Within four percent either way the amounts are as usual (and the label is
// dropped); beyond it the worse side is drawn in the negative colour and the
// better one in the positive.
DifferenceLook differenceLook(const Money& value, const Money& against, bool moreIsWorse,
                              const std::optional<std::string>& labelKey);

// The pill of a difference: its text in `caption`, semibold, on a capsule
// of its colour at 12 %, 8 points in from the sides and 2 from top and
// bottom; it keeps its natural size. The label is an English key of the
// interface texts, looked up when shown.
class Difference : public QWidget {
  Q_OBJECT

 public:
  Difference(Money value, Money against, bool moreIsWorse,
             std::optional<std::string> labelKey = std::nullopt, QWidget* parent = nullptr);

  const DifferenceLook& look() const noexcept { return look_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int kHorizontalInset = 8;
  static constexpr int kVerticalInset = 2;
  static constexpr double kFillOpacity = 0.12;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void relook();

  Money value_;
  Money against_;
  bool moreIsWorse_;
  std::optional<std::string> labelKey_;
  DifferenceLook look_;
};

// The pill font of the pieces: `caption`, semibold.
QFont pillFont();

// An amount inside a sentence where `widget` stands: the hidden text while
// amounts are hidden there, else the amount formatted without a plus sign,
// in the locale written there.
std::string sentenceAmount(const Money& amount, const QWidget* widget);

}  // namespace coffer
