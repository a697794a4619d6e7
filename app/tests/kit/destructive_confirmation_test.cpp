/*
 * Runs the delete alert through four cases of focus and key, comparing the code it finishes with
 * to the expected one. Each case builds a fresh window and alert, so no focus or result carries
 * over.
 */
#include "app/kit/destructive_confirmation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "app/tests/support/waiting.h"

namespace coffer {
namespace destructive_confirmation_test {
namespace {

// Return presses the button with the focus: the destructive one as the
// alert opens, Cancel once the caller or the user moved there; Escape
// cancels.
TEST(DestructiveConfirmationTest, ReturnPressesTheFocusedButtonAndEscapeCancels) {
  enum class Focus { asOpened, cancel };
  struct Case {
    Focus focus;
    Qt::Key key;
    QDialog::DialogCode ends;
  };
  for (const Case& c : {Case{Focus::asOpened, Qt::Key_Return, QDialog::Accepted},
                        Case{Focus::asOpened, Qt::Key_Enter, QDialog::Accepted},
                        Case{Focus::cancel, Qt::Key_Return, QDialog::Rejected},
                        Case{Focus::asOpened, Qt::Key_Escape, QDialog::Rejected}}) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.focus) << " " << c.key);
    QWidget window;
    window.resize(500, 400);
    window.show();
    QPointer<kit::DestructiveConfirmation> box = new kit::DestructiveConfirmation(
        &window, QStringLiteral("Delete this?"), QString(), QStringLiteral("Delete"));
    if (c.focus == Focus::cancel) box->cancelButton()->setFocus();
    // Rejected is 0 and Accepted is 1, so -1 marks an alert that has not finished and matches
    // neither.
    int ended = -1;
    QObject::connect(box, &QDialog::finished, [&](int result) { ended = result; });
    box->open();
    QApplication::setActiveWindow(box);
    ASSERT_TRUE(testing::spinUntil([&] { return QApplication::activeWindow() == box; }));
    QWidget* focused = c.focus == Focus::cancel ? box->cancelButton() : box->deleteButton();
    // The key goes to whichever widget has the focus, so the expected button must hold it first;
    // otherwise Return could press the other one.
    ASSERT_TRUE(testing::spinUntil([&] { return QApplication::focusWidget() == focused; }));
    QTest::keyClick(QApplication::focusWidget(), c.key);
    EXPECT_EQ(ended, c.ends);
    // The QPointer is null if the alert has already deleted itself, so it is not deleted twice.
    if (box) delete box;
  }
}

}  // namespace
}  // namespace destructive_confirmation_test
}  // namespace coffer
