/*
 * Pins how named panel layouts are stored as JSON text, read back, and added to or removed from a
 * list. Reading is strict about the text as a whole but lenient about its elements, which it
 * counts when it skips them. Saving and deleting return a new list and leave the given one as it
 * was, and they compare names differently: saving ignores case, deleting does not.
 */
#include "core/reports/panel_template.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/support/json_support.h"

namespace coffer {
namespace panel_template_test {
namespace {

PanelLayout oneOf(PanelPieceKind kind, int n) {
  return PanelLayout({PanelPiece(PanelLayout::fixedID(n), kind, 2, 1)});
}

std::vector<std::string> namesOf(const std::vector<PanelTemplate>& templates) {
  std::vector<std::string> names;
  for (const auto& t : templates) names.push_back(t.name);
  return names;
}

TEST(PanelTemplates, StoredFormIsAListOfNamesAndLayouts) {
  const std::vector<PanelTemplate> templates{{"Calm", oneOf(PanelPieceKind::accounts, 1)}};
  // Both sides are parsed before comparing, so key order and spacing do not matter here.
  EXPECT_EQ(nlohmann::json::parse(panelTemplatesText(templates)), nlohmann::json::parse(R"([
    {"name": "Calm", "layout": {"pieces": [
      {"id": "00000000-0000-4000-8000-000000000001", "kind": "accounts", "columns": 2, "rows": 1}
    ]}}])"));
  const PanelTemplatesRead read = readPanelTemplates(panelTemplatesText(templates));
  EXPECT_EQ(read.templates, templates);
  EXPECT_EQ(read.skipped, 0u);
  EXPECT_EQ(panelTemplatesKey(PanelPlace::overview), "panelTemplates.overview");
  EXPECT_EQ(panelTemplatesKey(PanelPlace::reports), "panelTemplates.reports");
}

TEST(PanelTemplates, DamagedElementsAreSkippedAndTheOthersKept) {
  // The first four elements fail as a whole and are counted. Inside "Kept" only the piece with the
  // bad identifier is dropped, which adds nothing to the count, and the piece without columns and
  // rows reads as 1 by 1.
  const PanelTemplatesRead read = readPanelTemplates(R"([
    {"name": "No layout"},
    {"name": 7, "layout": {"pieces": []}},
    {"name": "Pieces not a list", "layout": {"pieces": 3}},
    "text",
    {"name": "Kept", "layout": {"pieces": [{"id": "bad"},
      {"id": "00000000-0000-4000-8000-000000000002", "kind": "split"}]}}
  ])");
  ASSERT_EQ(namesOf(read.templates), (std::vector<std::string>{"Kept"}));
  EXPECT_EQ(read.templates[0].layout,
            PanelLayout({PanelPiece(PanelLayout::fixedID(2), PanelPieceKind::split, 1, 1)}));
  EXPECT_EQ(read.skipped, 4u);
}

TEST(PanelTemplates, TextsThatAreNoListAreRefused) {
  // An unclosed list, an invalid byte and valid JSON of another type all throw; a string that
  // contains "[]" is not opened to find the list inside.
  for (const char* text : {"", "[", "{\"name\": \"x\"}", "null", "\"[]\"", "12", "[\xff]"}) {
    EXPECT_THROW(readPanelTemplates(text), DecodingError) << text;
  }
  EXPECT_TRUE(readPanelTemplates("[]").templates.empty());
}

TEST(PanelTemplates, ANameThatIsNotUtf8HasNoText) {
  EXPECT_THROW(panelTemplatesText({{"bad \xff", PanelLayout()}}), EncodingError);
}

TEST(PanelTemplates, SavingTrimsAndReplacesTheSameNameIgnoringCaseAtTheEnd) {
  const std::vector<PanelTemplate> start{{"weekend", oneOf(PanelPieceKind::charges, 1)},
                                         {"Work", oneOf(PanelPieceKind::accounts, 2)}};
  const PanelLayout now = oneOf(PanelPieceKind::calendar, 3);
  const auto saved = withTemplate(start, " \tWEEKEND \n", now);
  ASSERT_TRUE(saved);
  // The old "weekend" goes, "Work" moves up, and the trimmed name is appended in its new spelling
  // with the new layout.
  EXPECT_EQ(*saved, (std::vector<PanelTemplate>{{"Work", start[1].layout}, {"WEEKEND", now}}));
  // Case folding takes the whole word, and composed and decomposed forms
  // are the same name.
  EXPECT_EQ(namesOf(*withTemplate({{"straße", now}, {"Cafe\xCC\x81", now}}, "STRASSE", now)),
            (std::vector<std::string>{"Cafe\xCC\x81", "STRASSE"}));
  EXPECT_EQ(namesOf(*withTemplate({{"Cafe\xCC\x81", now}}, "CAF\xC3\x89", now)),
            (std::vector<std::string>{"CAF\xC3\x89"}));
  // A name that is blank after trimming gives no list at all, so the caller can tell it from a
  // list that was saved.
  for (const char* blank : {"", "   ", "\n\t "}) {
    EXPECT_FALSE(withTemplate(start, blank, now)) << '"' << blank << '"';
  }
}

TEST(PanelTemplates, DeletingTakesOnlyTheExactName) {
  const PanelLayout layout = oneOf(PanelPieceKind::split, 1);
  const std::vector<PanelTemplate> start{
      {"Work", layout}, {"work", layout}, {"Home", layout}, {"Work", layout}};
  // Both "Work" entries go, wherever they stand, while "work" stays because case counts here.
  EXPECT_EQ(namesOf(withoutTemplate(start, "Work")), (std::vector<std::string>{"work", "Home"}));
  EXPECT_EQ(withoutTemplate(start, "Elsewhere"), start);
}

}  // namespace
}  // namespace panel_template_test
}  // namespace coffer
