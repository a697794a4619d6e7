/*
 * Builds the tax rows of the form, a switch with a date row below it and a VAT field with a
 * painted percent sign, and keeps them in step with the draft in both directions. Edits go from
 * the widgets to the draft; its changed() signal comes back through showInvoiceDate() and
 * showVatText(), which write only what differs and so end the round trip. The draft is not owned
 * and has to outlive the section.
 */
#include "app/editor/editor_tax_section.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <chrono>

#include "app/editor/editor_widgets_internal.h"
#include "app/kit/date_field.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/switch_style.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/display_labels.h"
#include "core/support/app_language.h"
#include "core/taxes/tax.h"

namespace coffer {

namespace {

constexpr const char* kPercentSignName = "editorTaxPercentSign";

// The "%" after the VAT field in the muted ink; painted, so it has no text
// for assistive technologies to read.
class TaxPercentSign final : public QWidget {
 public:
  TaxPercentSign() {
    setObjectName(QLatin1String(kPercentSignName));
    setFont(kit::TypeRamp::font(kit::TypeRamp::Step::body));
    const QFontMetrics metrics(font());
    // The size is measured from the font set just above, so the font has to come first; the 2
    // extra pixels leave a little room around the glyph.
    setFixedSize(metrics.horizontalAdvance(QLatin1Char('%')) + 2, metrics.height());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setFont(font());
    // The colour is looked up at each paint, so a change of appearance shows at the next repaint
    // without a stored colour to refresh.
    painter.setPen(kit::tokenColor(kit::ColorToken::inkSecondary, kit::appearanceFor(this)));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("%"));
  }
};

// Keeps the state QAccessibleWidget reports and adds `invisible`, which together with NoRole tells
// assistive technologies to pass over the sign.
class TaxHiddenAccessible final : public QAccessibleWidget {
 public:
  explicit TaxHiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.invisible = true;
    return state;
  }
};

QAccessibleInterface* taxAccessibleFactory(const QString& className, QObject* object) {
  // TaxPercentSign has no Q_OBJECT, so its class name reads "QWidget" like that of a plain widget,
  // and the object name is what singles it out. A null result leaves other objects to the
  // remaining factories.
  if (className == QLatin1String("QWidget") && object != nullptr &&
      object->objectName() == QLatin1String(kPercentSignName)) {
    return new TaxHiddenAccessible(static_cast<QWidget*>(object));
  }
  return nullptr;
}

void installTaxAccessibility() {
  // The initialiser of a local static runs on the first call only, so later sections reuse the
  // factory already installed.
  static const bool installed = [] {
    QAccessible::installFactory(taxAccessibleFactory);
    return true;
  }();
  (void)installed;
}

// Noon leaves hours on either side, so a clock change of one hour does not push the moment into a
// neighbouring day. taxDayOf() is the way back and drops the time of day.
QDateTime taxNoonOf(const CalendarDate& date) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(noonDate(date).time_since_epoch());
  return QDateTime::fromMSecsSinceEpoch(ms.count());
}

CalendarDate taxDayOf(const QDateTime& moment) {
  return calendarDateOf(Moment(std::chrono::milliseconds(moment.toMSecsSinceEpoch())));
}

}  // namespace

QString EditorTaxSection::headerText() { return kit::interfaceText("Taxes"); }

QString EditorTaxSection::footerText() {
  return kit::interfaceText(
      "An invoice dated in another period counts in that one. A VAT here wins over the "
      "category\u2019s; leave it empty to use the category\u2019s.");
}

QString EditorTaxSection::ratePrompt(const std::optional<std::int64_t>& basisPoints) {
  // No rate gives a null string, which leaves the VAT field without a placeholder.
  if (!basisPoints) return {};
  return QString::fromStdString(formatPercentage(*basisPoints, interfaceDecimalSeparator()));
}

EditorTaxSection::EditorTaxSection(TransactionDraft& draft,
                                   std::optional<std::int64_t> categoryRate, bool editable,
                                   QWidget* parent)
    : QWidget(parent), draft_(draft), categoryRate_(categoryRate), editable_(editable) {
  installTaxAccessibility();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  invoiceSwitch_ = new kit::TallyfernSwitch(kit::interfaceText("Invoice dated another day"));
  invoiceSwitch_->setCheckable(true);
  invoiceSwitch_->setChecked(draft_.invoiceDate().has_value());
  invoiceSwitch_->setEnabled(editable_);
  column->addWidget(editor_widgets::editorRow(invoiceSwitch_, 6));
  connect(invoiceSwitch_, &QAbstractButton::toggled, this, [this](bool on) {
    // showInvoiceDate() also sets the switch, which fires this handler. By then the draft agrees
    // with the switch, and returning here keeps that echo from writing the draft again.
    if (on == draft_.invoiceDate().has_value()) return;
    // Off clears the date, so on starts again from the transaction's.
    draft_.setInvoiceDate(on ? std::optional<CalendarDate>(draft_.date()) : std::nullopt);
  });

  // Without an invoice date the field starts on the transaction's own day; the row is hidden then,
  // so this only gives it a valid moment to hold.
  dateField_ = new kit::DateField(kit::interfaceText("Invoice date"),
                                  taxNoonOf(draft_.invoiceDate().value_or(draft_.date())));
  dateField_->button()->setEnabled(editable_);
  dateRow_ = editor_widgets::editorRow(dateField_, 6);
  column->addWidget(dateRow_);
  connect(dateField_, &kit::DateField::selectionChanged, this, [this](const QDateTime& moment) {
    // A selection that changes while the switch is off must not create an invoice date.
    if (!draft_.invoiceDate()) return;
    draft_.setInvoiceDate(taxDayOf(moment));
  });

  auto* vatRow = new QWidget;
  auto* line = new QHBoxLayout(vatRow);
  line->setContentsMargins(16, 6, 16, 6);
  line->setSpacing(12);
  const QString vat = kit::interfaceText("VAT");
  auto* title = new kit::KitLabel(vat, kit::TypeRamp::Step::body, kit::ColorToken::ink);
  line->addWidget(title, 1, Qt::AlignVCenter);
  auto* entry = new QHBoxLayout;
  entry->setSpacing(4);
  vatField_ = new kit::NumberTextField(ratePrompt(categoryRate_));
  vatField_->setAccessibleName(vat);
  vatField_->setAlignment(Qt::AlignRight);
  vatField_->setFixedWidth(96);
  // Filled before textChanged is connected, so showing the draft's text at the start does not
  // write it back.
  vatField_->setText(QString::fromStdString(draft_.vatText()));
  vatField_->setReadOnly(!editable_);
  entry->addWidget(vatField_, 0, Qt::AlignVCenter);
  percent_ = new TaxPercentSign;
  entry->addWidget(percent_, 0, Qt::AlignVCenter);
  line->addLayout(entry);
  title->setBuddy(vatField_);
  column->addWidget(vatRow);
  connect(vatField_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Read-only stops typing but not setText(), which still emits textChanged; the test keeps a
    // section that is not editable from writing to the draft.
    if (editable_) draft_.setVatText(text.toStdString());
  });

  // With `this` as context the connection ends with the section, so a longer-lived draft never
  // calls into a destroyed one.
  connect(&draft_, &TransactionDraft::changed, this, [this](TransactionDraft::Observed field) {
    if (field == TransactionDraft::Observed::invoiceDate) {
      showInvoiceDate();
    } else if (field == TransactionDraft::Observed::vatText) {
      showVatText();
    }
  });
  // Sets the first visibility of the date row, which nothing above does.
  showInvoiceDate();
}

void EditorTaxSection::setCategoryRate(std::optional<std::int64_t> categoryRate) {
  categoryRate_ = categoryRate;
  // The category's rate is only a placeholder: it never enters the draft, and it shows again as
  // soon as the field is emptied.
  vatField_->setPlaceholderText(ratePrompt(categoryRate_));
}

void EditorTaxSection::showInvoiceDate() {
  const std::optional<CalendarDate>& invoice = draft_.invoiceDate();
  if (invoiceSwitch_->isChecked() != invoice.has_value())
    invoiceSwitch_->setChecked(invoice.has_value());
  if (invoice) {
    const QDateTime shown = taxNoonOf(*invoice);
    // Both sides are compared as moments, not days. A selection at another hour of the same day is
    // moved to noon, which maps back to the same date.
    if (dateField_->selection() != shown) dateField_->setSelection(shown);
  }
  dateRow_->setVisible(invoice.has_value());
}

void EditorTaxSection::showVatText() {
  const QString shown = QString::fromStdString(draft_.vatText());
  // setText() moves the cursor to the end. While someone types, the draft returns the same text,
  // and skipping it leaves the cursor in place.
  if (vatField_->text() != shown) vatField_->setText(shown);
}

}  // namespace coffer
