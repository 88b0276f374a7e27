#pragma once
// Member-entered text that reaches the operator's terminal. Control characters (C0, DEL, C1
// such as U+009B, the terminal's "CSI") and the invisible marks that change the direction of
// text (U+202E and its kin) could move the cursor or show an account reversed; the payout text
// refuses them, and the operator commands print any stored text with them escaped.
#include <string>
#include <string_view>

namespace velmora::service {

// True when the UTF-8 text holds a C0 or C1 control, DEL or a bidirectional formatting mark.
bool hasHiddenFormatting(std::string_view utf8);

// The text with each such character (and "\") written as "\u{XXXX}" ("\\"); bytes that are no
// UTF-8 as "\xHH".
std::string escapedForTerminal(std::string_view utf8);

} // namespace velmora::service
