// A photo of receipts side by side in the intake sheet, read by the real
// engine: the sheet asks which receipt to read, proposing nothing, and the
// receipt chosen is read alone.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <filesystem>

#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/navigation/navigator.h"
#include "app/receipts/receipt_intake_view.h"
#include "app/tests/receipts/receipt_intake_fixture.h"
#include "app/tests/support/recording_feedback_sink.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "platform/vision_text_recognizer.h"

namespace coffer {
namespace receipt_intake_sides_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;
using namespace testing::intake;

const std::filesystem::path sideBySide =
    std::filesystem::path(COFFER_RECEIPT_CORPUS) / "forms/f00-es-sidebyside.jpg";
const std::filesystem::path stacked =
    std::filesystem::path(COFFER_RECEIPT_CORPUS) / "forms/f00-es-stacked.jpg";

class IntakeSides : public ::testing::Test {
 protected:
  void TearDown() override {
    delete view;
    publishLanguage(AppLanguage::system);
  }
  void open() {
    view = new ReceiptIntakeView(s.store, &navigator, new ReceiptIntakeModel(CurrencyCode::eur()),
                                 {}, recognizer, &feedback);
    view->show();
    ASSERT_TRUE(spinUntil([&] { return view->isImporting(); }));
    view->importer()->reject();
  }
  // Whether the receipt chosen has been read: neither reading nor asking.
  bool sideRead() const {
    const Phase::Case kind = view->model().phase().kind;
    return kind != Phase::Case::reading && kind != Phase::Case::sideBySide;
  }
  // The card's button named `text`; null when there is none.
  QAbstractButton* button(const QString& text) {
    for (auto* found : view->findChildren<kit::PillButton*>())
      if (found->text() == text && found->isVisibleTo(view)) return found;
    return nullptr;
  }

  StoreSpace s;
  std::shared_ptr<VisionTextRecognizer> recognizer = std::make_shared<VisionTextRecognizer>();
  testing_support::RecordingFeedbackSink feedback;
  Navigator navigator;
  ReceiptIntakeView* view = nullptr;
};

TEST_F(IntakeSides, TheSheetAsksWhichReceiptAndReadsTheOneChosenAlone) {
  publishLanguage(AppLanguage::english);
  open();
  waitFor(view->importChosenFile(sideBySide));
  ASSERT_EQ(view->model().phase(), Phase::sideBySide());
  EXPECT_EQ(view->model().receiptsSideBySide(), 2U);
  // Nothing of either receipt is proposed.
  EXPECT_FALSE(view->model().pending());
  EXPECT_TRUE(view->model().papers().empty());
  EXPECT_EQ(view->cardTitle()->text(), QStringLiteral("More than one receipt in this photo"));
  EXPECT_EQ(view->cardPrimary()->text(), QStringLiteral("Left receipt"));
  ASSERT_NE(button(QStringLiteral("Try another photo")), nullptr);
  QAbstractButton* right = button(QStringLiteral("Right receipt"));
  ASSERT_NE(right, nullptr);
  right->click();
  ASSERT_TRUE(spinUntil([&] { return sideRead(); }));
  // The right-hand receipt alone: its shop and its own total.
  ASSERT_TRUE(view->model().pending());
  EXPECT_EQ(view->model().pending()->printedMerchant, "CARNICERIA SAN ROQUE");
  EXPECT_EQ(view->model().pending()->statedTotal, euros(11977));
  EXPECT_EQ(view->model().receiptsSideBySide(), 0U);
}

// Receipts one above the other are offered upper and lower, and the lower
// one chosen is read alone.
TEST_F(IntakeSides, ReceiptsOneAboveTheOtherAreOfferedUpperAndLower) {
  publishLanguage(AppLanguage::english);
  open();
  waitFor(view->importChosenFile(stacked));
  ASSERT_EQ(view->model().phase(), Phase::sideBySide());
  EXPECT_EQ(view->model().receiptsSideBySide(), 2U);
  EXPECT_TRUE(view->model().receiptsOneAboveAnother());
  EXPECT_FALSE(view->model().pending());
  EXPECT_EQ(view->cardPrimary()->text(), QStringLiteral("Upper receipt"));
  EXPECT_EQ(button(QStringLiteral("Left receipt")), nullptr);
  QAbstractButton* lower = button(QStringLiteral("Lower receipt"));
  ASSERT_NE(lower, nullptr);
  lower->click();
  ASSERT_TRUE(spinUntil([&] { return sideRead(); }));
  ASSERT_TRUE(view->model().pending());
  EXPECT_EQ(view->model().pending()->printedMerchant, "CARNICERIA SAN ROQUE");
  EXPECT_EQ(view->model().pending()->statedTotal, euros(11977));
}

TEST_F(IntakeSides, AnotherPhotoLeavesTheChoiceAndTheCardSpeaksSpanish) {
  publishLanguage(AppLanguage::spanish);
  open();
  waitFor(view->importChosenFile(sideBySide));
  ASSERT_EQ(view->model().phase(), Phase::sideBySide());
  EXPECT_EQ(view->cardTitle()->text(), QStringLiteral("Hay más de un tique en esta foto"));
  EXPECT_NE(button(QStringLiteral("Tique de la derecha")), nullptr);
  EXPECT_FALSE(view->model().receiptsOneAboveAnother());
  view->tryAnotherPhoto();
  EXPECT_EQ(view->model().receiptsSideBySide(), 0U);
  // Past the question, a side is no longer read.
  waitFor(view->readSide(0));
  EXPECT_NE(view->model().phase(), Phase::reading());
  EXPECT_FALSE(view->model().pending());
}

}  // namespace
}  // namespace receipt_intake_sides_test
}  // namespace coffer
