// A symbol set in a tinted disc, in front of categories and accounts: a
// 26-point disc with a 12-point symbol when compact, 44 and 18 when
// comfortable. Tinted, the disc is the tint at 18 % and the symbol the full
// tint; untinted, the neutral fill and the secondary ink whatever the tint.
// Decoration: hidden from assistive technologies.
#pragma once

#include <QColor>
#include <QWidget>
#include <string>
#include <string_view>

#include "app/kit/density_motion.h"
#include "app/kit/design_tokens.h"

class QPainter;

namespace coffer::kit {

class CategoryIconCircle : public QWidget {
  Q_OBJECT

 public:
  CategoryIconCircle(std::string symbolName, QColor tint, bool tinted = true,
                     Density density = kDefaultDensity, QWidget* parent = nullptr);

  struct Metrics {
    double side = 0;
    double symbolSize = 0;
  };
  static Metrics metrics(Density density) noexcept;

  struct Colors {
    QColor disc;
    QColor symbol;
  };
  static Colors colors(const QColor& tint, bool tinted, const KitAppearance& appearance);

  // Draws the circle of `density` centred in `rect` (rows draw it this way).
  static void paint(QPainter& painter, const QRectF& rect, std::string_view symbolName,
                    const QColor& tint, bool tinted, Density density,
                    const KitAppearance& appearance);

  const std::string& symbolName() const noexcept { return symbolName_; }
  void setDensity(Density density);
  Density density() const noexcept { return density_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string symbolName_;
  QColor tint_;
  bool tinted_;
  Density density_;
};

}  // namespace coffer::kit
