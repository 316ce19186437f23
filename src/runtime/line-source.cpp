#include "runtime/line-source.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Runtime {

Line_Source::Line_Source(std::string bytes) : buffer_(std::move(bytes)), end_(buffer_.size()) {}

Line_Source::Line_Source(Files::Reading_File file, std::size_t part_size) : file_(std::move(file)) {
   // One byte more than a small file holds, so the read that finds its end
   // needs no room of its own.
   buffer_.resize(std::min(file_->Size(), part_size) + 1);
}

void Line_Source::Hold(std::size_t wanted) {
   while (file_ && end_ - begin_ < wanted) {
      // What is held moves to the front, and the buffer doubles only for a
      // line longer than it.
      if (begin_ > 0) {
         std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
         end_ -= begin_;
         begin_ = 0;
      }
      if (end_ == buffer_.size()) buffer_.resize(2 * buffer_.size());
      const std::size_t count = file_->Read(buffer_.data() + end_, buffer_.size() - end_);
      if (count == 0) file_.reset();  // closed at its end
      end_ += count;
   }
}

bool Line_Source::End_Of_File() {
   Hold(2);
   const std::size_t left = end_ - begin_;
   return left == 0 || (left == 1 && buffer_[begin_] == '\n');
}

bool Line_Source::No_Line_Left() {
   Hold(1);
   return begin_ == end_;
}

std::string_view Line_Source::Next_Line() {
   std::size_t searched = begin_;
   for (;;) {
      const char* data = buffer_.data();
      const void* feed = std::memchr(data + searched, '\n', end_ - searched);
      if (feed != nullptr || !file_) {
         const std::size_t line_end =
             feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - data) : end_;
         const std::string_view line(data + begin_, line_end - begin_);
         begin_ = feed ? line_end + 1 : end_;
         ++line_number_;
         return line;
      }
      const std::size_t held = end_ - begin_;
      Hold(held + 1);
      searched = begin_ + held;
   }
}

}  // namespace Runtime
