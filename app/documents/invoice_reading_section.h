// The part of the document details sheet that shows what reading an invoice
// file found and lets the user choose which of its two facts the
// transaction takes: the invoice's date as its invoice date, and its VAT
// rate. It warns when the invoice's total is not what the transaction paid.
// Nothing is written here: the choice goes back to the sheet, which hands it
// on after the document itself was saved.
//
// Also the two values that carry a reading between the documents card and
// the sheet: the transaction with the reader of the picked file
// (InvoiceContext), and the user's choice (InvoiceChoice).
#pragma once

#include <QFuture>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "app/kit/choice_menu.h"
#include "app/model/coffer_store.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_transaction.h"
#include "core/receipts/invoice_offer.h"
#include "core/receipts/invoice_reader.h"

class QVBoxLayout;

namespace coffer {

namespace kit {
class KitLabel;
class TallyfernSwitch;
}  // namespace kit

struct InvoiceChoice {
  bool takesDate = false;
  bool takesVAT = false;
  friend bool operator==(const InvoiceChoice&, const InvoiceChoice&) = default;
};

struct InvoiceContext {
  // The transaction the document is being added to, as it stood when the
  // file was picked.
  LedgerTransaction movement;
  // Reads the picked file: none when it cannot be read. The flag, set by
  // the sheet when it goes away, asks the reading to stop.
  std::function<QFuture<std::optional<InvoiceReading>>(ReadCancel)> read;
};

// What the section shows, worked out without a widget.
struct InvoiceReadingLines {
  enum class Kind { reading, nothingRead, offer };
  struct Toggle {
    std::string label;
    // "Instead of" and the transaction's value the offer replaces.
    std::optional<std::string> insteadOf;
    friend bool operator==(const Toggle&, const Toggle&) = default;
  };
  Kind kind = Kind::reading;
  std::optional<Toggle> date;
  std::optional<Toggle> vat;
  // The gold note of a total that is not what was paid.
  std::optional<std::string> totalNote;
  bool nothingToChange = false;
  friend bool operator==(const InvoiceReadingLines&, const InvoiceReadingLines&) = default;
};

// The lines for an offer in the interface language; `today`'s year is left
// out of dates.
InvoiceReadingLines invoiceReadingLines(const std::optional<InvoiceOffer>& offer, bool isReading,
                                        const CalendarDate& today);

// The section's content, a row of the sheet's form section "Read from the
// file". Rebuilt from its inputs on every change; the toggles write only
// the bound choice.
class InvoiceReadingSection : public QWidget {
  Q_OBJECT

 public:
  InvoiceReadingSection(std::optional<InvoiceOffer> offer, bool isReading, CalendarDate today,
                        kit::Binding<InvoiceChoice> choice, QWidget* parent = nullptr);

  void setReading(std::optional<InvoiceOffer> offer, bool isReading);
  // Sets the toggles from the bound choice again.
  void refreshChoice();

  const InvoiceReadingLines& lines() const noexcept { return lines_; }
  // Null while not shown.
  kit::TallyfernSwitch* dateToggle() const noexcept { return dateToggle_; }
  kit::TallyfernSwitch* vatToggle() const noexcept { return vatToggle_; }
  kit::KitLabel* dateInsteadOf() const noexcept { return dateInsteadOf_; }
  kit::KitLabel* vatInsteadOf() const noexcept { return vatInsteadOf_; }
  kit::KitLabel* totalNote() const noexcept { return totalNote_; }
  // The progress line's text, or the line that says nothing is offered.
  kit::KitLabel* message() const noexcept { return message_; }

 private:
  void rebuild();

  std::optional<InvoiceOffer> offer_;
  bool isReading_;
  CalendarDate today_;
  kit::Binding<InvoiceChoice> choice_;
  InvoiceReadingLines lines_;
  std::optional<InvoiceReadingLines> drawn_;

  QVBoxLayout* column_ = nullptr;
  kit::TallyfernSwitch* dateToggle_ = nullptr;
  kit::TallyfernSwitch* vatToggle_ = nullptr;
  kit::KitLabel* dateInsteadOf_ = nullptr;
  kit::KitLabel* vatInsteadOf_ = nullptr;
  kit::KitLabel* totalNote_ = nullptr;
  kit::KitLabel* message_ = nullptr;
};

}  // namespace coffer
