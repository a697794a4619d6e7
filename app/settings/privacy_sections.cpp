/*
 * Builds the settings' notes on encryption and privacy. The encryption note is written once from a
 * flag given at construction. The privacy notes are built as empty labels and filled by refresh(),
 * which runs at the end of construction and again when the rate download setting changes. The
 * policy link hands its address to a callback from the owner.
 */
#include "app/settings/privacy_sections.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/type_ramp.h"
#include "app/model/rate_fetch_setting.h"
#include "app/settings/settings_rows.h"
#include "core/support/app_language.h"

namespace coffer {

using kit::ColorToken;

// The flag picks the value, its colour and the caption together, so the three agree. Nothing here
// updates them later.
EncryptionNoteSection::EncryptionNoteSection(kit::Form& form, bool encrypted) : QObject(&form) {
  kit::FormSection* section = form.addSection(settings_rows::text("Your data is protected"));
  value_ = new kit::KitLabel(
      settings_rows::text(encrypted ? "On" : "Basic: device protection only"),
      kit::TypeRamp::Step::body, encrypted ? ColorToken::positive : ColorToken::caution);
  // Plain text keeps Qt from reading the words as markup.
  value_->setTextFormat(Qt::PlainText);
  caption_ = kit::formNote(settings_rows::text(
      encrypted ? "Your data is encrypted. The key stays in this device’s secure storage: it "
                  "never goes to iCloud or any server, and it is not in your exports."
                : "Encryption is off in this version. Your data has only the device’s own file "
                  "protection."));
  section->addRow(settings_rows::labelledRow(settings_rows::text("Encryption"), value_));
  section->addRow(caption_);
}

// The entries point to string literals, so they stay valid after the array is gone. They are
// passed through settings_rows::text() when shown, not here.
std::array<PrivacyNote, 5> privacyNotes(bool downloadsRates) {
  return {{
      {"Your money stays on your device.",
       "Tallyfern keeps everything on this device. There is no account and no server holding "
       "your data."},
      {"No usage tracking", "Nothing about how you use this app is recorded or sent."},
      {"No account to create", "Nothing to sign up for, and no server holding your data."},
      downloadsRates
          ? PrivacyNote{"Online only when you ask",
                        "When you ask for them, Tallyfern downloads the day’s public exchange "
                        "rates. Nothing about you or your money is sent."}
          : PrivacyNote{"Offline",
                        "Tallyfern never connects to the internet. You type exchange rates "
                        "yourself."},
      {"Nothing recorded for diagnostics",
       "Amounts, payees and descriptions are never written to the app’s technical records."},
  }};
}

PrivacyNotesSection::PrivacyNotesSection(kit::Form& form, RateFetchSetting* rateFetch,
                                         OpenURL openURL)
    : QObject(&form),
      rateFetch_(rateFetch),
      openURL_(std::move(openURL)),
      section_(form.addSection(settings_rows::text("Privacy"))) {
  // The count must match the array from privacyNotes(): refresh() reaches the labels and rows by
  // the same index, and at() throws if there are fewer of them than notes.
  for (std::size_t i = 0; i < 5; ++i) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(new kit::SymbolMark("checkmark.shield", 16, ColorToken::accent), 0,
                    Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto* title = new kit::KitLabel({}, kit::TypeRamp::Step::bodyStrong, ColorToken::ink);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    auto* detail = settings_rows::caption({});
    texts->addWidget(title);
    texts->addWidget(detail);
    line->addLayout(texts, 1);
    // Read as one element: the title, then the detail.
    row->setFocusPolicy(Qt::NoFocus);
    notes_.emplace_back(title, detail);
    rows_.push_back(row);
    section_->addRow(settings_rows::padded(row, 8));
  }
  // Without an address no row is made and link_ stays null.
  if (websiteURL("privacy/")) {
    link_ = new account_screens::ActionRow(settings_rows::text("Privacy policy"), {},
                                           ColorToken::accent);
    section_->addRow(account_screens::rowFor(link_));
    connect(link_, &QAbstractButton::clicked, this, [this] { openPolicy(); });
  }
  // With no setting there is nothing to follow, and the fourth note stays "Offline".
  if (rateFetch_ != nullptr) {
    connect(rateFetch_, &RateFetchSetting::changed, this, [this] { refresh(); });
  }
  refresh();
}

// Writes all the notes again, though only the fourth differs: with downloads on it reads "Online
// only when you ask". The row's accessible name is renewed with the labels, or a screen reader
// would go on reading the old note.
void PrivacyNotesSection::refresh() {
  const auto notes = privacyNotes(rateFetch_ != nullptr && rateFetch_->isEnabled());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const QString title = settings_rows::text(notes.at(i).title);
    const QString detail = settings_rows::text(notes.at(i).detail);
    notes_.at(i).first->setText(title);
    notes_.at(i).second->setText(detail);
    rows_.at(i)->setAccessibleName(title + QStringLiteral(". ") + detail);
  }
}

// The address is formed again at the click. If there is none, or the owner gave no callback,
// nothing happens.
void PrivacyNotesSection::openPolicy() {
  const auto address = websiteURL("privacy/");
  if (address && openURL_) openURL_(QUrl(QString::fromStdString(*address)));
}

}  // namespace coffer
