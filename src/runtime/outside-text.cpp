/*
 * Decides per destination whether an outside text is filtered, and rebuilds it piece by piece when
 * it is. The overloads for bytes and paths decode to wide text, pass through the same filter and
 * encode again, and two process-wide flags, set through Set_Terminal, settle the choice for the
 * standard streams.
 */
#include "runtime/outside-text.hpp"

#include <atomic>

#include "runtime/shown-cells.hpp"
#include "runtime/wide-text.hpp"

namespace Runtime {

namespace {

std::atomic<bool> output_is_terminal{false};
std::atomic<bool> error_is_terminal{false};

bool Applies(Shown_On_Enum where) {
   switch (where) {
      case Shown_On_Enum::SCREEN:
         return true;
      case Shown_On_Enum::OUTPUT:
         return output_is_terminal.load();
      case Shown_On_Enum::ERROR:
         return error_is_terminal.load();
   }
   // Reached only by a value outside the enumeration, which is filtered like the screen.
   return true;
}

// The text shown whole, as the screen's fitting shows it with room enough.
std::u16string Filtered(std::u16string_view text) {
   std::u16string shown;
   shown.reserve(text.size());
   bool started = false;  // a piece that takes a column has been shown
   bool coloured = false;
   Shown_Cells::Walk(
       text,
       [&](const Shown_Cells::Piece& piece) {
          // A colour sequence leaves started false, so a mark of no width right after a leading
          // colour still gets its base.
          if (piece.Columns == 0 && !started) shown += Shown_Cells::Base;
          shown += piece.Text;
          started = true;
          return true;
       },
       [&](std::u16string_view sequence) {
          shown += sequence;
          coloured = true;
       });
   if (coloured) shown += u"\x1b[0m";
   return shown;
}

}  // namespace

// SCREEN matches neither test and changes nothing.
void Set_Terminal(Shown_On_Enum stream, bool terminal) {
   if (stream == Shown_On_Enum::OUTPUT) output_is_terminal = terminal;
   if (stream == Shown_On_Enum::ERROR) error_is_terminal = terminal;
}

std::u16string Shown_Outside(Shown_On_Enum where, std::u16string_view text) {
   return Applies(where) ? Filtered(text) : std::u16string(text);
}

std::string Shown_Outside(Shown_On_Enum where, std::string_view bytes, Reading_Enum reading) {
   if (!Applies(where)) return std::string(bytes);
   // Latin-1 input changes encoding here: byte E9 comes out as C3 A9, whereas an unfiltered stream
   // gets E9 itself.
   return Encode_UTF8(
       Filtered(reading == Reading_Enum::LATIN_1 ? Widen(bytes) : Decode_UTF8(bytes)));
}

std::string Shown_Path(Shown_On_Enum where, std::string_view path, Reading_Enum reading) {
   if (!Applies(where)) return std::string(path);
   std::string shown;
   shown.reserve(path.size());
   for (;;) {
      const std::size_t slash = path.find('/');
      // Without a slash left, substr takes the whole rest; "/a//b" yields the names "", "a", ""
      // and "b", so doubled slashes survive.
      shown += Shown_Outside(where, path.substr(0, slash), reading);
      if (slash == std::string_view::npos) return shown;
      shown += '/';
      path.remove_prefix(slash + 1);
   }
}

}  // namespace Runtime
