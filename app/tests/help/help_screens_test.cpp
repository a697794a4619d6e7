/*
 * Drives the help screens as a reader would: the list of topics, a topic's page, the sheet that
 * shows a single page and the button that opens such a sheet. The tests click and type, then read
 * labels, focus and the depth of the navigation stack. Texts are compared word for word, so each
 * test first publishes its language through a scope guard.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "app/help/help_topic_sheet.h"
#include "app/help/help_topic_view.h"
#include "app/help/how_it_works_button.h"
#include "app/help/how_it_works_view.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "core/support/app_language.h"

namespace coffer {
namespace help_screens_test {
namespace {

// Publishes a language for one test, English again afterwards.
struct InterfaceLanguage {
  // The guard comes first in each test, so the language is set before any widget is built and is
  // put back only after the test's other locals are gone.
  explicit InterfaceLanguage(AppLanguage language) { publishLanguage(language); }
  // English is published whatever the language was before, so one guard must not be nested inside
  // another.
  ~InterfaceLanguage() { publishLanguage(AppLanguage::english); }
};

// Every label of `widget` shows its text as plain text.
void expectPlainLabels(const QWidget& widget) {
  const auto labels = widget.findChildren<QLabel*>();
  // Without this check a widget that has no labels would pass the loop unexamined. The search goes
  // through all levels, so labels inside rows and cards are included.
  EXPECT_FALSE(labels.isEmpty());
  // A QLabel starts out as AutoText, which may render a text that looks like markup. Plain text
  // shows the characters as they are written.
  for (const QLabel* label : labels)
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
}

// The list inside a navigation stack of its own, as the window shows it.
struct ListInStack {
  ListInStack() {
    list = new HowItWorksView;
    stack = new kit::SheetStack(list, &window);
    stack->setTitle(HowItWorksView::title());
    auto* column = new QVBoxLayout(&window);
    column->addWidget(stack);
    // The keyboard test relies on this height being too small for all the rows, since focusing the
    // last one has to move the scroll bar.
    window.resize(720, 640);
    window.show();
  }
  // The window is held by value and deletes its child, the stack, so the two pointers below are
  // good only while the window lives.
  QWidget window;
  HowItWorksView* list;
  kit::SheetStack* stack;
};

TEST(HowItWorksViewTest, ListsEveryTopicInOrderAndARowOpensItsPage) {
  InterfaceLanguage english(AppLanguage::english);
  ListInStack shown;
  const auto& rows = shown.list->rows();
  // Fatal on a mismatch, because the loop below uses one index for both lists.
  ASSERT_EQ(rows.size(), HelpTopic::catalogue().size());
  // The comparison with the catalogue would still hold if a topic vanished from both sides. The
  // fixed number catches that.
  EXPECT_EQ(rows.size(), 33u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->topic().id, HelpTopic::catalogue()[i].id);
    EXPECT_EQ(rows[i]->accessibleName(), rows[i]->titleLabel()->text());
    EXPECT_EQ(rows[i]->accessibleDescription(), rows[i]->summaryLabel()->text());
  }
  EXPECT_EQ(rows.front()->titleLabel()->text(), QStringLiteral("Adding an account"));
  EXPECT_EQ(rows.back()->titleLabel()->text(), QStringLiteral("Keeping Tallyfern up to date"));
  EXPECT_EQ(rows.front()->titleLabel()->step(), kit::TypeRamp::Step::bodyStrong);
  EXPECT_EQ(rows.front()->summaryLabel()->step(), kit::TypeRamp::Step::caption);
  EXPECT_EQ(rows.front()->summaryLabel()->token(), kit::ColorToken::inkSecondary);
  // The summary shown is the Linux one.
  EXPECT_EQ(rows[30]->summaryLabel()->text(),
            QStringLiteral("Your system password to open Tallyfern."));
  EXPECT_EQ(shown.stack->title(), QStringLiteral("How it works"));
  expectPlainLabels(*shown.list);

  // The list itself counts as depth 1, so the opened page makes 2 and pop() goes back to 1.
  QTest::mouseClick(rows[1], Qt::LeftButton);
  ASSERT_EQ(shown.stack->depth(), 2);
  // The cast gives null for any other kind of page, which makes the next check a check of the
  // type.
  auto* page = qobject_cast<HelpTopicView*>(shown.stack->top());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->topic().id, "recordTransaction");
  EXPECT_TRUE(shown.stack->bar()->isVisible());
  shown.stack->pop();
  EXPECT_EQ(shown.stack->depth(), 1);
}

TEST(HowItWorksViewTest, TheKeyboardMovesAlongTheRowsAndOpensOne) {
  InterfaceLanguage english(AppLanguage::english);
  ListInStack shown;
  const auto& rows = shown.list->rows();
  // A widget reports focus only while its window is the active one, so the window is activated
  // before the first setFocus().
  QApplication::setActiveWindow(&shown.window);
  rows[0]->setFocus();
  ASSERT_TRUE(rows[0]->hasFocus());
  QTest::keyClick(rows[0], Qt::Key_Down);
  EXPECT_TRUE(rows[1]->hasFocus());
  // Tab steps along the rows just as Down does. The focus goes 0, 1, 2 and then back to 1 with Up,
  // so Return opens the second topic.
  QTest::keyClick(rows[1], Qt::Key_Tab);
  EXPECT_TRUE(rows[2]->hasFocus());
  QTest::keyClick(rows[2], Qt::Key_Up);
  EXPECT_TRUE(rows[1]->hasFocus());
  QTest::keyClick(rows[1], Qt::Key_Return);
  ASSERT_EQ(shown.stack->depth(), 2);
  EXPECT_EQ(qobject_cast<HelpTopicView*>(shown.stack->top())->topic().id, "recordTransaction");
  shown.stack->pop();
  // Space opens too; the last row is scrolled into view when focused.
  rows.back()->setFocus();
  QApplication::processEvents();
  EXPECT_GT(shown.list->verticalScrollBar()->value(), 0);
  QTest::keyClick(rows.back(), Qt::Key_Space);
  EXPECT_EQ(qobject_cast<HelpTopicView*>(shown.stack->top())->topic().id, "updates");
}

TEST(HelpTopicViewTest, ExplainsWithTheLinuxWordingOrTheBodyAndAnExampleCard) {
  InterfaceLanguage english(AppLanguage::english);
  // The lookup's result is dereferenced unchecked, so the ids used in these page tests have to
  // exist in the catalogue.
  HelpTopicView record(*HelpTopic::topic("recordTransaction"));
  EXPECT_TRUE(record.explanationLabel()->text().startsWith(
      QStringLiteral("Choose New in the toolbar, or press Ctrl+N")));
  EXPECT_FALSE(record.explanationLabel()->text().contains(QStringLiteral("Command")));
  EXPECT_EQ(record.title(), QStringLiteral("Recording a transaction"));

  HelpTopicView split(*HelpTopic::topic("splitting"));
  const QString body = split.explanationLabel()->text();
  EXPECT_TRUE(body.startsWith(QStringLiteral("One supermarket receipt")));
  // Two blank-line breaks mean three paragraphs, all of them inside the one label.
  EXPECT_EQ(body.count(QStringLiteral("\n\n")), 2);
  EXPECT_EQ(split.exampleHeading()->text(), QStringLiteral("For example"));
  EXPECT_EQ(split.exampleHeading()->step(), kit::TypeRamp::Step::bodyStrong);
  EXPECT_EQ(split.exampleLabel()->token(), kit::ColorToken::inkSecondary);
  EXPECT_TRUE(split.exampleLabel()->text().startsWith(QStringLiteral("60 at the pharmacy")));
  EXPECT_EQ(split.exampleCard()->padding(), 16);
  expectPlainLabels(split);
}

TEST(HelpTopicViewTest, LongTextsWrapInFullAndThePageScrolls) {
  InterfaceLanguage english(AppLanguage::english);
  for (const char* id : {"currencies", "envelopes"}) {
    SCOPED_TRACE(id);
    HelpTopicView page(*HelpTopic::topic(id));
    // The page is made small on purpose: narrow enough to wrap the text over many lines and low
    // enough that it has to scroll.
    page.resize(420, 300);
    page.show();
    // The layout has to run before the heights below mean anything.
    QApplication::processEvents();
    const kit::KitLabel* explanation = page.explanationLabel();
    // Many lines, and every one of them given room.
    EXPECT_GT(explanation->height(), 8 * explanation->fontMetrics().height());
    // heightForWidth() is what the wrapped text needs at the width it was given. A smaller height
    // would cut off the last lines.
    EXPECT_GE(explanation->height(), explanation->heightForWidth(explanation->width()));
    EXPECT_GE(page.exampleLabel()->height(),
              page.exampleLabel()->heightForWidth(page.exampleLabel()->width()));
    EXPECT_GT(page.verticalScrollBar()->maximum(), 0);
    // Content no wider than the viewport means the reader never has to scroll sideways.
    EXPECT_LE(page.widget()->width(), page.viewport()->width());
  }
}

TEST(HelpTopicSheetTest, AKnownIdShowsItsPageWithDoneAndAnUnknownOneNothing) {
  InterfaceLanguage english(AppLanguage::english);
  // Declared before the window, because the callback held by the sheet refers to this counter and
  // must not outlive it.
  int done = 0;
  QWidget window;
  auto* host = new kit::SheetHost(new HelpTopicSheet("envelopes", [&done] { ++done; }), &window);
  host->sheetChrome();
  window.show();
  host->present();
  auto* sheet = static_cast<HelpTopicSheet*>(host->content());
  ASSERT_NE(sheet->stack(), nullptr);
  EXPECT_EQ(sheet->stack()->title(), QStringLiteral("Budget"));
  EXPECT_EQ(kit::sheetSize(sheet), kit::SheetSize::managing);
  EXPECT_EQ(sheet->stack()->minimumSize(),
            QSize(HelpTopicSheet::kMinimumWidth, HelpTopicSheet::kMinimumHeight));
  ASSERT_NE(sheet->doneButton(), nullptr);
  EXPECT_EQ(sheet->doneButton()->text(), QStringLiteral("Done"));
  EXPECT_EQ(sheet->doneButton()->accessibleName(), QStringLiteral("Done"));
  QTest::mouseClick(sheet->doneButton(), Qt::LeftButton);
  EXPECT_EQ(done, 1);
  // Return runs Done as well; the sheet does not close itself.
  QApplication::setActiveWindow(host);
  // Focus is on the page, not on the button, so this shows that Return reaches Done from the text
  // as well.
  sheet->page()->setFocus();
  QTest::keyClick(sheet->page(), Qt::Key_Return);
  EXPECT_EQ(done, 2);
  EXPECT_TRUE(host->isVisible());
  host->reject();

  // "Envelopes" differs from the known id only by its capital letter, so ids are matched by exact
  // case. For an id that is not found the sheet builds no child widgets, and its accessors give
  // null, which callers must expect.
  for (const char* id : {"Envelopes", ""}) {
    HelpTopicSheet empty(id, [&done] { ++done; });
    EXPECT_EQ(empty.topic(), std::nullopt);
    EXPECT_EQ(empty.stack(), nullptr);
    EXPECT_EQ(empty.doneButton(), nullptr);
    EXPECT_TRUE(empty.findChildren<QWidget*>().isEmpty());
  }
}

TEST(HowItWorksButtonTest, OpensItsTopicInASheetOfItsOwnUntilClosed) {
  InterfaceLanguage english(AppLanguage::english);
  QWidget page;
  auto* button = new HowItWorksButton("envelopes", &page);
  // A second button on the same page shows that opening one leaves the other alone.
  auto* other = new HowItWorksButton("commitments", &page);
  page.resize(600, 400);
  page.show();
  EXPECT_EQ(button->label()->text(), QStringLiteral("How it works"));
  EXPECT_EQ(button->accessibleName(), QStringLiteral("How it works"));
  EXPECT_EQ(button->focusPolicy(), Qt::StrongFocus);
  EXPECT_FALSE(button->isShowing());

  auto openedSheet = [](HowItWorksButton* b) {
    // A button has no sheet while closed, so the helper passes that null on instead of reaching
    // into it.
    return b->sheet() ? static_cast<HelpTopicSheet*>(b->sheet()->content()) : nullptr;
  };
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(button->isShowing());
  ASSERT_NE(openedSheet(button), nullptr);
  EXPECT_TRUE(button->sheet()->hasChrome());
  EXPECT_TRUE(button->sheet()->isVisible());
  EXPECT_EQ(openedSheet(button)->stack()->title(), QStringLiteral("Budget"));
  EXPECT_FALSE(other->isShowing());
  // Pressed again while open, nothing more opens.
  QPointer<kit::SheetHost> first = button->sheet();
  button->click();
  EXPECT_EQ(button->sheet(), first.data());

  // The sheet does not close on Done by itself, so it is the button that has to close it here.
  QTest::mouseClick(openedSheet(button)->doneButton(), Qt::LeftButton);
  EXPECT_FALSE(button->isShowing());
  EXPECT_EQ(button->sheet(), nullptr);
  QApplication::processEvents();
  // processEvents() leaves deletions asked for with deleteLater() waiting, so they are sent by
  // hand before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());

  // Reopened from the keyboard; Escape closes it another way.
  QApplication::setActiveWindow(&page);
  button->setFocus();
  QTest::keyClick(button, Qt::Key_Return);
  ASSERT_TRUE(button->isShowing());
  QTest::keyClick(button->sheet(), Qt::Key_Escape);
  // The button lets go of its sheet whether it was closed by Done, by Escape or by reject(). If it
  // kept the old one, the next press would count as already open.
  EXPECT_FALSE(button->isShowing());
  EXPECT_EQ(button->sheet(), nullptr);

  other->click();
  ASSERT_TRUE(other->isShowing());
  EXPECT_EQ(openedSheet(other)->topic()->id, "commitments");
  other->sheet()->reject();
  EXPECT_FALSE(other->isShowing());
}

TEST(HelpScreensTest, SpanishShowsTheSpanishWordingOfEveryText) {
  InterfaceLanguage spanish(AppLanguage::spanish);
  HowItWorksView list;
  EXPECT_EQ(HowItWorksView::title(), QStringLiteral("Cómo funciona"));
  EXPECT_EQ(list.rows().front()->titleLabel()->text(), QStringLiteral("Añadir una cuenta"));
  EXPECT_EQ(list.rows()[3]->summaryLabel()->text(),
            QStringLiteral("Un pago, varias categorías o varias cuentas."));
  HelpTopicView page(*HelpTopic::topic("appLock"));
  EXPECT_EQ(page.title(), QStringLiteral("Bloquear la aplicación"));
  EXPECT_TRUE(page.explanationLabel()->text().contains(QStringLiteral("contraseña del sistema")));
  EXPECT_EQ(page.exampleHeading()->text(), QStringLiteral("Por ejemplo"));
  HowItWorksButton button("reconcile");
  EXPECT_EQ(button.label()->text(), QStringLiteral("Cómo funciona"));
  // The callback can stay empty because Done is only read here, not pressed.
  HelpTopicSheet sheet("reconcile", {});
  EXPECT_EQ(sheet.stack()->title(), QStringLiteral("Conciliar"));
  EXPECT_EQ(sheet.doneButton()->text(), QStringLiteral("Hecho"));
}

}  // namespace
}  // namespace help_screens_test
}  // namespace coffer
