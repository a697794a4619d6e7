// Draws every gallery page in light and dark, English and Spanish, at the
// default window size into a folder of PNG files, and fails when a Spanish
// page asked for a text the catalogue does not translate or a page left a
// file behind (in its temporary folder or its working folder, both the
// run's own):
//   screen_gallery OUT_DIR
//   screen_gallery --texts    only that check: each page drawn in Spanish,
//                             in one look, into no file
//   screen_gallery --check    each page checked for faint texts and control
//                             edges (in light and dark), clipped labels and
//                             widgets outside the window (in English and
//                             Spanish), into no file
//   screen_gallery --check K/N  the same over every N-th page from the K-th
//                             (0 ≤ K < N), so N runs share the pages
// With GALLERY_PAGES=TEXT set, only the pages whose names hold TEXT.
#include <unicode/locid.h>

#include <QAbstractAnimation>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QStringList>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "app/kit/glass_chrome.h"
#include "app/kit/progress_bar.h"
#include "app/kit/qt_translations.h"
#include "app/kit/switch_style.h"
#include "app/kit/theme.h"
#include "app/reports/chart_draw_in.h"
#include "app/shell/application_identity.h"
#include "app/tests/support/page_check.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const bool checkOnly = argc >= 2 && std::strcmp(argv[1], "--check") == 0;
  // Measured at twice the size, a small text's stems reach its full colour.
  if (checkOnly && qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "2");
  QApplication application(argc, argv);
  coffer::ApplicationIdentity::apply(application);
  // A field's caret drawn steadily, not at the moment of a blink.
  QApplication::setCursorFlashTime(0);
  // The share of the pages checked: the share-th of every `shares`.
  int share = 0;
  int shares = 1;
  bool understood = argc == 2 || (checkOnly && argc == 3);
  if (understood && argc == 3) {
    const QStringList parts = QString::fromLocal8Bit(argv[2]).split(QLatin1Char('/'));
    bool shareRead = false;
    bool sharesRead = false;
    if (parts.size() == 2) {
      share = parts[0].toInt(&shareRead);
      shares = parts[1].toInt(&sharesRead);
    }
    understood = shareRead && sharesRead && shares >= 1 && share >= 0 && share < shares;
  }
  if (!understood) {
    std::fputs("usage: screen_gallery OUT_DIR | --texts | --check [K/N]\n", stderr);
    return 2;
  }
  const bool textsOnly = std::strcmp(argv[1], "--texts") == 0;
  const bool drawing = !textsOnly && !checkOnly;
  // Read before the working folder changes.
  const QDir out(QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1])));
  if (drawing && !out.mkpath(QStringLiteral("."))) return 1;
  // The pages' temporary folders, and the working folder they run in, are
  // folders of the run's own: what a page leaves behind is seen (and goes
  // with the run), and what another program writes beside the run is not.
  const QTemporaryDir runFolder;
  const QTemporaryDir workingFolder;
  if (!runFolder.isValid() || !workingFolder.isValid()) return 1;
  qputenv("TMPDIR", QFile::encodeName(runFolder.path()));
  if (!QDir::setCurrent(workingFolder.path())) return 1;
  const QDir temporary(runFolder.path());
  const QDir working(workingFolder.path());
  std::map<QString, QString> leftBehind;  // folder, the page drawn before it was seen
  const auto seeLeftBehind = [&](const QString& pageName) {
    for (const QString& left : temporary.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
      leftBehind.emplace(left, pageName);
    for (const QString& left : working.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
      leftBehind.emplace(QStringLiteral("working folder: ") + left, pageName);
  };
  coffer::kit::installKit();
  coffer::kit::ThemeController theme;
  coffer::kit::QtTranslations qtTexts;

  using coffer::AppAppearance;
  using coffer::gallery::GalleryLanguage;
  std::vector<std::pair<const char*, AppAppearance>> looks = {{"light", AppAppearance::light},
                                                              {"dark", AppAppearance::dark}};
  std::vector<std::pair<const char*, GalleryLanguage>> languages = {
      {"en", GalleryLanguage::english}, {"es", GalleryLanguage::spanish}};
  if (textsOnly) {
    looks.resize(1);
    languages.erase(languages.begin());
  }
  // What each draw of the check looks for: contrast changes with the look,
  // clipping and placing with the language.
  const auto checksIn = [checkOnly](AppAppearance look, GalleryLanguage language) {
    coffer::testing::PageCheckOptions options;
    options.isBackdrop = coffer::gallery::isGalleryBackdrop;
    options.isMidway = [](const QWidget& widget) {
      return widget.property("galleryMidway").toBool();
    };
    options.contrast = language == GalleryLanguage::english;
    options.layout = look == AppAppearance::light;
    // Which controls a page holds does not change with its look or language.
    options.qtWidgets = options.contrast && options.layout;
    if (!checkOnly) options.contrast = options.layout = options.qtWidgets = false;
    return options;
  };
  // Each page's findings, in the order found.
  std::vector<std::pair<QString, std::vector<coffer::testing::PageFinding>>> findings;
  int written = 0;
  // The pages in their groups, each group the states of one screen or a few.
  std::vector<coffer::gallery::GalleryPage> pages;
  std::vector<std::size_t> groupOf;  // each page's group
  std::size_t groups = 0;
  for (auto&& group : {coffer::gallery::kitPages(),
                       coffer::gallery::shellPages(),
                       coffer::gallery::searchPalettePages(),
                       coffer::gallery::searchResultsPages(),
                       coffer::gallery::undoToastPages(),
                       coffer::gallery::kitControlPages(),
                       coffer::gallery::sheetPages(),
                       coffer::gallery::numberPages(),
                       coffer::gallery::kitContentPages(),
                       coffer::gallery::keypadPages(),
                       coffer::gallery::helpPages(),
                       coffer::gallery::assistantPages(),
                       coffer::gallery::currencyPages(),
                       coffer::gallery::ratePages(),
                       coffer::gallery::fieldPages(),
                       coffer::gallery::libraryTabPages(),
                       coffer::gallery::shellFramePages(),
                       coffer::gallery::spaceSwitcherPages(),
                       coffer::gallery::colorPickerPages(),
                       coffer::gallery::accountPages(),
                       coffer::gallery::categoryPages(),
                       coffer::gallery::categoryEditorPages(),
                       coffer::gallery::ledgerPages(),
                       coffer::gallery::ledgerDayPages(),
                       coffer::gallery::ledgerHeaderPages(),
                       coffer::gallery::welcomePages(),
                       coffer::gallery::menusPages(),
                       coffer::gallery::payeePages(),
                       coffer::gallery::listPages(),
                       coffer::gallery::categoriesPlacePages(),
                       coffer::gallery::payeesPlacePages(),
                       coffer::gallery::rulePages(),
                       coffer::gallery::receiptPiecePages(),
                       coffer::gallery::productScreenPages(),
                       coffer::gallery::receiptItemsPages(),
                       coffer::gallery::sharingGroupPages(),
                       coffer::gallery::exportPages(),
                       coffer::gallery::commitmentPages(),
                       coffer::gallery::personSheetPages(),
                       coffer::gallery::sharedBalancePages(),
                       coffer::gallery::sharedExpensePages(),
                       coffer::gallery::documentsPages(),
                       coffer::gallery::transactionDetailPages(),
                       coffer::gallery::debtsPages(),
                       coffer::gallery::investmentPages(),
                       coffer::gallery::budgetPages(),
                       coffer::gallery::rootViewPages(),
                       coffer::gallery::appObjectPages(),
                       coffer::gallery::panelFramePages(),
                       coffer::gallery::editorPages(),
                       coffer::gallery::ledgerEmptyPages(),
                       coffer::gallery::panelModelPages(),
                       coffer::gallery::overviewPagePages(),
                       coffer::gallery::accountsPlacePages(),
                       coffer::gallery::editorSheetPages(),
                       coffer::gallery::editorPayeePages(),
                       coffer::gallery::editorTaxPages(),
                       coffer::gallery::transactionsViewPages(),
                       coffer::gallery::ledgerActionsPages(),
                       coffer::gallery::receiptLineCorrectionPages(),
                       coffer::gallery::receiptIntakePages(),
                       coffer::gallery::reportPages(),
                       coffer::gallery::reportChartPages(),
                       coffer::gallery::reportSectionPages(),
                       coffer::gallery::reportsScreenPages(),
                       coffer::gallery::overviewPiecePages(),
                       coffer::gallery::reconcilePages(),
                       coffer::gallery::bankSetupPages(),
                       coffer::gallery::bankPages(),
                       coffer::gallery::overviewDetailPiecePages(),
                       coffer::gallery::taxPages(),
                       coffer::gallery::statementImportPages(),
                       coffer::gallery::appImportPages(),
                       coffer::gallery::overviewOwnFigurePages()}) {
    for (const auto& page : group) {
      pages.push_back(page);
      groupOf.push_back(groups);
    }
    ++groups;
  }
  // A page registered twice (or two pages of one name) would draw over its
  // own pictures.
  std::set<QString> names;
  for (const auto& page : pages) {
    if (!names.insert(page.name).second) {
      std::fprintf(stderr, "two pages are named %s\n", page.name.toLocal8Bit().constData());
      return 1;
    }
  }
  // A share holds whole groups, so each state of a screen is compared with
  // the others: each group goes to the share with the fewest pages so far.
  std::vector<int> shareOf(groups, 0);
  {
    std::vector<std::size_t> sizes(groups, 0);
    for (std::size_t group : groupOf) ++sizes[group];
    std::vector<std::size_t> load(static_cast<std::size_t>(shares), 0);
    for (std::size_t group = 0; group < groups; ++group) {
      const auto least = std::min_element(load.begin(), load.end());
      shareOf[group] = static_cast<int>(least - load.begin());
      *least += sizes[group];
    }
  }
  // The first page of a group drawn as each picture, by look and language:
  // another state drawn the same shows nothing of its own.
  std::map<std::tuple<std::size_t, QString, std::size_t>, QString> drawnBy;
  std::map<std::pair<QString, QString>, QStringList> sameAs;  // page, earlier page: looks
  // The Spanish pages' texts without a translation, each with its pages.
  std::map<std::string, std::set<QString>> untranslated;
  coffer::takeUntranslatedKeysAsked();
  const QString only = qEnvironmentVariable("GALLERY_PAGES");
  for (std::size_t index = 0; index < pages.size(); ++index) {
    if (shareOf[groupOf[index]] != share) continue;
    const coffer::gallery::GalleryPage& page = pages[index];
    if (!only.isEmpty() && !page.name.contains(only)) continue;
    for (const auto& [lookName, appearance] : looks) {
      theme.setChoice({.appearance = appearance});
      for (const auto& [languageName, language] : languages) {
        const coffer::testing::PageCheckOptions checks = checksIn(appearance, language);
        if (checkOnly && !checks.contrast && !checks.layout) continue;
        // A Spanish user's system is Spanish too: amounts take its form.
        UErrorCode status = U_ZERO_ERROR;
        const bool spanish = language == GalleryLanguage::spanish;
        icu::Locale::setDefault(icu::Locale(spanish ? "es_ES" : "en_US"), status);
        coffer::publishLanguage(spanish ? coffer::AppLanguage::spanish
                                        : coffer::AppLanguage::english);
        qtTexts.follow();
        std::unique_ptr<QWidget> window = page.build(language);
        window->resize(1240, 820);
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->show();
        QApplication::processEvents();
        // Drawn at rest: glass content coming into focus (a hint arriving
        // after a refused save) is drawn faint until it lands.
        const bool landed = coffer::testing::spinUntil([&window] {
          const auto arrivals = window->findChildren<coffer::kit::GlassArrival*>();
          return std::all_of(arrivals.begin(), arrivals.end(), [](const auto* arrival) {
            return arrival->softness() ==
                   coffer::kit::GlassArrival::softnessFor(arrival->isPresent());
          });
        });
        // Switches set as the page's answers arrive are drawn where they land.
        const bool settled =
            landed && coffer::testing::spinUntil([&window] {
              const auto toggles = window->findChildren<coffer::kit::TallyfernSwitch*>();
              return std::all_of(toggles.begin(), toggles.end(), [](const auto* toggle) {
                return toggle->isAtRest() || !toggle->isVisible() ||
                       toggle->property("galleryMidway").toBool();
              });
            });
        // A field's clear button is drawn as its text has it: shown over a
        // text, faded out over none. A text set while a page is made left it
        // at either end from one draw to the next.
        for (QToolButton* button : window->findChildren<QToolButton*>()) {
          const QAction* action = button->defaultAction();
          const auto* field = qobject_cast<const QLineEdit*>(button->parentWidget());
          if (action == nullptr || field == nullptr ||
              action->objectName() != QLatin1String("_q_qlineeditclearaction"))
            continue;
          for (auto* fade : button->findChildren<QAbstractAnimation*>()) fade->stop();
          button->setProperty("opacity", field->text().isEmpty() ? 0.0 : 1.0);
        }
        // Animations that end (a figure rolling to its new value) are drawn
        // ended; those that loop are held still below.
        const bool ended =
            settled && coffer::testing::spinUntil([&window] {
              const auto animations = window->findChildren<QAbstractAnimation*>();
              return std::all_of(animations.begin(), animations.end(), [](const auto* animation) {
                const QObject* owner = animation->parent();
                return animation->state() != QAbstractAnimation::Running ||
                       animation->loopCount() < 0 ||
                       (owner != nullptr && owner->property("galleryMidway").toBool());
              });
            });
        if (!ended) {
          std::fprintf(stderr, "%s does not come to rest\n", page.name.toLocal8Bit().constData());
          return 1;
        }
        // The layout passes the last answers asked for run before the draw, as
        // they do before the check: a pass left waiting draws rows squeezed.
        // Then the page's own last steps, a scroll to a section.
        coffer::gallery::runBeforeGalleryDraw(*window);
        // Charts still growing in are drawn as they end, busy indicators where
        // their cycle starts.
        for (auto* chart : window->findChildren<coffer::ChartDrawIn*>()) {
          if (chart->isAnimating() || chart->isDelayed()) chart->showDrawn();
        }
        for (auto* busy : window->findChildren<coffer::kit::BusyIndicator*>()) busy->holdStill();
        if (window->size() != QSize(1240, 820)) {
          std::fprintf(stderr, "%s does not fit the window: %dx%d\n",
                       page.name.toLocal8Bit().constData(), window->width(), window->height());
          return 1;
        }
        // Painting asks for texts too (a delegate's rows, a header's). The
        // check draws the window whole once it is laid out and at rest.
        QPixmap picture;
        QImage checked;
        if (!checkOnly) picture = window->grab();
        if (checks.contrast || checks.layout) {
          coffer::testing::PageCheckOptions drawing = checks;
          drawing.drawn = &checked;
          std::vector<coffer::testing::PageFinding> found =
              coffer::testing::pageFindings(*window, drawing);
          if (!found.empty()) {
            findings.emplace_back(
                QStringLiteral("%1-%2-%3")
                    .arg(page.name, QLatin1String(lookName), QLatin1String(languageName)),
                std::move(found));
          }
          const std::size_t key = qHashBits(checked.constBits(), checked.sizeInBytes());
          const QString drawnName =
              QStringLiteral("%1-%2").arg(QLatin1String(lookName), QLatin1String(languageName));
          const auto [first, fresh] =
              drawnBy.try_emplace({groupOf[index], drawnName, key}, page.name);
          if (!fresh) sameAs[{page.name, first->second}].push_back(drawnName);
        }
        for (const std::string& key : coffer::takeUntranslatedKeysAsked())
          untranslated[key].insert(page.name);
        window.reset();
        seeLeftBehind(page.name);
        if (!drawing) continue;
        const QString file =
            out.filePath(QStringLiteral("%1-%2-%3.png")
                             .arg(page.name, QLatin1String(lookName), QLatin1String(languageName)));
        if (!picture.save(file)) {
          std::fprintf(stderr, "could not write %s\n", file.toLocal8Bit().constData());
          return 1;
        }
        ++written;
      }
    }
  }
  if (drawing) std::printf("screen_gallery: %d pictures in %s\n", written, argv[1]);
  for (const auto& [name, found] : findings) {
    for (const auto& finding : found) {
      std::fprintf(stderr, "%s: %s\n", name.toLocal8Bit().constData(),
                   coffer::testing::describe(finding).toLocal8Bit().constData());
    }
  }
  for (const auto& [pages, looks] : sameAs) {
    std::fprintf(stderr, "%s: identical picture: drawn as %s is (%s)\n",
                 pages.first.toLocal8Bit().constData(), pages.second.toLocal8Bit().constData(),
                 looks.join(QStringLiteral(", ")).toLocal8Bit().constData());
  }
  // A page's work still running could yet write into its folder.
  coffer::testing::spinUntil(
      [] { return QThreadPool::globalInstance()->activeThreadCount() == 0; });
  seeLeftBehind(QStringLiteral("the last page"));
  for (const auto& [folder, pageName] : leftBehind) {
    std::fprintf(stderr, "left behind: %s (seen after %s)\n", folder.toLocal8Bit().constData(),
                 pageName.toLocal8Bit().constData());
  }
  // A text a Spanish page asked for that the catalogue does not translate
  // shows in English there.
  for (const auto& [key, names] : untranslated) {
    QStringList pageNames(names.begin(), names.end());
    std::fprintf(stderr, "not translated into Spanish: %s (%s)\n", key.c_str(),
                 pageNames.join(QStringLiteral(", ")).toLocal8Bit().constData());
  }
  return untranslated.empty() && findings.empty() && leftBehind.empty() && sameAs.empty() ? 0 : 1;
}
