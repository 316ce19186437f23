// The lines of an item's block in the organizer file: how each class writes
// its fields and reads them back.

#include <charconv>
#include <iterator>
#include <limits>

#include "organizer/zem-classes.hpp"
#include "runtime/hundredths.hpp"
#include "runtime/integer-text.hpp"
#include "runtime/output.hpp"
#include "runtime/wide-text.hpp"

namespace Zem::Classes {

namespace {

constexpr std::int64_t Integer_Last = std::numeric_limits<std::int32_t>::max();

// Writing: every value is one line, a line feed after it.

void Put_Integer(std::string& file, std::int64_t value) {
   char digits[24];
   auto end = std::to_chars(digits, std::end(digits), value).ptr;
   if (value >= 0) file += ' ';
   file.append(digits, end);
   file += '\n';
}

void Put_Time(std::string& file, Time value) {
   Runtime::Calendar::Append_Image(file, value);
   file += '\n';
}

void Put_Text(std::string& file, const Text& value) {
   if (!value) throw Runtime::Constraint_Error();
   Runtime::Append_UTF8(file, *value);
   file += '\n';
}

// Whole seconds, a point and nine digits of nanoseconds: " 5400.000000000".
void Put_Period(std::string& file, std::chrono::nanoseconds value) {
   std::int64_t count = value.count();
   // Negated as unsigned, so the most negative value has its magnitude too.
   std::uint64_t magnitude =
       count < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(count) : std::uint64_t(count);
   std::string fraction = std::to_string(magnitude % 1'000'000'000);
   file += count < 0 ? '-' : ' ';
   file += std::to_string(magnitude / 1'000'000'000);
   file += '.';
   file.append(9 - fraction.size(), '0');
   file += fraction;
   file += '\n';
}

void Put_Price(std::string& file, std::int32_t value) {
   file += Runtime::Image_Hundredths(value);
   file += '\n';
}

void Put_Attribute(std::string& file, const Attributes::Attribut_Record& attribute) {
   file +=
       Runtime::Latin1_To_UTF8(Attributes::Name(attribute) + "=" + Attributes::Image(attribute));
   file += '\n';
}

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

void Get_Attribute(Runtime::Wide_Line_Reader& file, Attributes::Attribut_Record& attribute) {
   auto [name, value] = Attributes::Split_Name_Value(Narrow_Line(file));
   if (!name || !value) throw Runtime::Constraint_Error();
   Attributes::Assign(attribute, Attributes::Create(*name, *value));
}

// The class's own lines, between the child count and the attribute count.
void Save_Own(const Abstract_Class& item, std::string& file) {
   Dispatch(item, [&file]<typename T>(const T& own) {
      if constexpr (std::is_same_v<T, Profile_Class>) {
         Put_Text(file, own.Profile_Name);
         Put_Time(file, own.Born);
         Put_Text(file, own.Addr);
         Put_Text(file, own.Phone);
         Put_Text(file, own.Email);
      } else if constexpr (std::is_same_v<T, Content_Class>) {
         Put_Text(file, own.Content_Define);
         Put_Price(file, own.Price);
      } else if constexpr (std::is_base_of_v<Appointment_Class, T>) {
         Put_Time(file, own.Date);
         Put_Period(file, own.Period);
         Put_Text(file, own.Locality);
         Put_Text(file, own.Define);
      } else if constexpr (std::is_same_v<T, Planning_Class>) {
         Put_Time(file, own.From);
         Put_Time(file, own.To);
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
   File += Zem::Literals<Class_Enum>::Names[Pos(Item.Class)];
   File += '\n';
   Put_Integer(File, Index);
   Put_Time(File, Item.Header.Created);
   Put_Text(File, Item.Header.Name);
   Put_Integer(File, written_children);
   Save_Own(Item, File);
   const auto& attributes = Item.Attributes;
   // A slot in use but never made would be a default record, with no name.
   if (attributes.Last < 0 || std::size_t(attributes.Last) > attributes.Items.size()) {
      throw Runtime::Constraint_Error();
   }
   Put_Integer(File, attributes.Last);
   for (std::int32_t i = 0; i < attributes.Last; ++i) {
      Put_Attribute(File, attributes.Items[static_cast<std::size_t>(i)]);
   }
}

void Load(Abstract_Class& Item, Runtime::Wide_Line_Reader& File) {
   if (!Writes_Block(Item.Class)) return;
   Item.Header.Index = Get_Integer(File, 1);
   Item.Header.Created = Get_Time(File);
   Item.Header.Name = Get_Text(File);
   if (Item.Class == Class_Enum::PLANNING) Runtime::Put_Line(u"Name :" + *Item.Header.Name);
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
