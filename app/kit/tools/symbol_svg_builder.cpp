// Build step: writes one SVG per line of the symbol table into a folder,
// copying the bootstrap-icons picture or drawing the Material Icons glyph
// (looked up by name in the icon font's codepoint map) as an SVG path.
//
//   symbol_svg_builder TABLE BOOTSTRAP_SVG_DIR MATERIAL_TTF MATERIAL_SCSS OUT_DIR
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>

namespace {

// The size the font is loaded at. Path coordinates come out in these pixels, so it must equal the
// 24 in the SVG's width, height and viewBox.
constexpr double kGlyphPixels = 24;

QString svgPathData(const QPainterPath& path) {
  QString d;
  QTextStream out(&d);
  // Four significant digits, not decimals: 12.3456 is written as 12.35.
  out.setRealNumberPrecision(4);
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        out << 'M' << e.x << ' ' << e.y;
        break;
      case QPainterPath::LineToElement:
        out << 'L' << e.x << ' ' << e.y;
        break;
      case QPainterPath::CurveToElement: {
        // A cubic curve takes three elements: this one holds the first control point, and the next
        // two hold the second control point and the end.
        const QPainterPath::Element c2 = path.elementAt(i + 1);
        const QPainterPath::Element end = path.elementAt(i + 2);
        out << 'C' << e.x << ' ' << e.y << ' ' << c2.x << ' ' << c2.y << ' ' << end.x << ' '
            << end.y;
        // Steps over the two elements just read; the loop adds the third step.
        i += 2;
        break;
      }
      case QPainterPath::CurveToDataElement:
        break;
    }
  }
  // No closing command is written, because filling a path closes its open parts.
  return d;
}

// Returns an empty map when the file cannot be read, so each "mi:" line of the table is then
// reported as failed.
QHash<QString, char32_t> materialCodepoints(const QString& scssPath) {
  QHash<QString, char32_t> codepoints;
  QFile file(scssPath);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return codepoints;
  // Matches entries such as "abc": e001, giving the name abc and the value 0xe001. Only lower-case
  // names and hex digits match, and a repeated name keeps its last value.
  static const QRegularExpression entry(QStringLiteral("\"([a-z0-9_]+)\"\\s*:\\s*([0-9a-f]+)"));
  auto matches = entry.globalMatch(QString::fromUtf8(file.readAll()));
  while (matches.hasNext()) {
    const auto match = matches.next();
    codepoints.insert(match.captured(1), match.captured(2).toUInt(nullptr, 16));
  }
  return codepoints;
}

// A write that stores fewer bytes than given counts as a failure.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  // Must be set before the application object is built, which picks the platform then; offscreen
  // needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (argc != 6) {
    std::fputs("usage: symbol_svg_builder TABLE BOOTSTRAP_DIR MATERIAL_TTF MATERIAL_SCSS OUT\n",
               stderr);
    return 2;
  }
  const QString tablePath = QString::fromLocal8Bit(argv[1]);
  const QDir bootstrap(QString::fromLocal8Bit(argv[2]));
  // A font that fails to load is not an error yet: it is checked at each "mi:" line, so a table of
  // "bi:" lines still works.
  const QRawFont material(QString::fromLocal8Bit(argv[3]), kGlyphPixels);
  const QHash<QString, char32_t> codepoints = materialCodepoints(QString::fromLocal8Bit(argv[4]));
  const QDir out(QString::fromLocal8Bit(argv[5]));
  // Creates the folder itself with any missing parents, and succeeds when it already exists.
  if (!out.mkpath(QStringLiteral("."))) return 1;

  QFile table(tablePath);
  if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  int failures = 0;
  int lineNumber = 0;
  while (!table.atEnd()) {
    // Counted before blank and comment lines are skipped, so messages give the line's true place
    // in the table.
    ++lineNumber;
    const QString line = QString::fromUtf8(table.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString target = out.filePath(fields.value(0) + QStringLiteral(".svg"));
    const QString source = fields.value(1);
    bool written = false;
    // The line "star bi:star-fill" copies star-fill.svg to star.svg; mid(3) drops the prefix. Any
    // other number of fields falls through to the failure message.
    if (fields.size() == 2 && source.startsWith(QStringLiteral("bi:"))) {
      QFile svg(bootstrap.filePath(source.mid(3) + QStringLiteral(".svg")));
      written = svg.open(QIODevice::ReadOnly) && writeFile(target, svg.readAll());
    } else if (fields.size() == 2 && source.startsWith(QStringLiteral("mi:")) &&
               material.isValid() && codepoints.contains(source.mid(3))) {
      const char32_t codepoint = codepoints.value(source.mid(3));
      const QList<quint32> glyphs =
          material.glyphIndexesForString(QString::fromUcs4(&codepoint, 1));
      if (glyphs.size() == 1 && glyphs.front() != 0) {
        // The glyph's origin is on the baseline; its em box sits above it.
        QPainterPath path = material.pathForGlyph(glyphs.front());
        path.translate(0, material.ascent());
        const QByteArray svg = QStringLiteral(
                                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" "
                                   "height=\"24\" viewBox=\"0 0 24 24\" fill=\"currentColor\">"
                                   "<path d=\"%1\"/></svg>\n")
                                   .arg(svgPathData(path))
                                   .toUtf8();
        written = writeFile(target, svg);
      }
    }
    // The loop goes on after a failure, so one run lists every bad line; the exit code then fails
    // the build step.
    if (!written) {
      std::fprintf(stderr, "%s:%d: no picture for \"%s\"\n", argv[1], lineNumber,
                   line.toUtf8().constData());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
