#include "app/kit/disabled_look.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/design_tokens.h"
#include "app/tests/support/contrast.h"

namespace disabled_look_test {
namespace {

using coffer::kit::ColorToken;
using coffer::kit::FadedLabel;
using coffer::kit::KitAppearance;
using coffer::kit::tokenColor;

QColor laidOver(const QColor& top, const QColor& under, double opacity) {
  const double a = top.alphaF() * opacity;
  return QColor::fromRgbF(static_cast<float>(top.redF() * a + under.redF() * (1 - a)),
                          static_cast<float>(top.greenF() * a + under.greenF() * (1 - a)),
                          static_cast<float>(top.blueF() * a + under.blueF() * (1 - a)));
}

// The label's contrast with what it is drawn on, the control faded to
// `opacity` as one layer over `ground`.
double fadedContrast(const FadedLabel& label, const QColor& ground, double opacity) {
  const QColor fill = label.fill ? laidOver(*label.fill, ground, 1.0) : ground;
  const QColor ink = laidOver(label.ink, fill, 1.0);
  return coffer::testing::contrast(laidOver(ink, ground, opacity), laidOver(fill, ground, opacity));
}

// Faded to 45 %, or only as little less as lets every label read at 3 to 1
// on the window, a card and a raised card; a label that never reads leaves
// the control whole.
TEST(DisabledLookTest, FadesNoFurtherThanItsLabelsStillRead) {
  const KitAppearance looks[] = {{coffer::kit::ColorScheme::light},
                                 {coffer::kit::ColorScheme::dark}};
  for (const KitAppearance& look : looks) {
    const auto token = [&](ColorToken t) { return tokenColor(t, look); };
    const struct {
      const char* name;
      std::vector<FadedLabel> labels;
    } cases[] = {
        {"ink alone", {{token(ColorToken::ink), std::nullopt}}},
        {"tertiary ink alone", {{token(ColorToken::inkTertiary), std::nullopt}}},
        {"a filled button", {{token(ColorToken::onAccent), token(ColorToken::accent)}}},
        {"a red button", {{token(ColorToken::onAccent), token(ColorToken::negative)}}},
        {"a washed button", {{token(ColorToken::accent), token(ColorToken::accentWash)}}},
        {"two labels",
         {{token(ColorToken::ink), std::nullopt}, {token(ColorToken::inkSecondary), std::nullopt}}},
    };
    const QColor grounds[] = {token(ColorToken::ground), token(ColorToken::surface),
                              token(ColorToken::surfaceRaised)};
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (look.isDark() ? " in dark" : " in light"));
      const double opacity = coffer::kit::disabledOpacity(c.labels, look);
      EXPECT_GE(opacity, 0.45);
      EXPECT_LT(opacity, 1.0);
      bool readsLess = false;
      for (const QColor& ground : grounds) {
        for (const FadedLabel& label : c.labels) {
          EXPECT_GE(fadedContrast(label, ground, opacity), 3.0) << ground.name().toStdString();
          readsLess = readsLess || fadedContrast(label, ground, opacity - 0.05) < 3.0;
        }
      }
      // As little above 45 % as it takes.
      if (opacity > 0.5) {
        EXPECT_TRUE(readsLess) << opacity;
      }
    }
    // Grey on a grey card never reads: the control is left whole.
    EXPECT_EQ(coffer::kit::disabledOpacity(
                  {{token(ColorToken::surface3), token(ColorToken::surface2)}}, look),
              1.0);
  }
}

// What a faded control draws over its own drawing is not faded twice: where
// its label covers its fill the pixel is as faded as the fill.
TEST(DisabledLookTest, APainterFadesItsWidgetAsOneLayer) {
  class Overlapping final : public QWidget {
   protected:
    void paintEvent(QPaintEvent*) override {
      coffer::kit::FadedPainter faded(this, 0.5);
      QPainter& painter = faded.painter();
      painter.fillRect(rect(), Qt::black);
      painter.fillRect(QRect(10, 10, 20, 20), Qt::white);
    }
  };
  Overlapping widget;
  widget.resize(40, 40);
  QImage image(widget.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_NEAR(image.pixelColor(2, 2).alpha(), 128, 2);
  EXPECT_NEAR(image.pixelColor(20, 20).alpha(), 128, 2);
  EXPECT_EQ(image.pixelColor(20, 20).red(), 255);
}

}  // namespace
}  // namespace disabled_look_test
