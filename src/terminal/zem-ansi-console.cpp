/*
 * Writes console texts and ANSI control sequences to standard output or to a wide text file. A
 * public operation picks its sink, Out() or the file, and either passes it to a shared function in
 * To or writes one of the fixed sequences directly. The functions in To get their numbers through
 * Code, Move or the cursor sequence, which are evaluated before the write, so a rejected value
 * leaves no partial sequence behind. Cursor position, colours and modes live in the terminal;
 * nothing is remembered here. Positioned texts and the bell take the output lock on standard
 * output, while the file forms take none.
 */
#include "terminal/zem-ansi-console.hpp"

#include "terminal/console-output.hpp"

namespace Zem::ANSI::Console {

namespace {

using Terminal::Sequence;

// The codes are looked up in their tables, never computed from positions.
template <typename Table, typename E>
int Code(const Table& table, E value) {
   // Catches an enumeration value made by a cast from outside its range, before it can index past
   // the table. Position and code can differ: REVERSED_COLORS is at position 6 and has code 7.
   if (Zem::Pos(value) >= table.size()) throw Runtime::Constraint_Error();
   return table[Zem::Pos(value)];
}

using Terminal::Numbered;

// A negative count is refused rather than turned into a move the other way. Zero passes and is
// sent as the number 0. For n = 5 and 'C' the result is ESC "[5C".
Sequence Move(int n, char final) {
   if (n < 0 || n > 9999) throw Runtime::Constraint_Error();
   return Numbered("", n, final);
}

// Every operation is written once against a sink; standard output and a
// wide text file are the two sinks it reaches.
namespace To {
void Text(Runtime::Sink& out, std::u16string_view text) {
   Terminal::Write_Text(out, text);
}
// Takes no lock itself. A caller that needs the move and the text kept together must hold the lock
// around the call.
void Text_At(Runtime::Sink& out, int line, int column, std::u16string_view text) {
   out.Write(Terminal::Cursor_Sequence(line, column).View());
   Terminal::Write_Text(out, text);
}
// Picks a sequence made at compile time, whereas Background and Attribute build theirs on each
// call.
void Foreground(Runtime::Sink& out, Color_Enum colour, bool bold) {
   out.Write(Foreground_Sequence(colour, bold));
}
void Background(Runtime::Sink& out, Color_Enum colour) {
   out.Write(Numbered("", Code(Background_Codes, colour), 'm').View());
}
void Attribute(Runtime::Sink& out, Text_Attribute_Enum attribute) {
   out.Write(Numbered("", Code(Attribute_Codes, attribute), 'm').View());
}
void Cursor(Runtime::Sink& out, int line, int column) {
   out.Write(Terminal::Cursor_Sequence(line, column).View());
}
void Moved(Runtime::Sink& out, int n, char final) {
   out.Write(Move(n, final).View());
}
// The "=" prefix marks a screen mode, and the final character tells setting ('h') from resetting
// ('l'): COLOR_GRAPHIC_MODE_320X200 is at position 7 with code 13, so setting it sends ESC
// "[=13h".
void Screen_Mode(Runtime::Sink& out, Screen_Mode_Enum mode, char final) {
   out.Write(Numbered("=", Code(Screen_Mode_Codes, mode), final).View());
}
}  // namespace To

Runtime::Sink& Out() {
   return Runtime::Standard_Output();
}

constexpr std::string_view Bell_Character = "\x07";
constexpr std::string_view Clear_Screen_Sequence = "\x1b[2J";
constexpr std::string_view Clear_End_Of_Line_Sequence = "\x1b[K";
// The position is kept by the terminal, so a restore depends on a save sent earlier to the same
// terminal.
constexpr std::string_view Save_Cursor_Sequence = "\x1b[s";
constexpr std::string_view Restore_Cursor_Sequence = "\x1b[u";
// Has the form of a screen mode with number 7, a code that Screen_Mode_Codes leaves out, so
// Set_Screen_Mode cannot send it.
constexpr std::string_view Enable_Line_Wrap_Sequence = "\x1b[=7h";
constexpr std::string_view Disable_Line_Wrap_Sequence = "\x1b[=7l";

}  // namespace

void Put(std::u16string_view text) {
   To::Text(Out(), text);
}
void Put(char16_t character) {
   // The view points at the parameter itself, which lives until this call returns.
   To::Text(Out(), {&character, 1});
}
// On standard output the cursor move and the text are one placement.
void Put(int line, int column, std::u16string_view text) {
   // Held until the end of the function, so it spans both writes; without it, output from another
   // thread could land between the move and the text.
   const Runtime::Output_Hold hold;
   To::Text_At(Out(), line, column, text);
}
void Put(int line, int column, char16_t character) {
   const Runtime::Output_Hold hold;
   To::Text_At(Out(), line, column, {&character, 1});
}
void Bell() {
   const Runtime::Output_Hold hold;
   Out().Write(Bell_Character);
}
void Clear_Screen() {
   Out().Write(Clear_Screen_Sequence);
}
void Clear_End_Of_Line() {
   Out().Write(Clear_End_Of_Line_Sequence);
}
// BLUE gives ESC "[01;34m" here and ESC "[34m" from Set_Foreground, which does not switch an
// earlier bold off.
void Set_Bold_Foreground(Color_Enum colour) {
   To::Foreground(Out(), colour, true);
}
void Set_Foreground(Color_Enum colour) {
   To::Foreground(Out(), colour, false);
}
void Set_Background(Color_Enum colour) {
   To::Background(Out(), colour);
}
void Set_Text_Attribute(Text_Attribute_Enum attribute) {
   To::Attribute(Out(), attribute);
}
void Set_Cursor_Position(int line, int column) {
   To::Cursor(Out(), line, column);
}
void Move_Cursor_Up(int n) {
   To::Moved(Out(), n, 'A');
}
void Move_Cursor_Down(int n) {
   To::Moved(Out(), n, 'B');
}
void Move_Cursor_Forward(int n) {
   To::Moved(Out(), n, 'C');
}
void Move_Cursor_Backward(int n) {
   To::Moved(Out(), n, 'D');
}
void Save_Cursor_Position() {
   Out().Write(Save_Cursor_Sequence);
}
void Restore_Cursor_Position() {
   Out().Write(Restore_Cursor_Sequence);
}
void Set_Screen_Mode(Screen_Mode_Enum mode) {
   To::Screen_Mode(Out(), mode, 'h');
}
void Reset_Screen_Mode(Screen_Mode_Enum mode) {
   To::Screen_Mode(Out(), mode, 'l');
}
void Enable_Line_Wrap() {
   Out().Write(Enable_Line_Wrap_Sequence);
}
void Disable_Line_Wrap() {
   Out().Write(Disable_Line_Wrap_Sequence);
}

void Put(File_Type& file, std::u16string_view text) {
   To::Text(file, text);
}
void Put(File_Type& file, char16_t character) {
   To::Text(file, {&character, 1});
}
// Output_Hold belongs to standard output, so the move and the text are two separate writes to the
// file.
void Put(File_Type& file, int line, int column, std::u16string_view text) {
   To::Text_At(file, line, column, text);
}
void Put(File_Type& file, int line, int column, char16_t character) {
   To::Text_At(file, line, column, {&character, 1});
}
void Bell(File_Type& file) {
   file.Write(Bell_Character);
}
void Clear_Screen(File_Type& file) {
   file.Write(Clear_Screen_Sequence);
}
void Clear_End_Of_Line(File_Type& file) {
   file.Write(Clear_End_Of_Line_Sequence);
}
// There is no bold form for files; BOLD_TEXT through Set_Text_Attribute sends the bold code
// separately.
void Set_Foreground(File_Type& file, Color_Enum colour) {
   To::Foreground(file, colour, false);
}
void Set_Background(File_Type& file, Color_Enum colour) {
   To::Background(file, colour);
}
void Set_Text_Attribute(File_Type& file, Text_Attribute_Enum attribute) {
   To::Attribute(file, attribute);
}
void Set_Cursor_Position(File_Type& file, int line, int column) {
   To::Cursor(file, line, column);
}
void Move_Cursor_Up(File_Type& file, int n) {
   To::Moved(file, n, 'A');
}
void Move_Cursor_Down(File_Type& file, int n) {
   To::Moved(file, n, 'B');
}
void Move_Cursor_Forward(File_Type& file, int n) {
   To::Moved(file, n, 'C');
}
void Move_Cursor_Backward(File_Type& file, int n) {
   To::Moved(file, n, 'D');
}
void Save_Cursor_Position(File_Type& file) {
   file.Write(Save_Cursor_Sequence);
}
void Restore_Cursor_Position(File_Type& file) {
   file.Write(Restore_Cursor_Sequence);
}
// Sends the same characters as the standard output form, since both go through To::Screen_Mode.
void Set_Screen_Mode(File_Type& file, Screen_Mode_Enum mode) {
   To::Screen_Mode(file, mode, 'h');
}
void Reset_Screen_Mode(File_Type& file, Screen_Mode_Enum mode) {
   To::Screen_Mode(file, mode, 'l');
}
void Enable_Line_Wrap(File_Type& file) {
   file.Write(Enable_Line_Wrap_Sequence);
}
void Disable_Line_Wrap(File_Type& file) {
   file.Write(Disable_Line_Wrap_Sequence);
}

}  // namespace Zem::ANSI::Console
