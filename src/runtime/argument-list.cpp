/*
 * Splits a line into words in one pass over its characters, and quotes text that a shell must read
 * literally.
 */
#include "runtime/argument-list.hpp"

namespace Runtime {

Argument_List Split_Argument_String(std::string_view line) {
   Argument_List words;
   std::string word;
   bool in_word = false;
   bool quoted = false;
   for (std::size_t i = 0; i < line.size(); ++i) {
      char c = line[i];
      if (c == '\\' && i + 1 < line.size()) {
         word += line[++i];
         in_word = true;
      } else if (c == '"') {
         word += c;
         quoted = !quoted;
         in_word = true;
      } else if (c == ' ' && !quoted) {
         if (in_word) words.push_back(std::move(word));
         // A moved-from string has unspecified content, so it is emptied before the next word.
         word.clear();
         in_word = false;
      } else {
         word += c;
         in_word = true;
      }
   }
   if (in_word) words.push_back(std::move(word));
   return words;
}

std::string Quote_For_Shell(std::string_view text) {
   std::string quoted = "'";
   for (char c : text) {
      // Nothing can be escaped inside single quotes, so the quoting closes, adds an escaped quote
      // and reopens: it's becomes 'it'\''s'.
      if (c == '\'')
         quoted += "'\\''";
      else
         quoted += c;
   }
   quoted += '\'';
   return quoted;
}

std::string Shell_Word(std::string_view text) {
   static constexpr std::string_view Special = " \t\n\r'\"$`;&|<>()*?[#~\\";
   // a-b returns unchanged, a b as 'a b'.
   if (text.find_first_of(Special) == std::string_view::npos) return std::string(text);
   return Quote_For_Shell(text);
}

}  // namespace Runtime
