// How an item shows itself: its head, its class's fields and its attribute
// table, each placed into a window the organizer screen has drawn.

#include <string>
#include <string_view>
#include <type_traits>

#include "organizer/zem-classes.hpp"
#include "runtime/hundredths.hpp"
#include "runtime/integer-text.hpp"
#include "runtime/output.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/zem-ansi-console.hpp"

namespace Zem::Classes {

namespace {

using ANSI::Console::Color_Enum;

// The window layer's placement, after the bounds its line and column take
// from the terminal: 1 .. Lines - 2 and 1 .. Columns - 2.
void Put(const Screen_Type& screen, const Metrics_Record& window, int line, int column,
         std::u16string_view text) {
   // The offsets within the window are held against the terminal's size: with 24 lines, 1 to 22
   // pass. A refusal comes before the text is put.
   if (line < 1 || line > screen.Lines() - 2 || column < 1 || column > screen.Columns() - 2) {
      throw Runtime::Constraint_Error();
   }
   screen.Put_Text_At(window, line, column, Color_Enum::WHITE, text);
}

// A label and a value at column 2, cut to the room left there: the value
// comes from the organizer's file or from typing.
void Put_Line(const Screen_Type& screen, const Metrics_Record& window, int line,
              std::u16string_view label, std::u16string_view value) {
   // Label and value are joined before the cut, so the label uses up part of the room and a long
   // value loses its end. The scratch text is kept per thread, so calls reuse it without sharing
   // it between threads.
   std::u16string text(label);
   text += value;
   thread_local std::u16string scratch;
   Put(screen, window, line, 2,
       ANSI::Windows::Fitted_Text(text, screen.Room_At(window, 2), scratch));
}

std::u16string Date_Image(Time when) {
   return Runtime::Widen(Runtime::Calendar::Image(when));
}

std::u16string Integer_Image(std::int64_t value) {
   return Runtime::Widen(Runtime::Integer_Image(value));
}

// The text as held; Constraint_Error when it is absent.
const std::u16string& Present(const Text& text) {
   // For fields an item must have; Put_Optional is the counterpart for those it may lack.
   if (!text) throw Runtime::Constraint_Error();
   return *text;
}

// An absent value leaves its line undrawn, label included. The fields below keep their fixed lines
// and do not move up.
void Put_Optional(const Screen_Type& screen, const Metrics_Record& window, int line,
                  std::u16string_view label, const Text& value) {
   if (value) Put_Line(screen, window, line, label, *value);
}

}  // namespace

// Rounds to the nearest minute, halves away from zero. Division cuts toward zero, so 90 s gives 1
// with 30 s left; 30 >= 60 - 30 makes it 2. For -90 s the quotient is -1 and the rest -30 s, and
// the second test makes it -2. With 89 s, 29 >= 31 fails and 1 stands. The two tests need rests of
// opposite sign, so at most one of them changes the result.
std::int64_t Period_Minutes(std::chrono::nanoseconds Period) {
   constexpr std::int64_t minute = 60'000'000'000;
   const std::int64_t count = Period.count();
   std::int64_t minutes = count / minute;
   const std::int64_t rest = count % minute;  // carries the sign of count
   if (rest >= minute - rest) ++minutes;
   if (-rest >= minute + rest) --minutes;
   return minutes;
}

void Draw_Common(const Screen_Type& Screen, const Header_Record& Header,
                 const Metrics_Record& Window) {
   Put_Line(Screen, Window, 1, u"Class : ", Runtime::Widen(Image(Header.Class)));
   Put_Line(Screen, Window, 2, u"Index : ", Integer_Image(Header.Index));
   Put_Line(Screen, Window, 3, u"Name : ", Header.Name ? *Header.Name : std::u16string());
   Put_Line(Screen, Window, 4, u"Created : ", Date_Image(Header.Created));
}

// This class has no fields of its own to show, so the second window is left untouched.
void Draw(const Screen_Type& Screen, const Universe_Class& Item, const Metrics_Record& Head_Window,
          const Metrics_Record&) {
   Draw_Common(Screen, Item.Header, Head_Window);
}

// Profile_Name is a field apart from the header's Name: the head window shows one and the fields
// window the other. Only the birth date is drawn unconditionally here; each text may be absent.
void Draw(const Screen_Type& Screen, const Profile_Class& Item, const Metrics_Record& Head_Window,
          const Metrics_Record& Fields_Window) {
   Draw_Common(Screen, Item.Header, Head_Window);
   Put_Optional(Screen, Fields_Window, 1, u"Name : ", Item.Profile_Name);
   Put_Line(Screen, Fields_Window, 2, u"Born : ", Date_Image(Item.Born));
   Put_Optional(Screen, Fields_Window, 3, u"Addr : ", Item.Addr);
   Put_Optional(Screen, Fields_Window, 4, u"Phone : ", Item.Phone);
   Put_Optional(Screen, Fields_Window, 5, u"Email : ", Item.Email);
}

// Price is held as a whole number of hundredths, so its image is made without floating point.
void Draw(const Screen_Type& Screen, const Content_Class& Item, const Metrics_Record& Head_Window,
          const Metrics_Record& Fields_Window) {
   Draw_Common(Screen, Item.Header, Head_Window);
   Put_Optional(Screen, Fields_Window, 1, u"Define : ", Item.Content_Define);
   Put_Line(Screen, Fields_Window, 2, u"Price : ",
            Runtime::Widen(Runtime::Image_Hundredths(Item.Price)));
}

// Locality and Define are required: an absent one raises Constraint_Error when its line is
// reached, with the head and the lines before it already put.
void Draw(const Screen_Type& Screen, const Appointment_Class& Item,
          const Metrics_Record& Head_Window, const Metrics_Record& Fields_Window) {
   Draw_Common(Screen, Item.Header, Head_Window);
   Put_Line(Screen, Fields_Window, 1, u"Date : ", Date_Image(Item.Date));
   Put_Line(Screen, Fields_Window, 2, u"Period : ",
            Integer_Image(Period_Minutes(Item.Period)) + u" minutes");
   Put_Line(Screen, Fields_Window, 3, u"Locality : ", Present(Item.Locality));
   Put_Line(Screen, Fields_Window, 4, u"Define : ", Present(Item.Define));
}

void Draw(const Screen_Type& Screen, const Planning_Class& Item, const Metrics_Record& Head_Window,
          const Metrics_Record& Fields_Window) {
   Draw_Common(Screen, Item.Header, Head_Window);
   Put_Line(Screen, Fields_Window, 1, u"From : ", Date_Image(Item.From));
   Put_Line(Screen, Fields_Window, 2, u"To : ", Date_Image(Item.To));
}

// Dispatch passes the item as its concrete class, which selects the overload above at compile
// time. A class with no overload must stay out of both branches: a call with it would choose this
// Abstract_Class version again and recurse without end. A new class with its own drawing therefore
// has to be added to the list.
void Draw(const Screen_Type& Screen, const Abstract_Class& Item, const Metrics_Record& Head_Window,
          const Metrics_Record& Fields_Window) {
   Dispatch(Item, [&]<typename T>(const T& item) {
      // The classes without a drawing of their own show nothing at all.
      if constexpr (std::is_same_v<T, Universe_Class> || std::is_same_v<T, Profile_Class> ||
                    std::is_same_v<T, Content_Class> || std::is_same_v<T, Planning_Class>) {
         Draw(Screen, item, Head_Window, Fields_Window);
      } else if constexpr (std::is_base_of_v<Appointment_Class, T>) {
         // Classes derived from Appointment_Class share its drawing; the cast names that overload
         // outright, and fields a derived class adds are not shown.
         Draw(Screen, static_cast<const Appointment_Class&>(item), Head_Window, Fields_Window);
      }
   });
}

bool Put_Attribute_Sign(const Screen_Type& Screen, const Metrics_Record& Window, int Line,
                        long Column) {
   const long at_line = static_cast<long>(Window.Line) + Line;
   const long at_column = static_cast<long>(Window.Column) + Column;
   if (at_line < 1 || at_line > Screen.Lines() || at_column < 1 || at_column > Screen.Columns() ||
       Column < 1 || Column >= static_cast<long>(Window.Width) - 1 || Line < 1 ||
       Line >= static_cast<long>(Window.Height) - 1) {
      return false;
   }
   const Runtime::Output_Hold hold;  // colour, cursor and sign go together
   ANSI::Console::Set_Foreground(Color_Enum::RED);
   ANSI::Console::Set_Cursor_Position(static_cast<int>(at_line), static_cast<int>(at_column));
   ANSI::Console::Put(u'=');
   return true;
}

// Each attribute takes one line: the name from column 1, the sign right after it, then the value.
// A name 4 columns wide fills 1 to 4, with the sign at 5 and the value from 6.
void Draw_Attributes(const Screen_Type& Screen, const Attribute_Table& Attributes,
                     const Metrics_Record& Window) {
   // Last counts the slots in use and bounds the loop, so it is checked against the table before
   // any slot is read. With 0 nothing is drawn.
   if (Attributes.Last < 0 || static_cast<std::size_t>(Attributes.Last) > Attributes.Items.size()) {
      throw Runtime::Constraint_Error();
   }
   for (int i = 1; i <= Attributes.Last; ++i) {
      const Attributes::Attribut_Record& attribute =
          Attributes.Items[static_cast<std::size_t>(i - 1)];
      const std::u16string name = Runtime::Decode_UTF8(Attributes::Name(attribute));
      // Checked before the name is put, so an attribute without a value image leaves no half-drawn
      // line; the lines above it stay.
      if (!attribute.Value_Image) throw Runtime::Constraint_Error();
      const long length = ANSI::Windows::Room_Needed(name);
      Put(Screen, Window, i, 1, name);

      // A name that leaves no room for the sign ends the whole drawing, and the attributes after
      // it are not reached.
      if (!Put_Attribute_Sign(Screen, Window, i, length + 1)) {
         throw ANSI::Windows::Metric_Error(Runtime::Place());
      }
      // The accepted sign puts length + 1 inside the window, so length + 2 is at most Width - 1
      // and the cast to int loses nothing.
      Put(Screen, Window, i, static_cast<int>(length + 2),
          Runtime::Decode_UTF8(*attribute.Value_Image));
   }
}

}  // namespace Zem::Classes
