/*
 * Checks how a place's registered content view is wrapped into a whole page, with a tab strip, a
 * page header and a glass card added or left out depending on the place. Each test registers
 * builder callbacks with a PlacePages, asks it for one page and then searches the widget tree by
 * object name or type. The interface language is published separately rather than passed in, so it
 * has to be set before the page is built. The geometry test also has to size, show and lay out the
 * page before it measures anything.
 */
#include "app/navigation/place_pages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <map>

#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/navigation/navigator.h"
#include "app/tests/support/edges.h"
#include "core/support/app_language.h"

namespace coffer {
namespace place_pages_test {
namespace {

// A content view for every place, recording what each build was given.
struct RecordingPages {
  // The callbacks capture this, so the struct must stay where it was constructed: a copy's
  // callbacks would still append to the first one's list.
  RecordingPages() {
    for (const Destination place : destinationAllCases) {
      pages.add(place, [this, place](const PageObjects& objects) -> QWidget* {
        given.push_back(objects);
        // The text goes in with its length, so it need not end in a null character.
        auto* view = new QLabel(QString::fromUtf8(toText(place).data(), toText(place).size()));
        view->setObjectName(QStringLiteral("content"));
        return view;
      });
    }
  }
  PlacePages pages;
  // Holds one entry for each content build, in build order, so its size also tells how often a
  // builder ran.
  std::vector<PageObjects> given;
};

// The expected wrappers of one place. A false flag means the wrapper must be absent, not merely
// hidden.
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
    // The page is owned here, so it and its child widgets are gone before the next place is built.
    std::unique_ptr<QWidget> page(recording.pages.page(shape.place, {}));
    ASSERT_NE(page, nullptr);
    // findChild gives null when nothing matches, so the null test is compared directly with the
    // expected flag.
    auto* strip = page->findChild<QWidget*>(QStringLiteral("tabStrip"));
    EXPECT_EQ(strip != nullptr, shape.strip);
    if (strip != nullptr) {
      EXPECT_EQ(strip->height(), PlacePages::kTabStripHeight);
      // The maximum is checked too, because a strip with the right height now could still stretch
      // on a taller page.
      EXPECT_EQ(strip->maximumHeight(), PlacePages::kTabStripHeight);
    }
    auto* header = page->findChild<kit::PageHeader*>();
    EXPECT_EQ(header != nullptr, shape.header);
    if (header != nullptr) {
      EXPECT_EQ(header->titleLabel()->text().toStdString(), title(shape.place));
    }
    auto* content = page->findChild<QLabel*>(QStringLiteral("content"));
    ASSERT_NE(content, nullptr);
    // Only the content's direct parent counts as its card; the cast gives null for any other kind
    // of widget.
    auto* card = qobject_cast<kit::GlassCard*>(content->parentWidget());
    EXPECT_EQ(card != nullptr, shape.card);
    if (card != nullptr) {
      EXPECT_EQ(card->tone(), kit::GlassTone::clear);
      EXPECT_EQ(card->padding(), 4);
    }
    EXPECT_EQ(kit::screenPresentation(content), kit::ScreenPresentation::place);
  }
}

TEST(PlacePages, TitlesCardsAndRowTilesStartOnThePageEdge) {
  publishLanguage(AppLanguage::english);
  // Each content a list in the form chrome, as the places' screens are.
  PlacePages pages;
  // Filled by the builders, so a place has an entry only after its page was built. The pointers do
  // not own the rows and are used only while that page lives.
  std::map<Destination, QWidget*> rows;
  for (const Destination place : {Destination::tags, Destination::settings, Destination::more}) {
    pages.add(place, [&rows, place](const PageObjects&) -> QWidget* {
      auto* form = new kit::Form;
      auto* row = new QLabel(QStringLiteral("Categories"));
      form->addSection(QStringLiteral("Library"))->addRow(row);
      kit::formChrome(form);
      rows[place] = row;
      return form;
    });
  }
  constexpr int kWidth = 1240;
  for (const auto place : {Destination::tags, Destination::settings, Destination::more}) {
    SCOPED_TRACE(std::string(toText(place)));
    std::unique_ptr<QWidget> page(pages.page(place, {}));
    page->resize(kWidth, 700);
    page->show();
    // Layout happens through posted events, so positions read before this could still be the
    // initial ones.
    QApplication::processEvents();
    const testing::Edges title =
        testing::edgesIn(*page->findChild<kit::PageHeader*>()->titleLabel(), *page);
    EXPECT_EQ(title.left, kit::PageHeader::kHorizontalPadding);
    if (PlacePages::hasCard(place)) {
      const testing::Edges card = testing::edgesIn(*page->findChild<kit::GlassCard*>(), *page);
      EXPECT_EQ(card.left, title.left);
      // The right edge is exclusive, as the full-width {0, kWidth} below shows, so no extra pixel
      // is subtracted here.
      EXPECT_EQ(kWidth - card.right, title.left);
      continue;
    }
    QWidget* row = rows.at(place);
    // The tile is in the row's own coordinates, so its corners are mapped to the page before they
    // are compared.
    const QRect tile = kit::glassRowTileRect(row->rect()).toRect();
    EXPECT_EQ(row->mapTo(page.get(), tile.topLeft()).x(), title.left);
    // QRect's right side is its last pixel, hence the extra 1. With a margin of 20, that pixel is
    // 1219 and 1240 - 1219 - 1 gives 20.
    EXPECT_EQ(kWidth - row->mapTo(page.get(), tile.topRight()).x() - 1, title.left);
    // The list itself, and so its scroll bar, still spans the page.
    EXPECT_EQ(testing::edgesIn(*page->findChild<kit::Form*>(), *page), (testing::Edges{0, kWidth}));
  }
}

TEST(PlacePages, ThePageIsBuiltWithTheWindowsObjectsAndAPlaceWithoutContentHasNoPage) {
  RecordingPages recording;
  Navigator navigator;
  std::unique_ptr<QWidget> page(
      recording.pages.page(Destination::budget, {.navigator = &navigator}));
  // Stops the test unless exactly one build ran, since front() on an empty vector is undefined.
  ASSERT_EQ(recording.given.size(), 1u);
  EXPECT_EQ(recording.given.front().navigator, &navigator);

  // With nothing registered, both the page and the bare content are null rather than an empty
  // widget.
  PlacePages none;
  EXPECT_FALSE(none.has(Destination::budget));
  EXPECT_EQ(none.page(Destination::budget, {}), nullptr);
  EXPECT_EQ(none.content(Destination::budget, {}), nullptr);
}

TEST(PlacePages, TheHeaderTitleIsInTheInterfaceLanguage) {
  RecordingPages recording;
  publishLanguage(AppLanguage::spanish);
  std::unique_ptr<QWidget> page(recording.pages.page(Destination::rates, {}));
  // English returns straight after the build and before any assertion, so a failure cannot leave
  // Spanish on for later tests. It also shows that the title keeps the language it was built in.
  publishLanguage(AppLanguage::english);
  auto* header = page->findChild<kit::PageHeader*>();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->titleLabel()->text(), QStringLiteral("Tipos de cambio"));
}

}  // namespace
}  // namespace place_pages_test
}  // namespace coffer
