#pragma once
// Splitting a command string into its words, as the shell's built-in commands
// and the programs started from the menu see them, and quoting a text as one
// word for the system shell.

#include <string>
#include <string_view>
#include <vector>

namespace Runtime {

using Argument_List = std::vector<std::string>;

// Only the blank separates words, and a run of blanks counts as one
// separator (a tab is an ordinary character). A stretch in double quotes
// belongs to the word it stands in, blanks included, and keeps its quotes;
// an unclosed quote runs to the end of the line. A backslash makes the next
// character ordinary (a blank or a quote then neither separates nor opens)
// and is itself dropped; a backslash at the very end stays. Repeated words
// are all kept. "set x=\"a b\"" gives: set, x="a b".
Argument_List Split_Argument_String(std::string_view line);

// Text in single quotes for the system shell, an embedded quote as '\''.
std::string Quote_For_Shell(std::string_view text);

// The text as one word of a system shell's command line that means the text
// itself: unchanged when it holds no character the shell treats specially
// (blanks, quotes, "$", "`", ";", "&", "|", "<", ">", "(", ")", "*", "?",
// "[", "#", "~", "\\", line ends), else in single quotes.
std::string Shell_Word(std::string_view text);

}  // namespace Runtime
