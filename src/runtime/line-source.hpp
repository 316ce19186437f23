#pragma once
// The bytes of a text's lines, in order, from memory or from a data file
// read a part at a time into one buffer: the line reader's source.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/files.hpp"

namespace Runtime {

// The bytes of the lines, from memory or from a file read a part at a time.
class Line_Source {
 public:
   // The most of a large file held at a time: reading it whole would hold
   // every byte of it at once, beside all that its loader makes of them.
   static constexpr std::size_t Default_Part_Size = 256 * 1024;

   Line_Source() = default;
   explicit Line_Source(std::string bytes);
   // A file is read Part_Size bytes at a time (at most its own size), more
   // only for a line longer than that; the fuzzing of the loaders takes a
   // few bytes, so that every refill falls somewhere in their lines.
   explicit Line_Source(Files::Reading_File file, std::size_t part_size = Default_Part_Size);

   bool End_Of_File();
   bool No_Line_Left();
   // The bytes of the next line, which is there, without its line feed;
   // valid until the next call.
   std::string_view Next_Line();
   std::size_t Line_Number() const { return line_number_; }

 private:
   // Reads until Wanted bytes are held or the file has ended.
   void Hold(std::size_t wanted);

   std::string buffer_;
   std::size_t begin_ = 0;                    // of what is held and not yet given
   std::size_t end_ = 0;                      // of what is held
   std::optional<Files::Reading_File> file_;  // none once it has ended
   std::size_t line_number_ = 0;
};

}  // namespace Runtime
