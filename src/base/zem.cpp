#include "base/zem.hpp"

namespace Zem {

namespace {
char Upper(char c) {
   return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The image of a number with its sign place: "0" for a value that is not
// negative, "-" otherwise.
std::string Signed_Image(int value) {
   std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
   return (value < 0 ? "-" : "0") + digits;
}
}  // namespace

bool Equal_Literal(std::string_view text, std::string_view literal) {
   while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
   while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
   if (text.size() != literal.size()) return false;
   for (std::size_t i = 0; i < text.size(); ++i) {
      if (Upper(text[i]) != literal[i]) return false;
   }
   return true;
}

std::string Cursor_Position(int line, int column) {
   return "\x1b[" + Signed_Image(line) + ";" + Signed_Image(column) + "H";
}

}  // namespace Zem
