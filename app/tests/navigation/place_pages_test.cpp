#include "app/navigation/place_pages.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/navigation/navigator.h"
#include "core/support/app_language.h"

namespace coffer {
namespace place_pages_test {
namespace {

// A content view for every place, recording what each build was given.
struct RecordingPages {
  RecordingPages() {
    for (const Destination place : destinationAllCases) {
      pages.add(place, [this, place](const PageObjects& objects) -> QWidget* {
        given.push_back(objects);
        auto* view = new QLabel(QString::fromUtf8(toText(place).data(), toText(place).size()));
        view->setObjectName(QStringLiteral("content"));
        return view;
      });
    }
  }
  PlacePages pages;
  std::vector<PageObjects> given;
};

struct PageShape {
  Destination place;
  bool strip;
  bool header;
  bool card;
};

TEST(PlacePages, EachPlaceStacksItsStripHeaderAndCardAsItsKindAsks) {
  publishLanguage(AppLanguage::english);
  RecordingPages recording;
  const PageShape shapes[] = {
      {Destination::dashboard, false, false, false},
      {Destination::transactions, false, false, false},
      {Destination::budget, false, false, false},
      {Destination::commitments, false, false, false},
      {Destination::accounts, true, false, false},
      {Destination::banks, true, false, false},
      {Destination::reports, true, false, false},
      {Destination::categories, true, false, false},
      {Destination::payees, true, false, false},
      {Destination::products, true, true, true},
      {Destination::tags, true, true, true},
      {Destination::rules, true, true, true},
      {Destination::rates, true, true, true},
      {Destination::settings, false, true, false},
      {Destination::more, false, true, false},
  };
  for (const PageShape& shape : shapes) {
    SCOPED_TRACE(std::string(toText(shape.place)));
    std::unique_ptr<QWidget> page(recording.pages.page(shape.place, {}));
    ASSERT_NE(page, nullptr);
    auto* strip = page->findChild<QWidget*>(QStringLiteral("tabStrip"));
    EXPECT_EQ(strip != nullptr, shape.strip);
    if (strip != nullptr) {
      EXPECT_EQ(strip->height(), PlacePages::kTabStripHeight);
      EXPECT_EQ(strip->maximumHeight(), PlacePages::kTabStripHeight);
    }
    auto* header = page->findChild<kit::PageHeader*>();
    EXPECT_EQ(header != nullptr, shape.header);
    if (header != nullptr) {
      EXPECT_EQ(header->titleLabel()->text().toStdString(), title(shape.place));
    }
    auto* content = page->findChild<QLabel*>(QStringLiteral("content"));
    ASSERT_NE(content, nullptr);
    auto* card = qobject_cast<kit::GlassCard*>(content->parentWidget());
    EXPECT_EQ(card != nullptr, shape.card);
    if (card != nullptr) {
      EXPECT_EQ(card->tone(), kit::GlassTone::clear);
      EXPECT_EQ(card->padding(), 4);
    }
    EXPECT_EQ(kit::screenPresentation(content), kit::ScreenPresentation::place);
  }
}

TEST(PlacePages, ThePageIsBuiltWithTheWindowsObjectsAndAPlaceWithoutContentHasNoPage) {
  RecordingPages recording;
  Navigator navigator;
  std::unique_ptr<QWidget> page(
      recording.pages.page(Destination::budget, {.navigator = &navigator}));
  ASSERT_EQ(recording.given.size(), 1u);
  EXPECT_EQ(recording.given.front().navigator, &navigator);

  PlacePages none;
  EXPECT_FALSE(none.has(Destination::budget));
  EXPECT_EQ(none.page(Destination::budget, {}), nullptr);
  EXPECT_EQ(none.content(Destination::budget, {}), nullptr);
}

TEST(PlacePages, TheHeaderTitleIsInTheInterfaceLanguage) {
  RecordingPages recording;
  publishLanguage(AppLanguage::spanish);
  std::unique_ptr<QWidget> page(recording.pages.page(Destination::rates, {}));
  publishLanguage(AppLanguage::english);
  auto* header = page->findChild<kit::PageHeader*>();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->titleLabel()->text(), QStringLiteral("Tipos de cambio"));
}

}  // namespace
}  // namespace place_pages_test
}  // namespace coffer
