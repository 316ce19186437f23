/*
 * Turns texts into typed attributes and back. Create tries the readers from the narrowest form to
 * the widest, stores the value in the field of the first that accepts it and caches the text that
 * Image gives for that kind. Split_Name_Value cuts a "name=value" text into two parts that can be
 * passed to Create. Texts are immutable and shared, so copying a record copies pointers.
 */
#include "base/zem-attributes.hpp"

#include <limits>
#include <optional>

#include "base/zem.hpp"
#include "runtime/errors.hpp"
#include "runtime/integer-text.hpp"
#include "runtime/real-text.hpp"

namespace Zem::Attributes {

namespace {
std::optional<bool> Try_Boolean(std::string_view text) {
   if (Equal_Literal(text, "TRUE")) return true;
   if (Equal_Literal(text, "FALSE")) return false;
   return std::nullopt;
}

std::optional<std::int32_t> Try_Integer(std::string_view text) {
   // A whole number outside 32 bits is refused here rather than wrapped, so Create goes on to the
   // real: "3000000000" becomes FLT.
   auto value = Runtime::Try_Integer_Value(text);
   if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
       *value > std::numeric_limits<std::int32_t>::max()) {
      return std::nullopt;
   }
   return static_cast<std::int32_t>(*value);
}

std::string Boolean_Image(bool value) {
   return value ? "TRUE" : "FALSE";
}

std::string Float_Image(float value) {
   // The 6 counts significant digits, not decimals: 1.5 gives " 1.50000E+00".
   return Runtime::Scientific_Image(value, 6);
}

Text New_Text(std::string_view text) {
   return std::make_shared<const std::string>(text);
}
}  // namespace

Attribut_Record Create(std::string_view name, std::string_view value) {
   Attribut_Record attribute;
   attribute.Name = New_Text(name);
   attribute.Date_Value = Runtime::Calendar::Clock::now();
   // The order decides the kind: "12" would also read as a real, so the integer is tried first.
   if (auto boolean = Try_Boolean(value)) {
      attribute.Boolean_Value = *boolean;
      attribute.Kind = Kind_Enum::BOO;
   } else if (auto integer = Try_Integer(value)) {
      attribute.Integer_Value = *integer;
      attribute.Kind = Kind_Enum::INT;
   } else if (auto real = Runtime::Try_Float_Value(value)) {
      attribute.Float_Value = *real;
      attribute.Kind = Kind_Enum::FLT;
   } else if (auto date = Runtime::Calendar::Try_Value(value)) {
      attribute.Date_Value = *date;
      attribute.Kind = Kind_Enum::DATE;
   } else {
      // Text accepts anything, which is why Create cannot run out of kinds. Value and image are
      // two separate text objects with the same content.
      attribute.Text_Value = New_Text(value);
      attribute.Kind = Kind_Enum::STR;
      attribute.Value_Image = New_Text(value);
      return attribute;
   }
   // Image reads Kind and the value field, so both must be set by now. The image is the normalised
   // form, not the source: "16#FF#" is kept as " 255".
   attribute.Value_Image = New_Text(Image(attribute));
   return attribute;
}

std::string Name(const Attribut_Record& attribute) {
   if (!attribute.Name) throw Runtime::Constraint_Error();
   return *attribute.Name;
}

std::string Image(const Attribut_Record& attribute) {
   switch (attribute.Kind) {
      case Kind_Enum::NIL:
         return "";
      case Kind_Enum::BOO:
         return Boolean_Image(attribute.Boolean_Value);
      case Kind_Enum::INT:
         return Runtime::Integer_Image(attribute.Integer_Value);
      case Kind_Enum::FLT:
         return Float_Image(attribute.Float_Value);
      case Kind_Enum::DATE:
         return Runtime::Calendar::Image(attribute.Date_Value);
      case Kind_Enum::STR:
         if (!attribute.Text_Value) throw Runtime::Constraint_Error();
         return *attribute.Text_Value;
   }
   throw Runtime::Constraint_Error();
}

bool Equal(const Attribut_Record& left, const Attribut_Record& right) {
   // Fields that the kind does not use count as well, including the creation time that Create
   // leaves in Date_Value for kinds other than DATE.
   return left.Boolean_Value == right.Boolean_Value && left.Integer_Value == right.Integer_Value &&
          left.Float_Value == right.Float_Value && left.Date_Value == right.Date_Value &&
          left.Text_Value == right.Text_Value && left.Name == right.Name &&
          left.Value_Image == right.Value_Image && left.Kind == right.Kind;
}

Name_Value Split_Name_Value(std::string_view text, Text default_name, Text default_value) {
   auto equals = text.find('=');
   if (equals == std::string_view::npos) return {std::move(default_name), std::move(default_value)};
   // In "alias ll=ls -l  " the "=" is at 8 and the last blank before it at 5, so the name is the 2
   // characters from 6, "ll". With a blank right before the "=", the name is empty.
   auto blank = text.substr(0, equals).rfind(' ');
   std::size_t name_first = blank == std::string_view::npos ? 0 : blank + 1;
   auto last = text.find_last_not_of(' ');  // at or after the "=", which is no blank
   // In the same example the last non-blank is at 13, so the value is 13 - 8 = 5 characters from
   // 9, "ls -l". For "x=" the length is 0, giving an empty text rather than null or the default.
   return {New_Text(text.substr(name_first, equals - name_first)),
           New_Text(text.substr(equals + 1, last - equals))};
}

}  // namespace Zem::Attributes
