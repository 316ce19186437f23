/*
 * Applies a colour style to windows and hands the drawing to the ANSI window layer. Initialize
 * checks the geometry and settles the frame and mark colours by style, keeping the geometry as
 * asked for in Requested and what is drawn in Metrics; the drawing and text methods then pass
 * Metrics on. Write and Read carry both records through a byte stream in one fixed field order,
 * which the two must share.
 */
#include "terminal/windows.hpp"

#include "runtime/errors.hpp"
#include "runtime/output.hpp"

namespace Zem::Windows {

namespace {

using enum Style_Enum;

int Checked(int value, int first, int last) {
   if (value < first || value > last) throw Runtime::Constraint_Error();
   return value;
}

bool Fixed_Frame(Style_Enum style) {
   return style == BLACK_AND_WHITE || style == BLACK_AND_COLOR;
}

// Four bytes, lowest first: 300 (hex 12C) goes out as 2C 01 00 00. The unsigned copy lets a
// negative value keep its bit pattern, which Take_Integer turns back.
void Put_Integer(std::string& stream, int value) {
   auto bits = static_cast<std::uint32_t>(value);
   for (int shift = 0; shift < 32; shift += 8) stream.push_back(static_cast<char>(bits >> shift));
}

// Shortens the caller's view, so successive calls walk through the stream; an exhausted stream is
// End_Error.
std::uint8_t Take_Byte(std::string_view& stream) {
   if (stream.empty()) throw Runtime::End_Error();
   auto byte = static_cast<std::uint8_t>(stream.front());
   stream.remove_prefix(1);
   return byte;
}

int Take_Integer(std::string_view& stream) {
   std::uint32_t bits = 0;
   for (int shift = 0; shift < 32; shift += 8) bits |= std::uint32_t(Take_Byte(stream)) << shift;
   return static_cast<int>(bits);
}

Color_Enum Take_Colour(std::string_view& stream) {
   std::uint8_t byte = Take_Byte(stream);
   // Checked before the conversion, so a byte beyond the last colour never becomes a Color_Enum.
   if (byte >= Count<Color_Enum>) throw Runtime::Constraint_Error();
   return Val<Color_Enum>(byte);
}

}  // namespace

// Only the address of the ANSI layer is kept, so that layer must outlive this instance.
Instance::Instance(const ANSI::Windows::Instance& ansi_windows, Style_Enum style)
    : ansi_windows_(&ansi_windows), style_(style) {
   if (Pos(style) >= Count<Style_Enum>) throw Runtime::Constraint_Error();
}

void Window_Record::Initialize(int line, int column, int height, int width, Color_Enum frame_colour,
                               Color_Enum mark_colour) {
   const Instance& windows = *windows_;
   Metrics.Line = Checked(line, 1, windows.Lines());
   Metrics.Column = Checked(column, 1, windows.Columns());
   Metrics.Height = Checked(height, 2, windows.Lines());
   Metrics.Width = Checked(width, 5, windows.Columns());
   Metrics.Frame_Style = 0;
   Requested.Line = line;
   Requested.Column = column;
   Requested.Height = height;
   Requested.Width = width;
   switch (windows.Style()) {
      case BLACK_AND_WHITE:
      case BLACK_AND_COLOR:
         Metrics.Frame_Colour = Color_Enum::BLACK;
         Metrics.Mark_Colour = Color_Enum::BLACK;
         break;
      case WHITE_AND_COLOR:
         Metrics.Frame_Colour = Color_Enum::WHITE;
         Metrics.Mark_Colour = Color_Enum::WHITE;
         break;
      case COLOR_AND_WHITE:
      case COLOR_AND_COLOR:
      case WHITE_AND_WHITE:
         Metrics.Frame_Colour = frame_colour;
         Metrics.Mark_Colour = mark_colour;
         break;
   }
}

// Ignored without an error in the two styles whose frame stays black. WHITE_AND_COLOR is not among
// them: its frame starts white but takes a later colour.
void Window_Record::Set_Frame_Colour(Color_Enum colour) {
   if (!Fixed_Frame(windows_->Style())) Metrics.Frame_Colour = colour;
}

void Window_Record::Draw() const {
   windows_->ANSI_Windows().Draw_Window(Metrics);
}

void Window_Record::Draw_Bold() const {
   windows_->ANSI_Windows().Draw_Bold_Window(Metrics);
}

void Window_Record::Draw_Bold_And_Reset() const {
   // Held over both writes, because the bold frame ends without a reset: another thread's output
   // in between would come out in the frame's colour.
   const Runtime::Output_Hold hold;
   Draw_Bold();
   Runtime::Put(Esc_Normal);
}

void Window_Record::Put_Text_At(int line, int column, Color_Enum colour,
                                std::u16string_view text) const {
   const Instance& windows = *windows_;
   // These limits give Constraint_Error; whether the text lies inside this particular window is
   // checked afterwards by the ANSI layer.
   Checked(line, 1, windows.Max_Line());
   Checked(column, 1, windows.Max_Column());
   // This style has one text colour, so the caller's choice is replaced.
   if (windows.Style() == BLACK_AND_WHITE) colour = Color_Enum::WHITE;
   windows.ANSI_Windows().Put_Text_At(Metrics, line, column, colour, text);
}

void Window_Record::Put_Bold_Text_At(int line, int column, Color_Enum colour,
                                     std::u16string_view text) const {
   const Instance& windows = *windows_;
   Checked(line, 1, windows.Max_Line());
   Checked(column, 1, windows.Max_Column());
   if (windows.Style() == BLACK_AND_WHITE) colour = Color_Enum::WHITE;
   windows.ANSI_Windows().Put_Bold_Text_At(Metrics, line, column, colour, text);
}

// A record takes 36 bytes: four integers and a byte for Requested, then four integers and three
// bytes for Metrics. Changing the order or a size here means changing Read as well.
void Window_Record::Write(std::string& stream) const {
   Put_Integer(stream, Requested.Line);
   Put_Integer(stream, Requested.Column);
   Put_Integer(stream, Requested.Height);
   Put_Integer(stream, Requested.Width);
   stream.push_back(static_cast<char>(Requested.Extra));
   Put_Integer(stream, Metrics.Line);
   Put_Integer(stream, Metrics.Column);
   Put_Integer(stream, Metrics.Height);
   Put_Integer(stream, Metrics.Width);
   stream.push_back(static_cast<char>(Metrics.Frame_Style));
   stream.push_back(static_cast<char>(Metrics.Frame_Colour));
   stream.push_back(static_cast<char>(Metrics.Mark_Colour));
}

// The view is shortened as fields are taken, and stays so even when a later field throws.
void Window_Record::Read(std::string_view& stream) {
   // Read into a copy, so that a short or bad stream leaves the record as it was.
   Requested_Record requested;
   Metrics_Record metrics;
   requested.Line = Take_Integer(stream);
   requested.Column = Take_Integer(stream);
   requested.Height = Take_Integer(stream);
   requested.Width = Take_Integer(stream);
   requested.Extra = Take_Byte(stream);
   metrics.Line = Take_Integer(stream);
   metrics.Column = Take_Integer(stream);
   metrics.Height = Take_Integer(stream);
   metrics.Width = Take_Integer(stream);
   metrics.Frame_Style = Take_Byte(stream);
   // The style picks a row of Border_Characters, so a number without a row is refused before it is
   // stored.
   if (metrics.Frame_Style >= ANSI::Windows::Border_Characters.size()) {
      throw Runtime::Constraint_Error();
   }
   metrics.Frame_Colour = Take_Colour(stream);
   metrics.Mark_Colour = Take_Colour(stream);
   // Every field has been taken and the checks have passed, so both parts change together.
   Requested = requested;
   Metrics = metrics;
}

// The stream holds no link to an Instance, so the caller supplies the one the new window will draw
// through.
Window_Record Window_Record::Input(const Instance& windows, std::string_view& stream) {
   Window_Record window(windows);
   window.Read(stream);
   return window;
}

}  // namespace Zem::Windows
