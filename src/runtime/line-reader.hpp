#pragma once
// A text file read line by line, as the loaders of the data files read them:
// a part at a time into one buffer, each line made when asked for. Its end
// counts as reached also when all that is left is one line feed, so a file
// ending in an empty line reads as if that line were not there, while
// Get_Line still returns it when asked.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/line-source.hpp"
#include "runtime/wide-text.hpp"

namespace Runtime {

template <typename Char>
class Line_Reader {
 public:
   using Line = std::basic_string<Char>;

   Line_Reader() = default;  // a reader that is at its end
   explicit Line_Reader(std::string bytes) : source_(std::move(bytes)) {}
   explicit Line_Reader(Files::Reading_File file,
                        std::size_t part_size = Line_Source::Default_Part_Size)
       : source_(std::move(file), part_size) {}

   // The next line without its line feed; End_Error when none is left.
   Line Get_Line() {
      if (No_Line_Left()) throw End_Error();
      return Made(source_.Next_Line());
   }

   bool End_Of_File() { return source_.End_Of_File(); }
   // No line at all is left, not even an empty last one.
   bool No_Line_Left() { return source_.No_Line_Left(); }
   // The number of the line Get_Line gave last, from 1; 0 before the first.
   std::size_t Line_Number() const { return source_.Line_Number(); }

 private:
   // A line feed is never part of a multi-byte sequence, so decoding line
   // by line gives the characters decoding the whole would.
   static Line Made(std::string_view bytes) {
      if constexpr (std::is_same_v<Char, char16_t>) {
         return Decode_UTF8(bytes);
      } else {
         return Line(bytes);
      }
   }

   Line_Source source_;
};

// Wide lines: UTF-8 decoded, each invalid sequence one U+FFFD.
using Wide_Line_Reader = Line_Reader<char16_t>;
// 8-bit lines: one byte per character, as in the file.
using Byte_Line_Reader = Line_Reader<char>;

// The lines of a UTF-8 file as wide text, read Part_Size bytes at a time.
// Name_Error when the file cannot be opened; Use_Error when reading it fails.
Wide_Line_Reader Open_Wide_Lines(const std::string& name,
                                 std::size_t part_size = Line_Source::Default_Part_Size);

// The same for the bytes of such a file.
Wide_Line_Reader Wide_Lines_Of(std::string_view bytes);

// The lines of an 8-bit file, one byte per character.
Byte_Line_Reader Open_Byte_Lines(const std::string& name,
                                 std::size_t part_size = Line_Source::Default_Part_Size);

}  // namespace Runtime
