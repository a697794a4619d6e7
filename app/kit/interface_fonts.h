// The bundled typefaces: Noto Sans for the interface and a medium instance
// of Noto Serif Display for the large figures, registered for this process
// from the program's resources so every machine draws the same letters.
#pragma once

#include <QFont>
#include <QString>

namespace coffer::kit {

QString interfaceFamily();
QString serifDisplayFamily();

// Registers the interface faces (regular, medium, semibold, bold) once per
// process; true when all of them are available. Called at start-up.
bool registerInterfaceFonts();

// Registers the serif display face once per process, on first use; later
// calls give the first result. A missing or unreadable file is logged (in the
// "design" category) and gives false; a face that is already registered
// counts as available.
bool registerSerifDisplayFace();

// Registers a font file for the process: true when it was added or its
// family is already known to the font database.
bool registerFontFile(const QString& path, const QString& family);

// The interface face at a size in points (pixels of the logical screen).
QFont interfaceFont(double size, QFont::Weight weight);
// The serif display face at a size; its digits are lining and tabular.
QFont serifDisplayFont(double size);

}  // namespace coffer::kit
