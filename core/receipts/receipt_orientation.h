// How a photographed page is turned, judged from the direction its long
// lines run, and its lines as they lie on the upright page.
#pragma once

#include <vector>

#include "core/receipts/recognized_text.h"

namespace coffer::ReceiptOrientation {

// The quarter turn that makes the page upright.
enum class Turn { none, clockwise, counterClockwise, half };

// Lines of six characters or more that carry a quad vote by the direction of
// their top edge; a turn wins when it has more than twice the upright votes.
Turn turn(const std::vector<RecognizedTextLine>& lines);

// Page thousandths on the upright page; values that would leave the 64-bit
// range stop at its ends.
PagePoint turned(const PagePoint& point, Turn by);
TextBox turned(const TextBox& box, Turn by);

// The lines on the upright page: the same lines when no turn is needed.
std::vector<RecognizedTextLine> upright(const std::vector<RecognizedTextLine>& lines);

}  // namespace coffer::ReceiptOrientation
