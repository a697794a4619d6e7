/*
 * Builds two sections of the settings form and wires the one button in them, which opens the
 * updates page through a function given at construction. Both section objects are QObject children
 * of the form, which therefore deletes them, while their rows are handed to the form's section.
 * The labels are filled in the constructors and not touched again here.
 */
#include "app/settings/about_sections.h"

#include <QAbstractButton>
#include <QHBoxLayout>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/browser_opening.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/type_ramp.h"
#include "app/settings/settings_rows.h"
#include "core/support/app_language.h"

namespace coffer {

using kit::ColorToken;

OpenURL browserOpener() {
  return [](const QUrl& address) { kit::openInBrowser(address); };
}

VersionSection::VersionSection(kit::Form& form, OpenURL openURL)
    : QObject(&form), openURL_(std::move(openURL)) {
  kit::FormSection* section = form.addSection(
      {}, settings_rows::text("Opens the page with what each version changed and its download. "
                              "Your data stays as it is."));
  const std::string_view version = shortVersion();
  // The length is passed along because a string_view need not end in a zero byte.
  version_ = new kit::KitLabel(QString::fromUtf8(version.data(), version.size()),
                               kit::TypeRamp::Step::body, ColorToken::inkSecondary);
  version_->setTextFormat(Qt::PlainText);
  // The interface face's digits are of equal width.
  updates_ = new account_screens::ActionRow(settings_rows::text("Check for updates"),
                                            "arrow.down.circle", ColorToken::accent);
  section->addRow(settings_rows::labelledRow(settings_rows::text("Version"), version_));
  section->addRow(account_screens::rowFor(updates_));
  // With `this` as context the connection ends with the section, so the lambda cannot run on a
  // deleted object.
  connect(updates_, &QAbstractButton::clicked, this, [this] { checkForUpdates(); });
}

void VersionSection::checkForUpdates() {
  const auto address = websiteURL(kUpdatesPage);
  // Calling an empty std::function would throw std::bad_function_call, so a section built without
  // an opener ignores the press.
  if (address && openURL_) openURL_(QUrl(QString::fromStdString(*address)));
}

ScannerShortcutsSection::ScannerShortcutsSection(kit::Form& form)
    : QObject(&form),
      section_(
          form.addSection(settings_rows::text("Scan faster"),
                          settings_rows::text("Whichever you use, Tallyfern asks you to unlock "
                                              "first, then asks for a photo of the receipt."))) {
  auto* line = new QWidget;
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  // Top alignment keeps the mark beside the note's first line when the note wraps; the note's
  // stretch of 1 gives it the remaining width.
  layout->addWidget(new kit::SymbolMark("magnifyingglass", 16, ColorToken::inkSecondary), 0,
                    Qt::AlignTop);
  auto* note = new kit::KitLabel(
      settings_rows::text(
          "Shortcuts and Spotlight: search for “Scan receipt”. It is already there."),
      kit::TypeRamp::Step::callout, ColorToken::ink);
  note->setTextFormat(Qt::PlainText);
  note->setWordWrap(true);
  layout->addWidget(note, 1);
  section_->addRow(settings_rows::padded(line, 10));
}

}  // namespace coffer
