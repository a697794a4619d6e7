/*
 * Tests how a refused save leads the user to the missing input, on a small two-field form and real
 * Qt widgets. A save runs the form's check, stores what it found as the missing value and hands it
 * to the object that scrolls, focuses and plays the error. The notes under the fields are then
 * followed from two things, the stored value and a fresh check, so typing alone can hide or show
 * them. The tests compare scroll position, focus, notes and recorded feedback, and call settle()
 * before measuring, because layout and scroll both take time.
 */
#include "app/kit/missing_field.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "app/kit/kit_label.h"
#include "app/kit/theme.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "core/support/interface_texts.h"
#include "core/tests/support/interface_scope.h"

namespace missing_field_test {
namespace {

using namespace coffer;
using namespace coffer::kit;
using InterfaceScope = coffer::testing::InterfaceScope;
using coffer::testing_support::RecordingFeedbackSink;

// A form taller than its window: a spacer, then the amount and the account
// field, each with its note, and a spacer below. The check finds the amount
// missing while it is blank, then the account.
class TwoFieldForm {
 public:
  enum class Field { amount, account };

  // goes_ keeps working with the area and the feedback sink given here, so both have to exist
  // before it. The body is filled first and put into the area after that, and the area is shown
  // last, so every row is registered before a save can happen.
  TwoFieldForm() : goes_(area_, &feedback_) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    // The 900 points above and below leave room to scroll either row to the middle of a viewport
    // at most 300 high. Without the lower spacer the end of the content would stop the move early.
    column->addSpacing(900);
    for (Field key : {Field::amount, Field::account}) {
      auto* row = new QWidget;
      auto* inside = new QVBoxLayout(row);
      auto* edit = new QLineEdit;
      auto* note = new MissingNote<Field>(key);
      inside->addWidget(edit);
      inside->addWidget(note);
      column->addWidget(row);
      // The row is what gets centred and the edit is what gets the focus. The row holds the note
      // too, so its height changes when the note appears.
      goes_.setField(key, row, edit);
      // Each keystroke rechecks the whole form, since filling one field can change which field the
      // check finds first.
      QObject::connect(edit, &QLineEdit::textChanged, [this] { recheck(); });
      (key == Field::amount ? amount_ : account_) = {row, edit, note};
    }
    column->addSpacing(900);
    area_.setWidget(body);
    area_.setWidgetResizable(true);
    area_.resize(400, 300);
    area_.show();
    // Positions and focus are only meaningful once the window is really on screen.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&area_));
  }

  // The order of the tests decides the answer: with both fields blank the amount is reported and
  // the account stays unmentioned. Text of spaces alone counts as blank because it is trimmed.
  std::optional<Field> check() const {
    if (amount_.edit->text().trimmed().isEmpty()) return Field::amount;
    if (account_.edit->text().trimmed().isEmpty()) return Field::account;
    return std::nullopt;
  }
  // What the form's save does.
  bool save() {
    const std::optional<Field> problem = check();
    if (!problem) return true;
    // The previous value goes in so that the press count can go on from it: with nothing stored
    // the new value has press 1, and after that press 2, even when the field is another one.
    setMissing(MissingField<Field>::after(
        missing_, *problem,
        *problem == Field::amount ? amountFieldMessage(amount_.edit->text().toStdString())
                                  : std::string("Pick an account.")));
    return false;
  }
  // The update reads the value before it is moved into missing_; the other way round it would be
  // handed a moved-from one. The recheck comes last because the notes read missing_.
  void setMissing(std::optional<MissingField<Field>> missing) {
    goes_.update(missing);
    missing_ = std::move(missing);
    recheck();
  }
  // A note needs both arguments to agree with its own field. With the amount filled after a
  // refused save, the check finds the account while missing_ still names the amount, so neither
  // note shows.
  void recheck() {
    amount_.note->follow(missing_, check());
    account_.note->follow(missing_, check());
  }
  // Lets the layouts follow the notes, then ends the running scroll at once.
  void settle() {
    // Pending events come first because a note that has just appeared makes its row taller and
    // shifts what lies below. Setting the time to the full duration then puts the scroll on its
    // final value without waiting.
    QApplication::processEvents();
    QVariantAnimation& motion = goes_.scroll()->motion();
    if (motion.state() == QAbstractAnimation::Running) motion.setCurrentTime(motion.duration());
  }
  int scrolled() const { return area_.verticalScrollBar()->value(); }
  // Where the middle of a row stands in the viewport.
  int rowMiddle(Field key) const {
    const QWidget* row = key == Field::amount ? amount_.row : account_.row;
    // Mapping to the viewport takes the scroll position into account, so the result is comparable
    // with half the viewport's height.
    return row->mapTo(area_.viewport(), row->rect().center()).y();
  }

  // Plain pointers without ownership: the widgets belong to the body's widget tree, and the body
  // belongs to the scroll area.
  struct Parts {
    QWidget* row = nullptr;
    QLineEdit* edit = nullptr;
    MissingNote<Field>* note = nullptr;
  };
  // The declaration order matters. Members are built from top to bottom and destroyed in reverse,
  // so goes_ comes after the sink and the area it was given and is gone before them.
  RecordingFeedbackSink feedback_;
  QScrollArea area_;
  GoesToMissing<Field> goes_;
  std::optional<MissingField<Field>> missing_;
  Parts amount_;
  Parts account_;
};
using Field = TwoFieldForm::Field;

TEST(MissingFieldTest, EachRefusedSaveCentresAndFocusesTheFieldAndPlaysTheError) {
  const InterfaceScope english("en_US", AppLanguage::english);
  TwoFieldForm form;
  for (int press = 1; press <= 2; ++press) {
    // Back to the top, so the second press has to scroll again and cannot pass on the position the
    // first one left.
    form.area_.verticalScrollBar()->setValue(0);
    EXPECT_FALSE(form.save());
    EXPECT_EQ(form.missing_->press, press);
    form.settle();
    // One pixel of tolerance covers the integer halving of the row and the viewport.
    EXPECT_NEAR(form.rowMiddle(Field::amount), form.area_.viewport()->height() / 2, 1);
    EXPECT_EQ(form.area_.focusWidget(), form.amount_.edit);
    ASSERT_EQ(form.feedback_.played.size(), static_cast<std::size_t>(press));
    EXPECT_EQ(form.feedback_.played.back(), platformFeedback(FeedbackKind::error));
    EXPECT_FALSE(form.amount_.note->isHidden());
    EXPECT_EQ(form.amount_.note->message(), QStringLiteral("Enter an amount."));
    EXPECT_EQ(form.amount_.note->label()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(form.account_.note->isHidden());
  }
}

TEST(MissingFieldTest, TheNoteFollowsTheInputWithoutAnotherSave) {
  const InterfaceScope english("en_US", AppLanguage::english);
  TwoFieldForm form;
  form.save();
  form.amount_.edit->setText(QStringLiteral("12.50"));
  EXPECT_TRUE(form.amount_.note->isHidden());
  // The account note waits for a save that names it.
  EXPECT_TRUE(form.account_.note->isHidden());
  // missing_ still names the amount, so once the check finds it blank again the note returns. The
  // feedback count stays at 1 because rechecking never goes through goes_.
  form.amount_.edit->clear();
  EXPECT_FALSE(form.amount_.note->isHidden());
  EXPECT_EQ(form.feedback_.played.size(), 1u);
}

TEST(MissingFieldTest, ASecondPressGoesToTheFieldTheCheckFindsThen) {
  const InterfaceScope english("en_US", AppLanguage::english);
  TwoFieldForm form;
  form.save();
  form.settle();
  form.amount_.edit->setText(QStringLiteral("12.50"));
  EXPECT_FALSE(form.save());
  EXPECT_EQ(form.missing_->field, Field::account);
  // The count belongs to the refusals in a row and not to the field: the amount was press 1 and
  // the account is press 2.
  EXPECT_EQ(form.missing_->press, 2);
  form.settle();
  EXPECT_NEAR(form.rowMiddle(Field::account), form.area_.viewport()->height() / 2, 1);
  EXPECT_EQ(form.area_.focusWidget(), form.account_.edit);
  EXPECT_TRUE(form.amount_.note->isHidden());
  EXPECT_EQ(form.account_.note->message(), QStringLiteral("Pick an account."));
  EXPECT_EQ(form.feedback_.played.size(), 2u);
  form.account_.edit->setText(QStringLiteral("Everyday"));
  EXPECT_TRUE(form.save());
}

TEST(MissingFieldTest, ClearingTheValueHidesTheNotesAndNeitherMovesNorPlays) {
  const InterfaceScope english("en_US", AppLanguage::english);
  TwoFieldForm form;
  form.save();
  form.settle();
  const int at = form.scrolled();
  form.amount_.edit->setFocus();
  form.area_.verticalScrollBar()->setValue(0);
  form.setMissing(std::nullopt);
  EXPECT_EQ(form.goes_.scroll()->motion().state(), QAbstractAnimation::Stopped);
  EXPECT_EQ(form.scrolled(), 0);
  // Shows that the first save did scroll, so the 0 above it means that clearing left the bar where
  // the test had put it.
  EXPECT_NE(at, 0);
  EXPECT_TRUE(form.amount_.note->isHidden());
  EXPECT_EQ(form.feedback_.played.size(), 1u);
  // Starting over, the next refusal is a first press again and plays again.
  form.save();
  // Clearing dropped the old value, so there was no press to count on from.
  EXPECT_EQ(form.missing_->press, 1);
  EXPECT_EQ(form.feedback_.played.size(), 2u);
}

TEST(MissingFieldTest, TheScrollTravelsOnTheSmoothSpringOrTheQuickEase) {
  const Motion::Animation spring = MissingFieldScroll::animation(false);
  EXPECT_EQ(spring.form, Motion::Animation::Form::spring);
  EXPECT_DOUBLE_EQ(spring.response, 0.42);
  EXPECT_DOUBLE_EQ(spring.dampingFraction, 1.0);
  const Motion::Animation reduced = MissingFieldScroll::animation(true);
  EXPECT_EQ(reduced.form, Motion::Animation::Form::curve);
  EXPECT_DOUBLE_EQ(reduced.duration, 0.18);

  ThemeController theme;
  for (bool reduce : {false, true}) {
    // The choice is made before the form exists, so the form's scroll is started under it. The
    // form is new in each round and begins unscrolled.
    theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = reduce});
    TwoFieldForm form;
    form.save();
    EXPECT_EQ(form.goes_.scroll()->motion().duration(),
              MissingFieldScroll::animation(reduce).milliseconds());
    // The move runs to its end by itself.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return form.goes_.scroll()->motion().state() == QAbstractAnimation::Stopped; },
        2000));
    EXPECT_NEAR(form.rowMiddle(Field::amount), form.area_.viewport()->height() / 2, 1);
  }
  // The look outlives this test, so reduced motion is switched off again for the ones that follow.
  theme.setChoice({.appearance = AppAppearance::light});
}

TEST(MissingFieldTest, ARowNearTheEndScrollsOnlyAsFarAsTheContentGoes) {
  QScrollArea area;
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  // All the space is above the field. Centring it in a viewport at most 200 high would need more
  // content below it than there is, so the scroll has to end at the bar's maximum.
  column->addSpacing(600);
  auto* last = new QLineEdit;
  column->addWidget(last);
  area.setWidget(body);
  area.setWidgetResizable(true);
  area.resize(300, 200);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  // No feedback sink is given here, and the scroll and the focus still have to work.
  GoesToMissing<NameField> goes(area, nullptr);
  goes.setField(NameField::name, last);
  goes.update(MissingField<NameField>{NameField::name, "Give it a name.", 1});
  QVariantAnimation& motion = goes.scroll()->motion();
  motion.setCurrentTime(motion.duration());
  // Without this the next comparison could hold trivially, with 0 equal to 0 in an area that has
  // nothing to scroll.
  EXPECT_GT(area.verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(area.verticalScrollBar()->value(), area.verticalScrollBar()->maximum());
  EXPECT_EQ(area.focusWidget(), last);
}

}  // namespace
}  // namespace missing_field_test
