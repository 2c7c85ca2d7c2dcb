#pragma once
// Names and status texts as both windows show them: one line, in the order written. A
// character that would break the line, draw nothing or reorder the text around it (so a
// name could pass for another) is written out instead:
//   line feed `\n`, carriage return `\r`, tab `\t`;
//   every other control character (U+0000-001F, U+007F-009F), the line and paragraph
//   separators (U+2028, U+2029) and the bidirectional controls (U+061C, U+200E, U+200F,
//   U+202A-202E, U+2066-2069) as `\u` and four upper-case hex digits, such as `\u202E`;
//   a backslash that can be part of a name (where it isn't the path separator) as `\\`,
//   so no name shows like another's written-out form.
// Everything else keeps its bytes, also bytes that aren't UTF-8: the toolkit's own
// conversion shows those as it always has. The bytes acted on are never these.
#include <string>
#include <string_view>

namespace pellmora::ui {

std::string visibleText(std::string_view text, char pathSeparator);

} // namespace pellmora::ui
