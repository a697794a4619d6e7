/*
 * Checks how one transaction row is laid out, worded and painted, and how the list model feeds it.
 * Most tests build an item with rowItemOf, ask a TransactionRowDelegate for its layout in a fixed
 * rectangle and compare the returned texts, colours and rectangles, so they need no widget or
 * painter. One test paints into an image and reads its pixels back, and the last one goes through
 * the roles of TransactionRowModel. The fixture sets the interface to US English, on which the
 * expected wording and money formats depend.
 */
#include "app/kit/transaction_row.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/kit/theme.h"
#include "app/kit/transaction_row_model.h"
#include "core/tests/support/interface_scope.h"

namespace transaction_row_test {
namespace {

using namespace coffer;
using namespace coffer::kit;

constexpr KitAppearance kRowLook{ColorScheme::light};
const QRectF kRowRect(0, 0, 900, 68);

// Amounts are in cents, negative for spending: -1'250 is €12.50 spent. Ids are random, so two
// items made with the same arguments still differ.
TransactionRowItem rowItemOf(std::int64_t minorUnits, int accounts = 1,
                             std::vector<std::string> tags = {}) {
  TransactionRowItem item;
  item.id = Uuid::random();
  item.date = CalendarDate{2026, 3, 14};
  // The ids form a set, so each account needs a fresh one for the size to reach the count asked
  // for.
  for (int i = 0; i < accounts; ++i) item.accountIDs.insert(Uuid::random());
  item.payee = "Mercadona";
  item.category = "Groceries";
  item.dateLabel = "14 Mar";
  item.amount = Money{minorUnits, CurrencyCode::eur()};
  item.symbolName = "cart";
  item.tint = KitColor::palette(3);
  item.status = TransactionStatus::cleared;
  item.tags = std::move(tags);
  return item;
}

class TransactionRowTest : public ::testing::Test {
 protected:
  coffer::testing::InterfaceScope english_{"en_US", AppLanguage::english};
};

TEST_F(TransactionRowTest, TheSelectionCircleTakesRoomOnlyWhileTheListIsChoosing) {
  for (Density density : {Density::compact, Density::comfortable}) {
    const TransactionRowDelegate delegate(density, true);
    const auto m = TransactionRowMeasures::of(density);
    const auto item = rowItemOf(-1'250);
    // The second argument has three states: nullopt while the list is not choosing, false for a
    // row that could be chosen, true for a chosen one.
    const auto plain = delegate.layout(item, std::nullopt, kRowRect, false);
    EXPECT_FALSE(plain.selection);
    EXPECT_DOUBLE_EQ(plain.categoryCircle.left(), m.horizontalPadding);
    const auto choosing = delegate.layout(item, false, kRowRect, false);
    ASSERT_TRUE(choosing.selection);
    EXPECT_DOUBLE_EQ(choosing.selection->width(), m.selectionSymbol);
    EXPECT_DOUBLE_EQ(choosing.categoryCircle.left(),
                     m.horizontalPadding + m.selectionSymbol + m.spacing);
  }
}

TEST_F(TransactionRowTest, TransfersSayTransferWhenComfortableAndNeverShowTheBadge) {
  // Three accounts would give an ordinary row a badge, so its absence below comes from the
  // transfer flag.
  auto transfer = rowItemOf(-5'000, 3);
  transfer.isTransfer = true;
  transfer.category = "Transfer";
  const TransactionRowDelegate comfortable(Density::comfortable, true);
  const auto wide = comfortable.layout(transfer, std::nullopt, kRowRect, false);
  ASSERT_TRUE(wide.secondLine);
  EXPECT_EQ(wide.secondLine->text, QStringLiteral("Transfer"));
  EXPECT_FALSE(wide.badge);

  const TransactionRowDelegate compact(Density::compact, true);
  const auto columns = compact.layout(transfer, std::nullopt, kRowRect, false);
  ASSERT_TRUE(columns.category);
  EXPECT_EQ(columns.category->text, QStringLiteral("Transfer"));
  ASSERT_TRUE(columns.date);
  EXPECT_EQ(columns.date->text, QStringLiteral("14 Mar"));
  EXPECT_FALSE(columns.badge);
}

TEST_F(TransactionRowTest, TheSecondLineJoinsCategoryAndDateOnlyWhenTheDateIsShown) {
  const auto item = rowItemOf(-1'250);
  EXPECT_EQ(transactionSecondLine(item, true), "Groceries \u00B7 14 Mar");
  EXPECT_EQ(transactionSecondLine(item, false), "Groceries");
  const TransactionRowDelegate compact(Density::compact, false);
  // The delegate's second constructor argument decides about the date: with false the compact row
  // has no date column at all, not an empty one.
  EXPECT_FALSE(compact.layout(item, std::nullopt, kRowRect, false).date);
}

TEST_F(TransactionRowTest, TheBadgeCountsTwoOrMoreAccounts) {
  EXPECT_FALSE(AccountCountBadge::of(rowItemOf(-100, 1)));
  const auto badge = AccountCountBadge::of(rowItemOf(-100, 3));
  ASSERT_TRUE(badge);
  EXPECT_EQ(badge->text(), "3");
  EXPECT_EQ(badge->label(), "Paid from 3 accounts");
  const TransactionRowDelegate delegate(Density::comfortable, true);
  const auto layout = delegate.layout(rowItemOf(-100, 3), std::nullopt, kRowRect, false);
  ASSERT_TRUE(layout.badge);
  EXPECT_EQ(layout.badgeText, QStringLiteral("3"));
  // The badge sits after the second line's text and must not overlap it.
  EXPECT_GT(layout.badge->left(), layout.secondLine->rect.right());
}

// At most two chips are shown and the rest become a count: seven names give two chips and "+5",
// while exactly two give no count.
TEST_F(TransactionRowTest, TagsShowTwoChipsAndCountTheRest) {
  struct Case {
    std::size_t names;
    std::size_t chips;
    std::optional<std::string> more;
  };
  for (const Case& c : {Case{0, 0, std::nullopt}, Case{1, 1, std::nullopt},
                        Case{2, 2, std::nullopt}, Case{3, 2, "+1"}, Case{7, 2, "+5"}}) {
    SCOPED_TRACE(c.names);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < c.names; ++i) names.push_back("tag" + std::to_string(i));
    const TagStrip strip = TagStrip::of(names);
    EXPECT_EQ(strip.chips.size(), c.chips);
    EXPECT_EQ(strip.more, c.more);
    const TransactionRowDelegate delegate(Density::compact, true);
    const auto layout = delegate.layout(rowItemOf(-1, 1, names), std::nullopt, kRowRect, false);
    EXPECT_EQ(layout.chips.size(), c.chips);
    EXPECT_EQ(layout.more.has_value(), c.more.has_value());
  }
  // Markup in a tag name stays as literal text, neither stripped nor escaped.
  EXPECT_EQ(TagStrip::of({"<b>Viaje</b>", "b"}).chips.front(), "<b>Viaje</b>");
}

// Only a gain is coloured. Spending and zero stay in plain ink, and a hidden amount takes the
// secondary ink so that its colour does not give the sign away.
TEST_F(TransactionRowTest, TheAmountIsSignedAndColouredByItsSign) {
  const TransactionRowDelegate delegate(Density::compact, true);
  const auto gain = delegate.layout(rowItemOf(12'000), std::nullopt, kRowRect, false);
  EXPECT_TRUE(gain.amount.text.startsWith(QLatin1Char('+')));
  EXPECT_EQ(gain.amountColor, ColorToken::positive);
  const auto zero = delegate.layout(rowItemOf(0), std::nullopt, kRowRect, false);
  EXPECT_FALSE(zero.amount.text.contains(QLatin1Char('+')));
  EXPECT_FALSE(zero.amount.text.contains(QLatin1Char('-')));
  EXPECT_EQ(zero.amountColor, ColorToken::ink);
  const auto spent = delegate.layout(rowItemOf(-1'250), std::nullopt, kRowRect, false);
  // The sign is the typographic minus U+2212, not the ASCII hyphen, so comparisons must use the
  // same character.
  EXPECT_EQ(spent.amount.text, QStringLiteral("\u2212€12.50"));
  EXPECT_EQ(spent.amountColor, ColorToken::ink);
  const auto hidden = delegate.layout(rowItemOf(-1'250), std::nullopt, kRowRect, true);
  // Looks for the leading digits of €12.50, which must not survive in the hidden text.
  EXPECT_FALSE(hidden.amount.text.contains(QLatin1String("12")));
  EXPECT_EQ(hidden.amountColor, ColorToken::inkSecondary);
  // The column keeps its minimum width and its trailing edge.
  EXPECT_DOUBLE_EQ(spent.amount.rect.width(), 78);
  EXPECT_DOUBLE_EQ(spent.amount.rect.right(), gain.amount.rect.right());
}

TEST_F(TransactionRowTest, CompactColumnsLineUpWhateverThePayeeAndCategoryLengths) {
  const TransactionRowDelegate delegate(Density::compact, true);
  // Both rows carry the same tag, so a difference in the chip's position could come only from the
  // texts before it.
  auto shortItem = rowItemOf(-100, 1, {"work"});
  auto longItem = rowItemOf(-100, 1, {"work"});
  longItem.payee = "Supermercados de la Comunidad Autónoma con un nombre larguísimo, S.A.";
  longItem.category = "Alimentación, droguería y otros gastos de la casa";
  const auto a = delegate.layout(shortItem, std::nullopt, kRowRect, false);
  const auto b = delegate.layout(longItem, std::nullopt, kRowRect, false);
  EXPECT_LE(b.payee.rect.width(), 200);
  // U+2026 is the ellipsis that ends a shortened text; the columns stop at 200 for the payee and
  // 150 for the category.
  EXPECT_TRUE(b.payee.text.endsWith(QChar(0x2026)));
  EXPECT_LE(b.category->rect.width(), 150);
  EXPECT_TRUE(b.category->text.endsWith(QChar(0x2026)));
  // Equal left edges for short and long texts show that columns take their place from the row, not
  // from the text inside them.
  EXPECT_DOUBLE_EQ(a.category->rect.left(), b.category->rect.left());
  EXPECT_DOUBLE_EQ(a.date->rect.left(), b.date->rect.left());
  EXPECT_DOUBLE_EQ(a.chips.front().rect.left(), b.chips.front().rect.left());
}

TEST_F(TransactionRowTest, ANarrowCompactRowNarrowsItsColumnsSoTheDateIsNeverCut) {
  const TransactionRowDelegate delegate(Density::compact, true);
  const auto item = rowItemOf(-100);
  const auto wide = delegate.layout(item, std::nullopt, kRowRect, false);
  EXPECT_EQ(wide.payee.rect.width(), 200);
  for (const double width : {560.0, 470.0, 300.0}) {
    const auto narrow = delegate.layout(item, std::nullopt, QRectF(0, 0, width, 44), false);
    ASSERT_TRUE(narrow.date) << width;
    EXPECT_EQ(narrow.date->text, "14 Mar") << width;
    // Half a pixel of tolerance absorbs rounding of fractional text widths.
    EXPECT_LE(narrow.date->rect.right(), narrow.textBlock.right() + 0.5) << width;
    EXPECT_LE(narrow.payee.rect.right(), narrow.category->rect.left()) << width;
    EXPECT_LE(narrow.category->rect.right(), narrow.date->rect.left()) << width;
  }
}

TEST_F(TransactionRowTest, StatusesHaveTheirOwnSymbolColourAndLabel) {
  EXPECT_EQ(StatusDot::of(TransactionStatus::pending).symbol, "clock");
  EXPECT_EQ(StatusDot::of(TransactionStatus::pending).color, ColorToken::caution);
  EXPECT_EQ(StatusDot::label(TransactionStatus::pending), "Pending");
  EXPECT_EQ(StatusDot::of(TransactionStatus::cleared).symbol, "checkmark");
  EXPECT_EQ(StatusDot::of(TransactionStatus::cleared).color, ColorToken::inkTertiary);
  EXPECT_EQ(StatusDot::label(TransactionStatus::cleared), "Confirmed");
  EXPECT_EQ(StatusDot::of(TransactionStatus::reconciled).symbol, "checkmark.seal.fill");
  EXPECT_EQ(StatusDot::of(TransactionStatus::reconciled).color, ColorToken::positive);
  EXPECT_EQ(StatusDot::label(TransactionStatus::reconciled), "Reconciled");
  // This inner scope replaces the fixture's English for the rest of the test. The labels are
  // worded when asked for, so the same calls now answer in Spanish.
  const coffer::testing::InterfaceScope spanish("es_ES", AppLanguage::spanish);
  EXPECT_EQ(StatusDot::label(TransactionStatus::cleared), "Confirmado");
  EXPECT_EQ(AccountCountBadge{3}.label(), "Pagado desde 3 cuentas");
}

TEST_F(TransactionRowTest, TheRowReadsAsOneTextOfItsPartsInOrder) {
  const TransactionRowDelegate delegate(Density::comfortable, true);
  // The spoken text follows the visible row: of three tags two are read and the third becomes
  // "+1", just as the chips show them.
  EXPECT_EQ(
      delegate.accessibleText(rowItemOf(-1'250, 2, {"food", "trip", "x"}), false),
      "Mercadona, Groceries \u00B7 14 Mar, Paid from 2 accounts, food, trip, +1, \u2212€12.50, "
      "Confirmed");
  // "Hidden" takes the amount's place. With one account and no tags, those parts are dropped whole
  // and leave no stray comma.
  EXPECT_EQ(delegate.accessibleText(rowItemOf(-1'250), true),
            "Mercadona, Groceries \u00B7 14 Mar, Hidden, Confirmed");
}

TEST_F(TransactionRowTest, PaintsTheChosenTickInTheAccent) {
  const TransactionRowDelegate delegate(Density::comfortable, true);
  QImage image(900, 68, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  const auto item = rowItemOf(-1'250);
  {
    // The enclosing block ends the painter before the image is read, so that all painting has
    // reached the pixels.
    QPainter painter(&image);
    delegate.paintRow(painter, item, true, kRowRect, false, kRowLook);
  }
  // Asking for the layout with the arguments used for painting finds the circle without repeating
  // its geometry here.
  const auto layout = delegate.layout(item, true, kRowRect, false);
  const QPoint middle = layout.selection->center().toPoint();
  bool accentSeen = false;
  // Scans 13 pixels on a line six above the circle's centre. One exact match is enough, since
  // pixels of the tick or of a blended edge may have another colour.
  for (int dx = -6; dx <= 6 && !accentSeen; ++dx) {
    accentSeen = image.pixelColor(middle.x() + dx, middle.y() - 6).rgb() ==
                 tokenColor(ColorToken::accent, kRowLook).rgb();
  }
  EXPECT_TRUE(accentSeen);
  // The height depends on the density alone, 68 or 40, so an empty option and index will do.
  EXPECT_EQ(delegate.sizeHint(QStyleOptionViewItem(), QModelIndex()).height(), 68);
  EXPECT_EQ(TransactionRowDelegate(Density::compact, true)
                .sizeHint(QStyleOptionViewItem(), QModelIndex())
                .height(),
            40);
}

TEST_F(TransactionRowTest, TheModelAnswersTheItemTheChoiceAndAnAccessibleTextThatHonoursHiding) {
  // The false leaves dates out, which is why the accessible texts below have no "14 Mar".
  TransactionRowModel model(Density::comfortable, false);
  auto first = rowItemOf(-1'250);
  auto second = rowItemOf(300);
  model.setRows({first, second});
  const auto* item =
      model.index(1).data(TransactionRowRole::item).value<const TransactionRowItem*>();
  // The role carries a pointer, not a copy of the item. A variant of another type would convert to
  // null, so this must stop the test before the dereference.
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(*item, second);
  // Until a choice is set the role answers an invalid variant, which is different from false: the
  // list is not choosing.
  EXPECT_FALSE(model.index(0).data(TransactionRowRole::selection).isValid());
  // Setting a choice puts the whole list into choosing, so a row outside the set now answers false
  // instead of an invalid variant.
  model.setChosen(std::set<Uuid>{second.id});
  EXPECT_EQ(model.index(0).data(TransactionRowRole::selection), QVariant(false));
  EXPECT_EQ(model.index(1).data(TransactionRowRole::selection), QVariant(true));
  EXPECT_EQ(model.index(0).data(Qt::AccessibleTextRole).toString(),
            QStringLiteral("Mercadona, Groceries, \u2212€12.50, Confirmed"));
  model.setHidesAmounts(true);
  EXPECT_EQ(model.index(0).data(Qt::AccessibleTextRole).toString(),
            QStringLiteral("Mercadona, Groceries, Hidden, Confirmed"));
}

}  // namespace
}  // namespace transaction_row_test
