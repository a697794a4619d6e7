// The editor's tax section: "Invoice dated another day" with the invoice
// date under it while the draft holds one, and the VAT that overrides the
// category's rate, typed as a percentage; the category's own rate is the
// field's prompt. It writes straight into the draft's invoiceDate and
// vatText and follows them; the text is read only when the draft is built.
//
// Placed by the editor sheet (not for a transfer) in a form section of its
// own with the section's texts:
//   form->addSection(EditorTaxSection::headerText(), EditorTaxSection::footerText())
//       ->addRow(new EditorTaxSection(draft, categoryRate, true));
// and told a new rate with setCategoryRate when the tax profile changes.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "app/drafts/transaction_draft.h"

namespace coffer {

namespace kit {
class DateField;
class KitLabel;
class NumberTextField;
class TallyfernSwitch;
}  // namespace kit

class EditorTaxSection : public QWidget {
  Q_OBJECT

 public:
  // The draft outlives the section. `categoryRate` is in basis points; a
  // section that is not `editable` shows the values and changes nothing.
  EditorTaxSection(TransactionDraft& draft, std::optional<std::int64_t> categoryRate,
                   bool editable = true, QWidget* parent = nullptr);

  // "Taxes" and the footer, in the interface language.
  static QString headerText();
  static QString footerText();
  // The VAT field's prompt: the rate as percentage text with the interface's
  // decimal separator; empty without a rate.
  static QString ratePrompt(const std::optional<std::int64_t>& basisPoints);

  void setCategoryRate(std::optional<std::int64_t> categoryRate);
  const std::optional<std::int64_t>& categoryRate() const noexcept { return categoryRate_; }
  bool isEditable() const noexcept { return editable_; }

  kit::TallyfernSwitch* invoiceSwitch() const noexcept { return invoiceSwitch_; }
  // Shown only while the draft holds an invoice date.
  QWidget* invoiceDateRow() const noexcept { return dateRow_; }
  kit::DateField* invoiceDateField() const noexcept { return dateField_; }
  kit::NumberTextField* vatField() const noexcept { return vatField_; }
  // The "%" after the field: decoration, not read out.
  QWidget* percentSign() const noexcept { return percent_; }

 private:
  void showInvoiceDate();
  void showVatText();

  TransactionDraft& draft_;
  std::optional<std::int64_t> categoryRate_;
  bool editable_;
  kit::TallyfernSwitch* invoiceSwitch_ = nullptr;
  QWidget* dateRow_ = nullptr;
  kit::DateField* dateField_ = nullptr;
  kit::NumberTextField* vatField_ = nullptr;
  QWidget* percent_ = nullptr;
};

}  // namespace coffer
