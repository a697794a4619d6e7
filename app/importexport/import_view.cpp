#include "app/importexport/import_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <optional>
#include <string>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/importexport/import_reading_sections.h"
#include "app/importexport/statement_import_model.h"
#include "app/kit/amount_text.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"

namespace coffer {

using account_screens::ActionRow;
using account_screens::captionLabel;
using account_screens::paddedRow;
using kit::ColorToken;
using kit::KitLabel;

namespace import_view_parts {

KitLabel* valueLabel(ColorToken token = ColorToken::inkSecondary) {
  auto* label = new KitLabel(QString(), kit::TypeRamp::Step::body, token);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QString formatName(const ImportSource& source) {
  const StatementFile* file = source.statement();
  if (!file) return QStringLiteral("CSV");
  switch (file->format) {
    case StatementFormat::ofx:
      return QStringLiteral("OFX");
    case StatementFormat::qif:
      return QStringLiteral("QIF");
    case StatementFormat::norma43:
      return QStringLiteral("Norma 43");
  }
  return QString();
}

void clearRows(kit::FormSection& section) {
  const std::vector<QWidget*> rows = section.rows();
  for (QWidget* row : rows) {
    section.takeRow(row);
    delete row;
  }
}

}  // namespace import_view_parts

ImportView::ImportView(CofferStore& store, QWidget* parent)
    : QWidget(parent), store_(store), model_(new StatementImportModel(store, this)) {
  build();
  connect(model_, &StatementImportModel::changed, this, [this] { refresh(); });
  refresh();
}

void ImportView::build() {
  form_ = new kit::Form;

  messageSection_ = form_->addSection();
  fileMessage_ = new KitLabel(QString(), kit::TypeRamp::Step::body, ColorToken::negative);
  fileMessage_->setTextFormat(Qt::PlainText);
  fileMessage_->setWordWrap(true);
  messageSection_->addRow(paddedRow(fileMessage_, 10));

  fileSection_ = form_->addSection(kit::interfaceText("File"));
  choose_ = new ActionRow(kit::interfaceText("Choose a file"), "doc", ColorToken::accent);
  fileSection_->addRow(account_screens::rowFor(choose_));
  connect(choose_, &QAbstractButton::clicked, this, [this] { openChooser(); });
  fileHint_ = captionLabel(kit::interfaceText(
      "Choose the statement file from your bank (CSV, OFX, QFX, QIF or Norma 43)."));
  fileSection_->addRow(paddedRow(fileHint_, 10));
  reading_ = captionLabel(kit::interfaceText("Loading"));
  fileSection_->addRow(paddedRow(reading_, 10));
  formatValue_ = import_view_parts::valueLabel();
  formatRow_ = account_screens::titledRow(kit::interfaceText("Format"), formatValue_);
  fileSection_->addRow(formatRow_);
  recordsValue_ = import_view_parts::valueLabel();
  recordsRow_ = account_screens::titledRow(kit::interfaceText("Records"), recordsValue_);
  fileSection_->addRow(recordsRow_);
  columnsValue_ = import_view_parts::valueLabel();
  columnsRow_ = account_screens::titledRow(kit::interfaceText("Match the columns"), columnsValue_);
  fileSection_->addRow(columnsRow_);

  whereSection_ = form_->addSection(kit::interfaceText("Where it goes"));
  kit::Binding<std::optional<Uuid>> account{[this] { return model_->accountID(); },
                                            [this](std::optional<Uuid> id) {
                                              if (id) model_->chooseAccount(*id);
                                            }};
  accountMenu_ = kit::menuPicker<std::optional<Uuid>>(
      kit::interfaceText("Account"), account, {}, [this](const std::optional<Uuid>& id) {
        if (id) {
          for (const Account& one : store_.accounts())
            if (one.id == *id) return QString::fromStdString(one.name);
        }
        return kit::interfaceText("Select");
      });
  // The accounts as they are at each opening.
  accountMenu_->setEntries([this, account] {
    std::vector<kit::MenuEntry> entries;
    for (const Account& one : store_.sharing().nonPersonAccounts()) {
      entries.push_back(kit::MenuChoice{QString::fromStdString(one.name),
                                        model_->accountID() == one.id,
                                        [this, account, id = one.id] {
                                          account.set(id);
                                          accountMenu_->refresh();
                                        }});
    }
    return entries;
  });
  whereSection_->addRow(account_screens::titledRow(kit::interfaceText("Account"), accountMenu_));

  columnsSection_ = form_->addSection(kit::interfaceText("Match the columns"));
  readingSection_ = form_->addSection(kit::interfaceText("Format"));

  countsSection_ = form_->addSection(kit::interfaceText("What will be imported"));
  readyValue_ = import_view_parts::valueLabel(ColorToken::ink);
  countsSection_->addRow(account_screens::titledRow(kit::interfaceText("Ready"), readyValue_));
  duplicatesValue_ = import_view_parts::valueLabel(ColorToken::caution);
  duplicatesRow_ =
      account_screens::titledRow(kit::interfaceText("Possible duplicates"), duplicatesValue_);
  countsSection_->addRow(duplicatesRow_);
  failuresValue_ = import_view_parts::valueLabel(ColorToken::negative);
  failuresRow_ =
      account_screens::titledRow(kit::interfaceText("Rows that could not be read"), failuresValue_);
  countsSection_->addRow(failuresRow_);

  previewSection_ = form_->addSection(kit::interfaceText("Preview"));
  skippedSection_ = form_->addSection(kit::interfaceText("Skipped"));
  kit::formChrome(form_);

  auto* stack = new kit::SheetStack(form_, this);
  stack->setTitle(kit::interfaceText("Import"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  stack->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  kit::sheetFrame(this, 520, 640);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack);
}

void ImportView::openChooser() {
  if (chooser_ || model_->isReading()) return;
  chooser_ = new QFileDialog(window(), kit::interfaceText("Choose a file"));
  chooser_->setObjectName(QStringLiteral("statementChooser"));
  chooser_->setFileMode(QFileDialog::ExistingFile);
  chooser_->setAcceptMode(QFileDialog::AcceptOpen);
  chooser_->setNameFilters(
      {kit::interfaceText("Statements") +
           QStringLiteral(" (*.csv *.tsv *.txt *.ofx *.qfx *.qif *.n43 *.aeb *.xml)"),
       kit::interfaceText("Any file") + QStringLiteral(" (*)")});
  chooser_->setAttribute(Qt::WA_DeleteOnClose);
  connect(chooser_, &QFileDialog::fileSelected, this, [this](const QString& file) {
    if (file.isEmpty()) {
      model_->chooserFailed();
      return;
    }
    model_->readFile(std::filesystem::path(file.toStdString()));
  });
  chooser_->open();
}

void ImportView::refresh() {
  refreshFile();
  refreshReading();
  refreshPlan();
}

void ImportView::refreshFile() {
  const std::optional<std::string>& message = model_->fileError();
  messageSection_->setVisible(message.has_value());
  fileMessage_->setText(message ? QString::fromStdString(*message) : QString());
  const std::optional<ImportSource>& source = model_->source();
  choose_->setText(kit::interfaceText(source ? "Choose a different file" : "Choose a file"));
  choose_->setAccessibleName(choose_->text());
  choose_->setEnabled(!model_->isReading());
  fileHint_->parentWidget()->setVisible(!source);
  reading_->parentWidget()->setVisible(model_->isReading());
  formatRow_->setVisible(source.has_value());
  recordsRow_->setVisible(source.has_value());
  columnsRow_->setVisible(source && source->csv());
  whereSection_->setVisible(source.has_value());
  if (!source) return;
  formatValue_->setText(import_view_parts::formatName(*source));
  recordsValue_->setText(QString::number(source->recordCount()));
  if (const CSVDocument* document = source->csv())
    columnsValue_->setText(QString::number(document->headers.size()));
  accountMenu_->refresh();
}

void ImportView::refreshReading() {
  const std::optional<ImportSource>& source = model_->source();
  columnsSection_->setVisible(source && source->csv());
  readingSection_->setVisible(source.has_value());
  if (!source || filledFor_ == model_->sourceNumber()) return;
  filledFor_ = model_->sourceNumber();
  kit::Binding<ImportMapping> mapping{[this] { return model_->mapping(); },
                                      [this](ImportMapping value) { model_->setMapping(value); }};
  auto onChange = [this] { model_->rebuild(); };
  if (const CSVDocument* document = source->csv())
    ImportColumnsSection::fill(*columnsSection_, document->headers, mapping, onChange);
  else
    import_view_parts::clearRows(*columnsSection_);
  ImportReadingSection::fill(*readingSection_, mapping, source->isDateFormatAmbiguous(),
                             source->csv() != nullptr, onChange);
}

void ImportView::refreshPlan() {
  const std::optional<ImportPlan>& plan = model_->plan();
  countsSection_->setVisible(plan.has_value());
  previewSection_->setVisible(plan && !plan->candidates.empty());
  skippedSection_->setVisible(plan && !plan->failures.empty());
  import_view_parts::clearRows(*previewSection_);
  import_view_parts::clearRows(*skippedSection_);
  previewRows_.clear();
  if (!plan) return;
  readyValue_->setText(QString::number(plan->selectedCount()));
  const std::int64_t duplicates = plan->duplicateCount();
  duplicatesRow_->setVisible(duplicates > 0);
  duplicatesValue_->setText(QString::fromStdString(localizedInAppLanguage(
      "{count,number,integer}, left unchecked", {{"count", std::int64_t{duplicates}}})));
  failuresRow_->setVisible(!plan->failures.empty());
  failuresValue_->setText(QString::number(plan->failures.size()));

  const icu::Locale locale = interfaceLocale();
  const std::int64_t year = store_.today().year;
  const std::size_t shown = std::min<std::size_t>(plan->candidates.size(), kPreviewRows);
  for (std::size_t i = 0; i < shown; ++i) {
    const ImportCandidate& candidate = plan->candidates[i];
    const QString payee =
        candidate.payee ? QString::fromStdString(*candidate.payee) : kit::interfaceText("No payee");
    auto* row = new ActionRow(payee, candidate.isSelected ? "checkmark.circle.fill" : "circle",
                              candidate.isSelected ? ColorToken::accent : ColorToken::ink);
    row->setCheckable(true);
    row->setChecked(candidate.isSelected);
    QString date = QString::fromStdString(shortLabel(candidate.date, locale, year));
    if (candidate.isDuplicate) date += kit::interfaceText(": possible duplicate");
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 16, 0);
    line->addStretch(1);
    auto* dateLabel =
        captionLabel(date, candidate.isDuplicate ? ColorToken::caution : ColorToken::inkSecondary);
    dateLabel->setWordWrap(false);
    dateLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(dateLabel, 0, Qt::AlignVCenter);
    line->addSpacing(12);
    auto* amount = new kit::AmountText(candidate.amount, kit::AmountText::Size::small, true);
    amount->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(amount, 0, Qt::AlignVCenter);
    row->setAccessibleName(payee);
    row->setAccessibleDescription(date);
    connect(row, &QAbstractButton::clicked, this, [this, i] { model_->toggle(i); });
    previewSection_->addRow(account_screens::rowFor(row));
    previewRows_.push_back(row);
  }
  const std::size_t skipped = std::min<std::size_t>(plan->failures.size(), kSkippedLines);
  for (std::size_t i = 0; i < skipped; ++i) {
    const ImportFailure& failure = plan->failures[i];
    const std::string text = localizedInAppLanguage(
        "Line {line,number,integer}: {reason}",
        {{"line", std::int64_t{failure.line}}, {"reason", importFailureMessage(failure)}});
    skippedSection_->addRow(paddedRow(captionLabel(QString::fromStdString(text))));
  }
}

}  // namespace coffer
