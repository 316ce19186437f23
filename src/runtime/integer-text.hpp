#pragma once
// Integer literals in the program's text forms: blanks around, an optional
// sign, digits with single underscores between them, a based form
// (base#digits#, base 2..16) and a positive exponent ("2E3" is 2000).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Runtime {

// The value of the literal; nullopt when the text is no integer literal or
// its value does not fit in 64 bits.
std::optional<std::int64_t> Try_Integer_Value(std::string_view text);

// As above, raising Constraint_Error for what is no integer.
std::int64_t Integer_Value(std::string_view text);

// The decimal image with its sign place: a blank before a value that is not
// negative (" 12"), a minus sign otherwise ("-12").
std::string Integer_Image(std::int64_t value);

}  // namespace Runtime
