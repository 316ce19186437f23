#pragma once
// A text file read line by line, as the loaders of the data files read them.
// The file is read whole when it is opened; the reader then hands out its
// lines in order. Its end counts as reached also when all that is left is one
// line feed, so a file ending in an empty line reads as if that line were not
// there, while Get_Line still returns it when asked.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/errors.hpp"

namespace Runtime {

template <typename Char>
class Line_Reader {
 public:
   using Line = std::basic_string<Char>;

   Line_Reader() = default;  // a reader that is at its end
   explicit Line_Reader(std::vector<Line> lines) : lines_(std::move(lines)) {}

   bool End_Of_File() const {
      return next_ >= lines_.size() || (next_ + 1 == lines_.size() && lines_.back().empty());
   }

   // The next line without its line feed; End_Error when none is left.
   Line Get_Line() {
      if (next_ >= lines_.size()) throw End_Error();
      return std::move(lines_[next_++]);
   }

   // The number of the line Get_Line handed out last, from 1; 0 before the
   // first. What a loader names when a line does not read.
   std::size_t Line_Number() const { return next_; }

 private:
   std::vector<Line> lines_;
   std::size_t next_ = 0;
};

using Wide_Line_Reader = Line_Reader<char16_t>;
using Byte_Line_Reader = Line_Reader<char>;

// The lines of a UTF-8 file as wide text (a character that does not fit is
// U+FFFD). Name_Error when the file cannot be opened.
Wide_Line_Reader Open_Wide_Lines(const std::string& name);

// The same for the bytes of such a file.
Wide_Line_Reader Wide_Lines_Of(std::string_view bytes);

// The lines of an 8-bit file, one byte per character.
Byte_Line_Reader Open_Byte_Lines(const std::string& name);

}  // namespace Runtime
