#pragma once
// The one filter of texts from outside the program: a file's or a
// program's name, a switch or a line typed, a line of a data file, a
// project's name, a name from the environment. Every place that composes
// such a text into what it writes goes through Shown_Outside.
//
// What it replaces, and how: the text is shown as the screen shows texts
// from files. A control character (C0, DEL, C1) shows in caret form ("^[",
// "^?", "M-^["), a Tab as four blanks, an ESC that starts no colour
// sequence in caret form with what follows it; a colour sequence (ESC "["
// digits and ";" only, "m") is let through, and a text that lets one
// through is followed by the reset ESC "[0m", so that nothing it switched
// on goes on after it. A half of a surrogate pair alone shows as U+FFFD; a
// character of no width that starts the text stands on a no-break space,
// so that it does not join the character written before it.
//
// Where it applies: to text drawn on the screen, always; to a line written
// on standard output or standard error, only when that stream is a
// terminal (as the main procedure notes at start); to a file or a pipe the
// line is written byte for byte.

#include <cstdint>
#include <string>
#include <string_view>

namespace Runtime {

// How a text's bytes are read: as UTF-8 (names of files, the environment),
// or one byte a character (8-bit data: a project's name).
enum class Reading_Enum : std::uint8_t { UTF_8, LATIN_1 };

// Where the text is shown.
enum class Shown_On_Enum : std::uint8_t { SCREEN, OUTPUT, ERROR };

// Notes whether standard output or standard error is a terminal; until
// noted, neither is.
void Set_Terminal(Shown_On_Enum stream, bool terminal);

// The text as it is shown there.
std::u16string Shown_Outside(Shown_On_Enum where, std::u16string_view text);
// The same for bytes read as Reading says, given back as UTF-8 (or as
// they are, where the filter does not apply).
std::string Shown_Outside(Shown_On_Enum where, std::string_view bytes,
                          Reading_Enum reading = Reading_Enum::UTF_8);

// A path the program joined from several outside names ("/" its own): each
// name shown on its own, so that a colour one of them switches on ends
// before the "/" and the names after it.
std::string Shown_Path(Shown_On_Enum where, std::string_view path,
                       Reading_Enum reading = Reading_Enum::UTF_8);

}  // namespace Runtime
