/*
 * Turns what was read from an invoice into switches and notes. A plain function first works out
 * the lines as values, with no widget involved; the widget compares them with the lines it last
 * drew and lays itself out again only when they differ. The state of the switches is not part of
 * those lines: it lives in the bound choice, which is read when the switches are made or refreshed
 * and written when one is toggled.
 */
#include "app/documents/invoice_reading_section.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cstdlib>

#include "app/kit/amount_format.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/progress_bar.h"
#include "app/kit/switch_style.h"
#include "app/kit/type_ramp.h"
#include "core/dates/date_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "core/taxes/tax.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using DocumentStep = kit::TypeRamp::Step;

namespace {

std::string invoiceOfferDate(const CalendarDate& date, const CalendarDate& today) {
  return shortLabel(date, interfaceLocale(), today.year);
}

// Drops the sign, so that a payment held as -12100 minor units and an invoice total of 12100 read
// alike in the note.
Money unsignedMoney(const Money& money) {
  return Money(std::llabs(money.minorUnits), money.currency);
}

}  // namespace

InvoiceReadingLines invoiceReadingLines(const std::optional<InvoiceOffer>& offer, bool isReading,
                                        const CalendarDate& today) {
  InvoiceReadingLines lines;
  // The default kind is reading, so the untouched value already says so. This test comes first, so
  // an offer passed along with isReading set is not shown.
  if (isReading) return lines;
  // A missing offer and an offer whose reading is empty give the same line.
  if (!offer || offer->reading.isEmpty()) {
    lines.kind = InvoiceReadingLines::Kind::nothingRead;
    return lines;
  }
  lines.kind = InvoiceReadingLines::Kind::offer;
  if (offer->date) {
    InvoiceReadingLines::Toggle toggle{
        localizedInAppLanguage("Count it on the invoice’s date, {date}",
                               {{"date", invoiceOfferDate(*offer->date, today)}}),
        std::nullopt};
    // The second line appears only when the offer names a date it would replace; otherwise the
    // switch stands alone.
    if (offer->replacesDate)
      toggle.insteadOf = localizedInAppLanguage(
          "Instead of {date}", {{"date", invoiceOfferDate(*offer->replacesDate, today)}});
    lines.date = std::move(toggle);
  }
  if (offer->vatRate) {
    InvoiceReadingLines::Toggle toggle{
        localizedInAppLanguage(
            "Use its VAT, {rate}",
            {{"rate", kit::percentText(*offer->vatRate, {.fractionDigits = 2})}}),
        std::nullopt};
    if (offer->replacesVAT)
      toggle.insteadOf = localizedInAppLanguage(
          "Instead of {rate}",
          {{"rate", kit::percentText(*offer->replacesVAT, {.fractionDigits = 2})}});
    lines.vat = std::move(toggle);
  }
  // Both amounts are tested along with the flag because the note dereferences them; if either is
  // absent there is no note.
  if (offer->totalDiffers && offer->reading.total && offer->paid) {
    const std::string locale = interfaceLocale().getName();
    lines.totalNote =
        localizedInAppLanguage("The invoice says {total}; the transaction, {paid}.",
                               {{"total", formatted(unsignedMoney(*offer->reading.total), locale)},
                                {"paid", formatted(unsignedMoney(*offer->paid), locale)}});
  }
  // A differing total counts as something to show: with no date and no rate but a total note, this
  // stays false and the note stands without the closing message.
  lines.nothingToChange = !offer->date && !offer->vatRate && !lines.totalNote;
  return lines;
}

InvoiceReadingSection::InvoiceReadingSection(std::optional<InvoiceOffer> offer, bool isReading,
                                             CalendarDate today, kit::Binding<InvoiceChoice> choice,
                                             QWidget* parent)
    : QWidget(parent),
      offer_(std::move(offer)),
      isReading_(isReading),
      today_(today),
      choice_(std::move(choice)) {
  setObjectName(QStringLiteral("invoiceReadingSection"));
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(20, 8, 20, 8);
  column_->setSpacing(8);
  rebuild();
}

void InvoiceReadingSection::setReading(std::optional<InvoiceOffer> offer, bool isReading) {
  offer_ = std::move(offer);
  isReading_ = isReading;
  rebuild();
}

// Switches that are not shown are null and skipped. Changing one here fires its toggled handler,
// which writes back the value just read, so the bound choice keeps its content.
void InvoiceReadingSection::refreshChoice() {
  const InvoiceChoice choice = choice_.get();
  if (dateToggle_ != nullptr && dateToggle_->isChecked() != choice.takesDate)
    dateToggle_->setChecked(choice.takesDate);
  if (vatToggle_ != nullptr && vatToggle_->isChecked() != choice.takesVAT)
    vatToggle_->setChecked(choice.takesVAT);
}

void InvoiceReadingSection::rebuild() {
  lines_ = invoiceReadingLines(offer_, isReading_, today_);
  // Equal lines keep the existing widgets, and only the switches are brought in line with the
  // choice. On the first call drawn_ is empty and compares unequal, so the section is always built
  // once.
  if (drawn_ == lines_) {
    refreshChoice();
    return;
  }
  drawn_ = lines_;
  kit::clearLayout(column_);
  // Everything below sets only the pointers of the lines it makes. Resetting them all first keeps
  // refreshChoice and the accessors from reaching widgets of the previous layout.
  dateToggle_ = vatToggle_ = nullptr;
  dateInsteadOf_ = vatInsteadOf_ = totalNote_ = message_ = nullptr;

  auto secondary = [](const QString& text, DocumentStep step = DocumentStep::body) {
    auto* label = new KitLabel(text, step, ColorToken::inkSecondary);
    label->setWordWrap(true);
    return label;
  };
  switch (lines_.kind) {
    case InvoiceReadingLines::Kind::reading: {
      auto* line = new QHBoxLayout;
      line->setSpacing(8);
      const QString text = kit::interfaceText("Reading the invoice…");
      line->addWidget(new kit::BusyIndicator(text), 0, Qt::AlignVCenter);
      message_ = secondary(text);
      line->addWidget(message_, 1, Qt::AlignVCenter);
      column_->addLayout(line);
      return;
    }
    case InvoiceReadingLines::Kind::nothingRead:
      message_ = secondary(kit::interfaceText("Nothing could be read from this file."));
      column_->addWidget(message_);
      return;
    // Only an offer goes on to the switches; the other two kinds have returned with their message.
    case InvoiceReadingLines::Kind::offer:
      break;
  }
  const InvoiceChoice choice = choice_.get();
  // Makes one switch and, where a value is replaced, the caption under it, which also serves as
  // the switch's accessible description. The checked state is set before the caller connects
  // toggled, so building the section never writes the choice.
  auto toggleLine = [&](const InvoiceReadingLines::Toggle& toggle, bool on,
                        kit::TallyfernSwitch*& made, KitLabel*& insteadOf) {
    made = new kit::TallyfernSwitch(QString::fromStdString(toggle.label));
    made->setCheckable(true);
    made->setChecked(on);
    made->setAccessibleName(made->label());
    column_->addWidget(made);
    if (toggle.insteadOf) {
      insteadOf = secondary(QString::fromStdString(*toggle.insteadOf), DocumentStep::caption);
      column_->addWidget(insteadOf);
      made->setAccessibleDescription(insteadOf->text());
    }
  };
  if (lines_.date) {
    toggleLine(*lines_.date, choice.takesDate, dateToggle_, dateInsteadOf_);
    connect(dateToggle_, &QAbstractButton::toggled, this, [this](bool on) {
      // Reads the choice afresh instead of using the copy from building time, so the other flag
      // survives: with the VAT already taken, switching the date on gives both true.
      InvoiceChoice now = choice_.get();
      now.takesDate = on;
      choice_.set(now);
    });
  }
  if (lines_.vat) {
    toggleLine(*lines_.vat, choice.takesVAT, vatToggle_, vatInsteadOf_);
    connect(vatToggle_, &QAbstractButton::toggled, this, [this](bool on) {
      InvoiceChoice now = choice_.get();
      now.takesVAT = on;
      choice_.set(now);
    });
  }
  if (lines_.totalNote) {
    totalNote_ = new KitLabel(QString::fromStdString(*lines_.totalNote), DocumentStep::caption,
                              ColorToken::caution);
    totalNote_->setWordWrap(true);
    column_->addWidget(totalNote_);
  }
  if (lines_.nothingToChange) {
    message_ = secondary(kit::interfaceText("Nothing on it to change in the transaction."));
    column_->addWidget(message_);
  }
}

}  // namespace coffer
