/*
 * Checks the card terms part of the account form in two steps. The first test calls the static
 * function that words the next statement and payment dates, with a table of days and a fixed
 * today. The second builds the section on a draft and follows changes both ways, from menus and
 * fields into the draft and from the draft back into the widgets. The menus are answered by a
 * presenter that picks an entry at once, so no popup has to be operated.
 */
#include "app/accounts/credit_card_terms_section.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"

namespace coffer {
namespace credit_card_terms_section_test {
namespace {

// Begins with a space because it is appended to a finished sentence. It belongs to days after 28:
// day 29 gets it even in April, which has a 29th, and day 28 does not get it even in February.
constexpr const char* kShorterMonth =
    " In a shorter month the date moves to the last day rather than being skipped.";

// Picks the given item of each menu shown and keeps the titles it showed.
class PickingPresenter final : public kit::MenuPresenter {
 public:
  // A position in the menu, counted from 0. Left empty, the menu is shown and its titles are
  // recorded, but nothing is chosen.
  std::optional<int> pick;
  std::vector<QString> titles;
  void present(QMenu& menu, const kit::MenuPlacement&) override {
    // Cleared on each showing, so the titles are those of the latest menu only.
    titles.clear();
    for (QAction* action : menu.actions()) titles.push_back(action->text());
    if (pick) menu.actions().at(*pick)->trigger();
  }
};

// The draft has its own date in March, but the tests hand the section a separate today, and the
// expected dates are counted from that one.
std::unique_ptr<AccountDraft> cardDraft() {
  auto draft = std::make_unique<AccountDraft>(CalendarDate{2026, 3, 15}, "EUR", 0);
  draft->setName("Visa");
  draft->setType(AccountType::creditCard);
  return draft;
}

// The label a date is shown with in the interface locale, seen from 2026.
std::string on(std::int64_t year, std::int64_t month, std::int64_t day) {
  // Expected dates come from the same label function the app uses, so the tests do not spell out a
  // locale's date format. The year rule this relies on is checked separately below.
  return shortLabel({year, month, day}, interfaceLocale(), 2026);
}

TEST(CreditCardTermsLine, NamesTheNextDatesFromTodayWithTheShorterMonthNote) {
  publishLanguage(AppLanguage::english);
  struct Case {
    const char* what;
    CalendarDate today;
    std::int64_t statementDay;
    std::int64_t dueDay;
    const char* limit;
    const char* minimum;
    std::optional<std::string> line;
  };
  // A day equal to today counts as the next one, so 15 on 15 April stays in April. A day already
  // past moves on a month, across the year if needed: 10 on 20 December becomes 10 January 2027.
  // An amount never produces a line, and an unreadable one does not suppress it.
  const Case cases[] = {
      {"nothing set", {2026, 4, 15}, 0, 0, "", "", std::nullopt},
      {"only a minimum", {2026, 4, 15}, 0, 0, "", "25", std::nullopt},
      {"day 31 in April",
       {2026, 4, 15},
       31,
       0,
       "",
       "",
       "Next statement " + on(2026, 4, 30) + "." + kShorterMonth},
      {"today's own day", {2026, 4, 15}, 15, 0, "", "", "Next statement " + on(2026, 4, 15) + "."},
      {"into the next year",
       {2026, 12, 20},
       10,
       0,
       "",
       "",
       "Next statement " + on(2027, 1, 10) + "."},
      {"a due day of 29",
       {2026, 4, 15},
       0,
       29,
       "",
       "",
       "Next payment due " + on(2026, 4, 29) + "." + kShorterMonth},
      {"day 28", {2026, 2, 15}, 28, 0, "", "", "Next statement " + on(2026, 2, 28) + "."},
      {"an unreadable limit",
       {2026, 4, 15},
       25,
       5,
       "lots",
       "",
       "Next statement " + on(2026, 4, 25) + ", next payment due " + on(2026, 5, 5) + "."},
  };
  // The year is shown only when it is not today's.
  EXPECT_EQ(on(2027, 1, 10).find("2026"), std::string::npos);
  EXPECT_NE(on(2027, 1, 10).find("2027"), std::string::npos);
  EXPECT_EQ(on(2026, 4, 30).find("2026"), std::string::npos);
  for (const Case& c : cases) {
    // A new draft for each case keeps one case's days from leaking into the next.
    const auto draft = cardDraft();
    draft->setStatementDay(c.statementDay);
    draft->setPaymentDueDay(c.dueDay);
    draft->setCreditLimitText(c.limit);
    draft->setMinimumPaymentText(c.minimum);
    EXPECT_EQ(CreditCardTermsSection::nextDatesLine(*draft, c.today), c.line) << c.what;
  }

  publishLanguage(AppLanguage::spanish);
  const auto spanish = cardDraft();
  spanish->setStatementDay(10);
  spanish->setPaymentDueDay(30);
  const auto line = CreditCardTermsSection::nextDatesLine(*spanish, {2026, 4, 15});
  ASSERT_TRUE(line);
  // rfind with position 0 matches only at the start, so this checks how the sentence begins.
  EXPECT_EQ(line->rfind("Próximo extracto", 0), 0u) << *line;
  // Day 10 has passed by 15 April, so the May date is expected. The due day 30 is what adds the
  // note about the last day.
  EXPECT_NE(line->find(on(2026, 5, 10)), std::string::npos) << *line;
  EXPECT_NE(line->find("último día"), std::string::npos) << *line;
  // The published language outlives this test, so English is put back for whatever runs next.
  publishLanguage(AppLanguage::english);
}

TEST(CreditCardTermsSectionTest, EditsTheDraftsCardFieldsAndFollowsItsChanges) {
  publishLanguage(AppLanguage::english);
  const auto made = cardDraft();
  AccountDraft& draft = *made;
  // Set before the section exists, to show that it fills its fields from the draft when built.
  draft.setCreditLimitText("1500");
  kit::Form form;
  // Declared after the draft and the form it is given by reference, so it is destroyed before
  // both.
  CreditCardTermsSection terms(draft, {2026, 4, 15}, form);
  form.show();
  EXPECT_EQ(terms.section()->header()->text(), QStringLiteral("Card"));
  EXPECT_EQ(terms.creditLimitField()->text(), QStringLiteral("1500"));
  EXPECT_EQ(terms.creditLimitField()->accessibleName(), QStringLiteral("Credit limit"));
  EXPECT_EQ(terms.minimumPaymentField()->accessibleName(), QStringLiteral("Minimum payment"));
  EXPECT_EQ(terms.statementDayMenu()->title(), QStringLiteral("Statement closes"));
  EXPECT_EQ(terms.paymentDueDayMenu()->title(), QStringLiteral("Payment due"));
  EXPECT_EQ(terms.statementDayMenu()->currentName(), QStringLiteral("Not set"));
  // A limit alone dates nothing.
  EXPECT_FALSE(terms.nextDatesLabel()->isVisibleTo(&form));

  PickingPresenter presenter;
  // Entry 0 is "Not set", so the position in the menu equals the day and 20 picks the 20th. That
  // also explains the 32 titles: 31 days and the empty choice.
  presenter.pick = 20;
  terms.statementDayMenu()->setPresenter(presenter);
  terms.statementDayMenu()->openMenu();
  ASSERT_EQ(presenter.titles.size(), 32u);
  EXPECT_EQ(presenter.titles.front(), QStringLiteral("Not set"));
  EXPECT_EQ(presenter.titles[1], QStringLiteral("1"));
  EXPECT_EQ(presenter.titles.back(), QStringLiteral("31"));
  EXPECT_EQ(draft.statementDay(), 20);
  EXPECT_EQ(terms.statementDayMenu()->currentName(), QStringLiteral("20"));
  EXPECT_TRUE(terms.nextDatesLabel()->isVisibleTo(&form));
  EXPECT_EQ(terms.nextDatesLabel()->text(),
            QString::fromStdString("Next statement " + on(2026, 4, 20) + "."));

  // Typing goes through the amount rules into the draft.
  terms.minimumPaymentField()->setFocus();
  terms.minimumPaymentField()->clear();
  // Inserted through the field as typed text would be; the letter is dropped and 25 reaches the
  // draft.
  terms.minimumPaymentField()->insert(QStringLiteral("2x5"));
  EXPECT_EQ(draft.minimumPaymentText(), "25");

  // Changes made elsewhere show in the section.
  draft.setPaymentDueDay(3);
  draft.setCreditLimitText("900");
  // These setters are called on the draft, not on the widgets, so the section has to be listening
  // for changes. Due day 3 is past on 15 April and therefore shows as 3 May.
  EXPECT_EQ(terms.paymentDueDayMenu()->currentName(), QStringLiteral("3"));
  EXPECT_EQ(terms.creditLimitField()->text(), QStringLiteral("900"));
  EXPECT_EQ(terms.nextDatesLabel()->text(),
            QString::fromStdString("Next statement " + on(2026, 4, 20) + ", next payment due " +
                                   on(2026, 5, 3) + "."));

  // Back to "Not set", which the draft stores as 0. The statement part leaves the line, and the
  // payment part now opens the sentence with a capital letter.
  presenter.pick = 0;
  terms.statementDayMenu()->openMenu();
  EXPECT_EQ(draft.statementDay(), 0);
  EXPECT_EQ(terms.nextDatesLabel()->text(),
            QString::fromStdString("Next payment due " + on(2026, 5, 3) + "."));
}

}  // namespace
}  // namespace credit_card_terms_section_test
}  // namespace coffer
