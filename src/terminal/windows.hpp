#pragma once
// Window records: a window's requested geometry and its checked metrics,
// drawn and written into through the window layer in the colours of the
// terminal style.
//
// Made once, right after the window layer, from it and the style:
//    const Zem::Windows::Instance Windows(ANSI_Windows, style);
//    Zem::Windows::Window_Record menu(Windows);
//    menu.Initialize(1, 1, Windows.Lines(), Windows.Columns() / 2, BLUE, WHITE);
//    menu.Draw();

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/zem.hpp"
#include "terminal/ansi_windows.hpp"
#include "terminal/zem-ansi-console.hpp"

namespace Zem::Windows {

using ANSI::Console::Color_Enum;
using ANSI::Windows::Metrics_Record;

class Instance;

// The four values as last passed to Initialize, stored without checks.
struct Requested_Record {
   int Line = 1;
   int Column = 1;
   int Height = 67;
   int Width = 240;
   std::uint8_t Extra = 6;  // carried, copied, compared and streamed; nothing gives it a meaning
   bool operator==(const Requested_Record&) const = default;
};

class Window_Record {
 public:
   // A record belongs to the instance it is made from, which must outlive it.
   explicit Window_Record(const Instance& windows) : windows_(&windows) {}
   virtual ~Window_Record() = default;
   Window_Record(const Window_Record&) = default;
   Window_Record& operator=(const Window_Record&) = default;

   Requested_Record Requested;
   // Filled by Initialize; all drawing uses it. Zero until then, so a window
   // drawn before it is initialised is refused as lying outside the terminal.
   Metrics_Record Metrics;

   // Checks and stores, in this order: Line in 1..Lines, Column in
   // 1..Columns, Height in 2..Lines, Width in 5..Columns (each stored once
   // it passes; a failure is a Constraint_Error and leaves what was stored
   // before it), then frame style 0, Requested, and the colours as the style
   // decides. It does not check that the window fits the terminal as a whole.
   virtual void Initialize(int line, int column, int height, int width, Color_Enum frame_colour,
                           Color_Enum mark_colour);
   // Ignored under BLACK_AND_WHITE and BLACK_AND_COLOR.
   virtual void Set_Frame_Colour(Color_Enum colour);
   virtual void Draw() const;
   virtual void Draw_Bold() const;
   // Draw_Bold, then the reset of the text attributes ("\e[0m"), as one
   // placement under the output lock.
   void Draw_Bold_And_Reset() const;
   // Line in 1..Lines - 2 and Column in 1..Columns - 2, else Constraint_Error;
   // the colour is WHITE under BLACK_AND_WHITE; then the window layer's
   // placement with its own checks.
   virtual void Put_Text_At(int line, int column, Color_Enum colour,
                            std::u16string_view text) const;
   virtual void Put_Bold_Text_At(int line, int column, Color_Enum colour,
                                 std::u16string_view text) const;

   // Column 1: page texts, lists and forms.
   void Put_Text_At(int line, Color_Enum colour, std::u16string_view text) const {
      Put_Text_At(line, 1, colour, text);
   }
   // Colour WHITE.
   void Put_Text_At(int line, int column, std::u16string_view text) const {
      Put_Text_At(line, column, Color_Enum::WHITE, text);
   }

   // Compares Requested and Metrics field by field.
   bool operator==(const Window_Record& other) const {
      return Requested == other.Requested && Metrics == other.Metrics;
   }

   // The stream form: Requested's four integers (32 bits, little-endian),
   // Extra as one byte, the four integers of Metrics and its three bytes
   // (frame style, frame colour, mark colour). Read takes them back in the
   // same order: End_Error when the stream is short, Constraint_Error for a
   // frame style or colour out of range.
   void Write(std::string& stream) const;
   void Read(std::string_view& stream);
   void Output(std::string& stream) const { Write(stream); }
   static Window_Record Input(const Instance& windows, std::string_view& stream);

   const Instance& Windows() const { return *windows_; }

 private:
   const Instance* windows_;
};

class Instance {
 public:
   // Constraint_Error when the style is none of the six literals.
   Instance(const ANSI::Windows::Instance& ansi_windows, Style_Enum style);

   const ANSI::Windows::Instance& ANSI_Windows() const { return *ansi_windows_; }
   int Lines() const { return ansi_windows_->Lines(); }
   int Columns() const { return ansi_windows_->Columns(); }
   int Max_Line() const { return Lines() - 2; }
   int Max_Column() const { return Columns() - 2; }
   Style_Enum Style() const { return style_; }

   // N records of this instance with their defaults, for the tables of
   // windows the workbench state holds.
   template <std::size_t N>
   std::array<Window_Record, N> Records() const {
      return Records(std::make_index_sequence<N>());
   }

 private:
   template <std::size_t... I>
   std::array<Window_Record, sizeof...(I)> Records(std::index_sequence<I...>) const {
      return {((void)I, Window_Record(*this))...};
   }

   const ANSI::Windows::Instance* ansi_windows_;
   Style_Enum style_;
};

}  // namespace Zem::Windows
