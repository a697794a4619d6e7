// The one view through which screens show an amount as a figure: a
// type-ramp step of one of five sizes, a colour for what the figure means
// (a problem, a gain or plain), the cents and currency of the two largest
// sizes set smaller and dimmer, large figures shrinking to fit their line,
// digits rolling when the figure changes, and the masked figure while
// amounts are hidden. The hidden flag and the locale are those written where
// the figure stands (sheet_frame.h), the interface locale by default.
#pragma once

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

#include "app/kit/density_motion.h"
#include "app/kit/design_tokens.h"
#include "core/money/money.h"

class QVariantAnimation;

namespace coffer::kit {

// One run of a styled amount: a font and a colour of its own, or none to
// keep the figure's.
struct StyledAmountRun {
  QString text;
  std::optional<QFont> font;
  std::optional<ColorToken> color;
};

namespace AmountParts {
// The formatted amount (with "+" before a positive one when `explicitPlus`)
// with the fraction, the decimal separator, the currency and the literals
// touching it in `minorFont` and `minorColor`.
std::vector<StyledAmountRun> styled(const Money& money, bool explicitPlus, const QFont& minorFont,
                                    std::optional<ColorToken> minorColor,
                                    std::string_view localeID);
}  // namespace AmountParts

// Amount text drawn as text (rows, balances, the keypad's readout): its
// sign the minus sign U+2212, which the faces' fallback draws where the
// bundled faces lack it.
QString drawableAmountText(QString text);
// A figure's text as AmountText shows it: its first hyphen-minus (the sign)
// as the minus sign U+2212, which AmountText draws itself.
QString figureAmountText(QString text);

// The colour of a figure: the secondary ink while hidden, else negative for
// a problem, positive for a signed amount above zero, else the ink.
ColorToken amountFigureColor(const Money& money, bool isSigned, bool isProblem,
                             bool hidden) noexcept;

// Formats every amount figure inside `root` again, after the hidden flag or
// the locale written where they stand changed (setHidesAmounts and
// setEnvironmentLocale of sheet_frame.h). A figure also notices a changed
// hidden flag when it is next drawn.
void refreshAmountFigures(QWidget* root);

// Sent by refreshAmountFigures to `root` and every widget inside it once the
// figures are formatted again: views that draw amounts themselves or change
// with the hidden flag read it again.
QEvent::Type amountFiguresRefreshEvent();

class AmountText : public QLabel {
  Q_OBJECT

 public:
  enum class Size { band, hero, large, medium, small };

  // The smallest scale a figure of a size shrinks to; none: it is cut.
  static std::optional<double> shrinkFactor(Size size) noexcept;

  // How a figure departs from the look of its size. The calculator's result
  // shows its amount even while amounts are hidden (it is the user's own
  // sum), in one face and one colour throughout, shrinking further.
  struct Look {
    bool shownWhileHidden = false;
    // In place of the colour of the figure's meaning.
    std::optional<ColorToken> color;
    // The cents and currency of the two largest sizes set smaller.
    bool smallParts = true;
    // In place of the size's shrink factor.
    std::optional<double> shrinkTo;
    bool operator==(const Look&) const = default;
  };

  AmountText(Money money, Size size, bool isSigned = false, bool isProblem = false,
             QWidget* parent = nullptr);
  ~AmountText() override;

  const Money& money() const noexcept { return money_; }
  Size amountSize() const noexcept { return size_; }
  // With an animation the digits roll to the new figure (a cross-fade with
  // reduced motion); without one it changes at once.
  void setMoney(const Money& money, std::optional<Motion::Animation> animation = std::nullopt);
  void setSigned(bool isSigned);
  void setProblem(bool isProblem);
  bool isProblem() const noexcept { return problem_; }
  void setDensity(Density density);
  // 1 at the standard text size.
  void setTextScale(double scale);
  void setLook(const Look& look);
  const Look& look() const noexcept { return look_; }
  // Formats again: after a change of language or of the hidden flag.
  void refresh();

  // What is drawn: the pieces of the figure in order with their font and
  // colour, the figure's colour, and the scale it is drawn at in its width.
  struct Piece {
    QString text;
    QFont font;
    ColorToken color;
  };
  const std::vector<Piece>& pieces() const noexcept { return pieces_; }
  ColorToken figureColor() const noexcept { return figureColor_; }
  double drawnScale() const;
  bool isRolling() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  double naturalWidth(const std::vector<Piece>& pieces) const;
  void paintPieces(QPainter& painter, const std::vector<Piece>& pieces, double opacity) const;
  void paintRoll(QPainter& painter, double progress) const;
  std::optional<double> shrinkLimit() const noexcept;
  // Whether the masked figure is to be shown where the figure stands.
  bool masked() const;

  Money money_;
  Size size_;
  bool signed_;
  bool problem_;
  Density density_ = kDefaultDensity;
  double textScale_ = 1.0;
  Look look_;
  std::vector<Piece> pieces_;
  ColorToken figureColor_ = ColorToken::ink;
  bool hiddenShown_ = false;
  std::vector<Piece> previous_;  // the figure rolling away
  bool crossFade_ = false;
  QVariantAnimation* roll_ = nullptr;
};

}  // namespace coffer::kit
