// The rows the debt sheets share: a padded column, a titled line and a
// right-aligned figure field.
#pragma once

#include <QString>
#include <string>

class QVBoxLayout;
class QWidget;

namespace coffer {
namespace kit {
class NumberTextField;
}

namespace debt_form {

// A column inset as a form row's content, laid on `row`.
QVBoxLayout* paddedColumn(QWidget* row);
// The title `key` on the left, `control` on the right.
QWidget* titledLine(const char* key, QWidget* control);
// A number field named `key`, holding `text`.
kit::NumberTextField* figureField(const char* key, const std::string& text);

}  // namespace debt_form
}  // namespace coffer
