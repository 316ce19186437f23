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
   Line_Source() = default;
   explicit Line_Source(std::string bytes);
   explicit Line_Source(Files::Reading_File file);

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
