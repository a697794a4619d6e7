// The settings' notes on privacy: "Your data is protected" (whether the
// database engine encrypts, asked once) and the "Privacy" section, whose
// fourth note follows the exchange-rate download switch wherever it is
// changed, with the link to the website's privacy page.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <utility>
#include <vector>

#include "app/settings/about_sections.h"

namespace coffer {

class RateFetchSetting;

namespace account_screens {
class ActionRow;
}
namespace kit {
class Form;
class FormSection;
class KitLabel;
}  // namespace kit

class EncryptionNoteSection : public QObject {
  Q_OBJECT

 public:
  EncryptionNoteSection(kit::Form& form, bool encrypted);

  kit::KitLabel* value() const noexcept { return value_; }
  kit::KitLabel* caption() const noexcept { return caption_; }

 private:
  kit::KitLabel* value_;
  kit::KitLabel* caption_;
};

// One note: its title and its detail, read as one element.
struct PrivacyNote {
  const char* title;
  const char* detail;
};
// The notes in order; the fourth by whether rates are downloaded.
std::array<PrivacyNote, 5> privacyNotes(bool downloadsRates);

class PrivacyNotesSection : public QObject {
  Q_OBJECT

 public:
  // `rateFetch` may be null: rates are never downloaded.
  PrivacyNotesSection(kit::Form& form, RateFetchSetting* rateFetch, OpenURL openURL);

  kit::FormSection* section() const noexcept { return section_; }
  // The title and the detail of each note, in order.
  const std::vector<std::pair<kit::KitLabel*, kit::KitLabel*>>& notes() const noexcept {
    return notes_;
  }
  // Null when no address of the privacy page can be formed.
  account_screens::ActionRow* policyLink() const noexcept { return link_; }
  void openPolicy();

 private:
  void refresh();

  RateFetchSetting* rateFetch_;
  OpenURL openURL_;
  kit::FormSection* section_;
  std::vector<std::pair<kit::KitLabel*, kit::KitLabel*>> notes_;
  std::vector<QWidget*> rows_;
  account_screens::ActionRow* link_ = nullptr;
};

}  // namespace coffer
