/*
 * Checks the menu picker and the titled row around it, from the value read through a binding to
 * the name drawn in the field. A click makes the picker build a QMenu and hand it to a presenter;
 * the test's presenter notes the menu's state and triggers an item itself, so no popup has to be
 * driven. The chosen option then goes back through the binding and the field follows. The later
 * tests look at drawn pixels, accessibility and the interface language.
 */
#include "app/kit/choice_menu.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QMenu>

#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/tests/support/drawn_text.h"
#include "core/support/interface_texts.h"

namespace choice_menu_test {
namespace {

using namespace coffer;
using namespace coffer::kit;

// Records each shown menu's check marks and where it opened; picks the
// given item.
class PickingPresenter final : public MenuPresenter {
 public:
  // Index into the menu's actions, which must exist. Left empty, the menu is presented and nothing
  // is chosen.
  std::optional<int> pick;
  std::vector<bool> checks;
  // Tells only whether the placement named an item to position the menu by, not which item.
  bool positioned = false;
  int openings = 0;

  // The marks are copied before the trigger, so they show the menu as it was opened and not the
  // effect of the pick. Clearing first keeps an earlier opening's marks out.
  void present(QMenu& menu, const MenuPlacement& placement) override {
    ++openings;
    checks.clear();
    for (QAction* action : menu.actions()) checks.push_back(action->isChecked());
    positioned = placement.positioning != nullptr;
    if (pick) menu.actions().at(*pick)->trigger();
  }
};

struct Period {
  int months;
  bool operator==(const Period&) const = default;
};

QString periodName(const Period& period) { return QStringLiteral("%1 months").arg(period.months); }

// Members are initialised in the order they are declared, so value and presenter exist before the
// picker is built with lambdas that read value. Those lambdas hold this, so a fixture must stay
// where it was created.
struct Fixture {
  Period value{3};
  PickingPresenter presenter;
  MenuPicker* picker;
  explicit Fixture(std::vector<Period> options = {{1}, {3}, {12}})
      : picker(menuPicker<Period>(QStringLiteral("Period"),
                                  {[this] { return value; }, [this](Period p) { value = p; }},
                                  std::move(options), periodName)) {
    picker->setPresenter(presenter);
    picker->show();
  }
  // The picker has no parent to delete it. The destructor's body runs before the members are
  // destroyed, so the picker goes while the value and presenter it uses still exist.
  ~Fixture() { delete picker; }
};

TEST(ChoiceMenuTest, PickingWritesTheOptionAndTheFieldAndNextMenuFollow) {
  Fixture f;
  EXPECT_EQ(f.picker->field()->text(), QStringLiteral("3 months"));
  f.presenter.pick = 2;
  f.picker->click();
  EXPECT_EQ(f.value, Period{12});
  EXPECT_EQ(f.picker->field()->text(), QStringLiteral("12 months"));
  EXPECT_EQ(f.picker->size(), f.picker->field()->sizeHint());  // grown to the new name

  // The second opening only records marks; with a pick still set it would write the value again.
  f.presenter.pick.reset();
  f.picker->click();
  EXPECT_EQ(f.presenter.checks, (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(f.presenter.positioned);

  // A value changed elsewhere shows after a refresh.
  f.value = Period{1};
  // The binding is a pair of plain functions and sends no notice, so a value written directly
  // stays unseen until the picker is told to read it again.
  f.picker->refresh();
  EXPECT_EQ(f.picker->field()->text(), QStringLiteral("1 months"));
}

// The value is 3 and the options are 1 and 12. The name comes from the value itself, not from a
// matching option, and with no checked item there is nothing to position the menu by.
TEST(ChoiceMenuTest, AValueOutsideTheOptionsIsNamedButNotCheckedAndTheMenuHangsBelow) {
  Fixture f({{1}, {12}});
  EXPECT_EQ(f.picker->field()->text(), QStringLiteral("3 months"));
  f.picker->click();
  EXPECT_EQ(f.presenter.checks, (std::vector<bool>{false, false}));
  EXPECT_FALSE(f.presenter.positioned);
}

TEST(ChoiceMenuTest, EqualOptionsAreAllCheckedAndTheFirstPositions) {
  Fixture f({{3}, {1}, {3}});
  // The last item equals the current value, so picking it leaves the value at 3.
  f.presenter.pick = 2;
  f.picker->click();
  EXPECT_EQ(f.presenter.checks, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(f.presenter.positioned);
  EXPECT_EQ(f.value, Period{3});
}

TEST(ChoiceMenuTest, AtItsSizeTheFieldShowsItsWholeNameClearOfTheChevron) {
  for (const QString& name :
       {QStringLiteral("EUR"), QStringLiteral("Cada dos semanas"),
        QStringLiteral("A category name long enough to be cut anywhere else & more")}) {
    SCOPED_TRACE(name.toStdString());
    MenuFieldLabel field(name);
    const QSize hint = field.sizeHint();
    // With the minimum equal to the hint, a layout cannot squeeze the field until its name is cut.
    EXPECT_EQ(field.minimumSizeHint(), hint);
    const auto setName = [&](const QString& text) { field.setText(text); };
    const auto ink = coffer::testing::textInk(field, hint, name, setName);
    // The same name with 200 pixels to spare. A name shortened at the hinted size would leave ink
    // in other columns than it does here.
    const auto roomy = coffer::testing::textInk(field, hint + QSize(200, 0), name, setName);
    ASSERT_TRUE(ink && roomy);
    EXPECT_EQ(*ink, *roomy);  // nothing cut
    // Where the bare field differs from the same columns of a wider one: its
    // chevron and trailing edge.
    field.setText(QString());
    const QImage bare = coffer::testing::drawnAt(field, hint);
    const QImage wider = coffer::testing::drawnAt(field, hint + QSize(200, 0));
    // The wider image is cropped to the hint's size first, so the two differ only where something
    // is placed from the trailing edge.
    const auto chevron = coffer::testing::differingColumns(bare, wider.copy(QRect(QPoint(), hint)));
    ASSERT_TRUE(chevron.has_value());
    EXPECT_LT(ink->last, chevron->first);
  }
}

// One translatable key serves as both title and option name. The title must come out in Spanish
// while the option keeps its own spelling, which shows that only the title goes through
// translation.
TEST(ChoiceMenuTest, TheTitleIsAnnouncedInTheInterfaceLanguageShownOrNot) {
  const std::string_view key = translatedKeys().front();
  publishLanguage(AppLanguage::spanish);
  const QString spanish = kit::interfaceText(key);
  // A string_view need not end in a null character, so the length is passed along.
  const QString optionName = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
  for (bool showsTitle : {true, false}) {
    SCOPED_TRACE(showsTitle);
    QString value = optionName;
    ChoiceMenu* row = choiceMenu<QString>(
        optionName, {[&] { return value; }, [&](QString v) { value = v; }}, {optionName},
        [](const QString& s) { return s; }, {}, showsTitle);
    row->show();
    // Without a visible title there is no label at all, yet the picker's accessible name below
    // must still carry it.
    EXPECT_EQ(row->titleLabel() != nullptr, showsTitle);
    if (showsTitle) {
      EXPECT_EQ(row->titleLabel()->text(), spanish);
    }
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(row->picker());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::ButtonMenu);
    EXPECT_EQ(face->text(QAccessible::Name), spanish);
    EXPECT_EQ(face->text(QAccessible::Value), optionName);  // names are shown as written
    EXPECT_EQ(row->picker()->field()->text(), optionName);
    // The row's binding refers to the local value, so the row is deleted before that goes out of
    // scope.
    delete row;
  }
  // The language is shared by the whole process; English is put back for the tests that follow.
  publishLanguage(AppLanguage::english);
}

TEST(ChoiceMenuTest, ASymbolForEachOptionChangesNothingDrawn) {
  Period value{3};
  const Binding<Period> binding{[&] { return value; }, [&](Period p) { value = p; }};
  const std::vector<Period> options = {{1}, {3}};
  auto plain = std::unique_ptr<ChoiceMenu>(
      choiceMenu<Period>(QStringLiteral("Period"), binding, options, periodName, {}, true));
  auto withSymbols = std::unique_ptr<ChoiceMenu>(choiceMenu<Period>(
      QStringLiteral("Period"), binding, options, periodName,
      [](const Period&) { return std::string("calendar"); }, true));
  // Images of different sizes are never equal, so both rows get one size and only their drawing
  // can differ.
  for (ChoiceMenu* row : {plain.get(), withSymbols.get()}) row->resize(320, 32);
  EXPECT_EQ(plain->grab().toImage(), withSymbols->grab().toImage());
}

}  // namespace
}  // namespace choice_menu_test
