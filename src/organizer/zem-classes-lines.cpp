// The lines of an item's block in the organizer file: how each class writes
// its fields and reads them back.

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>

#include "organizer/zem-classes.hpp"
#include "runtime/duration-text.hpp"
#include "runtime/hundredths.hpp"
#include "runtime/integer-text.hpp"
#include "runtime/output.hpp"
#include "runtime/outside-text.hpp"
#include "runtime/wide-text.hpp"
#include "terminal/ansi_windows.hpp"

namespace Zem::Classes {

namespace {

constexpr std::int64_t Integer_Last = std::numeric_limits<std::int32_t>::max();

// Writing: every value is one line, a line feed after it. The lines are
// written in place at the end of the file's text, which grows ahead of
// them: building a large file out of many small appends would cost several
// times writing it.
class Block_Writer {
 public:
   explicit Block_Writer(std::string& file) : file_(file), end_(file.size()) {}
   ~Block_Writer() { file_.resize(end_); }
   Block_Writer(const Block_Writer&) = delete;
   Block_Writer& operator=(const Block_Writer&) = delete;

   // Room for Size more bytes at the end; Done takes the end of those
   // written.
   char* Room(std::size_t size) {
      if (file_.size() - end_ < size) file_.resize(end_ + std::max(size, Growth));
      return file_.data() + end_;
   }
   void Done(char* end) { end_ = static_cast<std::size_t>(end - file_.data()); }

   void Put_Line(std::string_view line) {
      char* out = Room(line.size() + 1);
      out = std::copy(line.begin(), line.end(), out);
      *out++ = '\n';
      Done(out);
   }

   void Put_Integer(std::int64_t value) {
      char* out = Room(Integer_Image_Size + 1);
      if (value >= 0) *out++ = ' ';
      out = std::to_chars(out, out + Integer_Image_Size, value).ptr;
      *out++ = '\n';
      Done(out);
   }

   void Put_Time(Time value) {
      char* out =
          Runtime::Calendar::Put_Image(Room(Runtime::Calendar::Max_Image_Length + 1), value);
      *out++ = '\n';
      Done(out);
   }

   void Put_Text(const Text& value) {
      if (!value) throw Runtime::Constraint_Error();
      char* out = Runtime::Put_UTF8(Room(value->size() * Runtime::Max_UTF8_Per_Wide + 1), *value);
      *out++ = '\n';
      Done(out);
   }

   // Whole seconds, a point and nine digits of nanoseconds: " 5400.000000000".
   void Put_Period(std::chrono::nanoseconds value) {
      char* out = Runtime::Put_Duration(Room(Runtime::Max_Duration_Image + 1), value);
      *out++ = '\n';
      Done(out);
   }

   void Put_Price(std::int32_t value) {
      char* out = Runtime::Put_Hundredths(Room(Runtime::Max_Hundredths_Image + 1), value);
      *out++ = '\n';
      Done(out);
   }

   // "name=value", both held as the UTF-8 bytes they were read or typed as.
   void Put_Attribute(const Attributes::Attribut_Record& attribute) {
      if (!attribute.Name) throw Runtime::Constraint_Error();
      const std::string& name = *attribute.Name;
      // A text value is written as it is; only the other kinds need an image.
      std::string image;
      const std::string* value = &image;
      if (attribute.Kind == Attributes::Kind_Enum::STR && attribute.Text_Value) {
         value = attribute.Text_Value.get();
      } else {
         image = Attributes::Image(attribute);
      }
      char* out = Room(name.size() + 1 + value->size() + 1);
      out = std::copy(name.begin(), name.end(), out);
      *out++ = '=';
      out = std::copy(value->begin(), value->end(), out);
      *out++ = '\n';
      Done(out);
   }

 private:
   // A sign and the 19 digits of a 64-bit integer.
   static constexpr std::size_t Integer_Image_Size = 20;
   // Bytes added at a time beyond what a line needs, so that each block
   // grows the text about once.
   static constexpr std::size_t Growth = 256;

   std::string& file_;
   std::size_t end_;  // of the bytes written; the text may run on beyond
};

// Reading: each value from one whole line; numbers and dates after the line
// is turned into 8-bit characters.

std::string Narrow_Line(Runtime::Wide_Line_Reader& file) {
   return Runtime::Narrow(file.Get_Line());
}

std::int32_t Get_Integer(Runtime::Wide_Line_Reader& file, std::int64_t first) {
   std::int64_t value = Runtime::Integer_Value(Narrow_Line(file));
   if (value < first || value > Integer_Last) throw Runtime::Constraint_Error();
   return static_cast<std::int32_t>(value);
}

Time Get_Time(Runtime::Wide_Line_Reader& file) {
   return Runtime::Calendar::Value(Narrow_Line(file));
}

Text Get_Text(Runtime::Wide_Line_Reader& file) {
   return file.Get_Line();
}

// A fixed-point literal of seconds: blanks around, a sign, digits, a point
// and digits, an exponent; nanoseconds beyond the ninth decimal are cut.
// Constraint_Error for any other text or a value beyond 64-bit nanoseconds.
std::chrono::nanoseconds Get_Period(Runtime::Wide_Line_Reader& file) {
   std::string text = Narrow_Line(file);
   auto first = text.find_first_not_of(' ');
   auto last = text.find_last_not_of(' ');
   if (first == std::string::npos) throw Runtime::Constraint_Error();
   std::string_view rest(text.data() + first, last - first + 1);
   bool negative = false;
   if (rest.front() == '+' || rest.front() == '-') {
      negative = rest.front() == '-';
      rest.remove_prefix(1);
   }
   std::string digits;
   int exponent = 0;  // of ten, applied to the digits as read
   auto take_digits = [&rest, &digits](bool fraction, int& scale) {
      std::size_t count = 0;
      while (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
         digits += rest.front();
         if (fraction) --scale;
         rest.remove_prefix(1);
         ++count;
      }
      return count;
   };
   if (take_digits(false, exponent) == 0) throw Runtime::Constraint_Error();
   if (!rest.empty() && rest.front() == '.') {
      rest.remove_prefix(1);
      if (take_digits(true, exponent) == 0) throw Runtime::Constraint_Error();
   }
   if (!rest.empty() && (rest.front() == 'E' || rest.front() == 'e')) {
      rest.remove_prefix(1);
      auto power = Runtime::Try_Integer_Value(rest);
      if (!power || rest.find_first_not_of("+-0123456789") != std::string_view::npos ||
          *power < -100 || *power > 100) {
         throw Runtime::Constraint_Error();
      }
      exponent += static_cast<int>(*power);
      rest = {};
   }
   if (!rest.empty()) throw Runtime::Constraint_Error();

   // The value is digits * 10 ** (exponent + 9) nanoseconds.
   exponent += 9;
   if (exponent < 0) {
      auto keep = static_cast<std::ptrdiff_t>(digits.size()) + exponent;
      digits.resize(keep > 0 ? static_cast<std::size_t>(keep) : 0);
      exponent = 0;
   }
   // Magnitudes up to 2**63, the most negative count.
   constexpr std::uint64_t Limit = std::uint64_t{1} << 63;
   std::uint64_t value = 0;
   auto shift_in = [&value](unsigned digit) {
      if (value > (Limit - digit) / 10) throw Runtime::Constraint_Error();
      value = value * 10 + digit;
   };
   for (char digit : digits) shift_in(static_cast<unsigned>(digit - '0'));
   for (int i = 0; i < exponent && value != 0; ++i) shift_in(0);
   if (value == Limit && !negative) throw Runtime::Constraint_Error();
   std::int64_t count =
       negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
   return std::chrono::nanoseconds(count);
}

std::int32_t Get_Price(Runtime::Wide_Line_Reader& file) {
   return static_cast<std::int32_t>(
       Runtime::Check_Range(Runtime::Parse_Hundredths(Narrow_Line(file)), Price_First, Price_Last));
}

// The line's own UTF-8: the blank and "=" that cut it are single bytes that
// no longer character holds, so the cut falls where it falls on the
// characters, and every character beyond 8 bits is kept whole.
void Get_Attribute(Runtime::Wide_Line_Reader& file, Attributes::Attribut_Record& attribute) {
   auto [name, value] = Attributes::Split_Name_Value(Runtime::Encode_UTF8(file.Get_Line()));
   if (!name || !value) throw Runtime::Constraint_Error();
   Attributes::Assign(attribute, Attributes::Create(*name, *value));
}

// The class's own lines, between the child count and the attribute count.
void Save_Own(const Abstract_Class& item, Block_Writer& file) {
   Dispatch(item, [&file]<typename T>(const T& own) {
      if constexpr (std::is_same_v<T, Profile_Class>) {
         file.Put_Text(own.Profile_Name);
         file.Put_Time(own.Born);
         file.Put_Text(own.Addr);
         file.Put_Text(own.Phone);
         file.Put_Text(own.Email);
      } else if constexpr (std::is_same_v<T, Content_Class>) {
         file.Put_Text(own.Content_Define);
         file.Put_Price(own.Price);
      } else if constexpr (std::is_base_of_v<Appointment_Class, T>) {
         file.Put_Time(own.Date);
         file.Put_Period(own.Period);
         file.Put_Text(own.Locality);
         file.Put_Text(own.Define);
      } else if constexpr (std::is_same_v<T, Planning_Class>) {
         file.Put_Time(own.From);
         file.Put_Time(own.To);
      }
   });
}

void Load_Own(Abstract_Class& item, Runtime::Wide_Line_Reader& file) {
   Dispatch(item, [&file]<typename T>(T& own) {
      if constexpr (std::is_same_v<T, Profile_Class>) {
         own.Profile_Name = Get_Text(file);
         own.Born = Get_Time(file);
         own.Addr = Get_Text(file);
         own.Phone = Get_Text(file);
         own.Email = Get_Text(file);
      } else if constexpr (std::is_same_v<T, Content_Class>) {
         own.Content_Define = Get_Text(file);
         own.Price = Get_Price(file);
      } else if constexpr (std::is_base_of_v<Appointment_Class, T>) {
         own.Date = Get_Time(file);
         own.Period = Get_Period(file);
         own.Locality = Get_Text(file);
         own.Define = Get_Text(file);
      } else if constexpr (std::is_same_v<T, Planning_Class>) {
         own.From = Get_Time(file);
         own.To = Get_Time(file);
      }
   });
}

}  // namespace

void Save(const Abstract_Class& Item, std::int32_t Index, std::string& File) {
   if (!Writes_Block(Item.Class)) return;
   std::int64_t written_children = 0;
   for (const Abstract_Class* child : Item.Children) {
      if (child != nullptr && Writes_Block(child->Class)) ++written_children;
   }
   Block_Writer file(File);
   file.Put_Line(Zem::Literals<Class_Enum>::Names[Pos(Item.Class)]);
   file.Put_Integer(Index);
   file.Put_Time(Item.Header.Created);
   file.Put_Text(Item.Header.Name);
   file.Put_Integer(written_children);
   Save_Own(Item, file);
   const auto& attributes = Item.Attributes;
   // A slot in use but never made would be a default record, with no name.
   if (attributes.Last < 0 || std::size_t(attributes.Last) > attributes.Items.size()) {
      throw Runtime::Constraint_Error();
   }
   file.Put_Integer(attributes.Last);
   for (std::int32_t i = 0; i < attributes.Last; ++i) {
      file.Put_Attribute(attributes.Items[static_cast<std::size_t>(i)]);
   }
}

void Load(Abstract_Class& Item, Runtime::Wide_Line_Reader& File) {
   if (!Writes_Block(Item.Class)) return;
   Item.Header.Index = Get_Integer(File, 1);
   Item.Header.Created = Get_Time(File);
   Item.Header.Name = Get_Text(File);
   if (Item.Class == Class_Enum::PLANNING) {
      // Echoed on standard output where the start-up stands: on a terminal
      // as data texts are shown, to a file or a pipe as it is.
      Runtime::Put_Line(u"Name :" +
                        Runtime::Shown_Outside(Runtime::Shown_On_Enum::OUTPUT, *Item.Header.Name));
   }
   Item.Child_Count = Get_Integer(File, 0);
   Load_Own(Item, File);
   Item.Attributes.Last = Get_Integer(File, 0);
   for (std::int32_t i = 0; i < Item.Attributes.Last; ++i) {
      if (i == Attribute_Table::Max) {
         File.Get_Line();
         throw Runtime::Constraint_Error();  // an eleventh attribute has no slot
      }
      Get_Attribute(File, Item.Attributes.Slot(i));
   }
}

}  // namespace Zem::Classes
