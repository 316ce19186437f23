/*
 * Reads and writes UTF-8 text through one file descriptor, where fd_ at -1 means closed. Reading
 * runs from Get or Get_Immediate through Read_Character, which fetches one byte at a time with
 * Read_One and feeds the decoder until a character is complete. The decoder keeps its state
 * between calls, so waiting and non-waiting reads can be mixed on one file; opening or closing
 * resets it.
 */
#include "terminal/wide-text-file.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "runtime/errors.hpp"
#include "runtime/files.hpp"

namespace Terminal {

Wide_Text_File::~Wide_Text_File() {
   if (fd_ >= 0 && owned_) ::close(fd_);
}

// The source is left with fd_ at -1, so its destructor closes nothing; the decoder goes along, so
// a half-read character can be finished here.
Wide_Text_File::Wide_Text_File(Wide_Text_File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      owned_(other.owned_),
      name_(std::move(other.name_)),
      decoder_(other.decoder_) {}

Wide_Text_File& Wide_Text_File::operator=(Wide_Text_File&& other) noexcept {
   if (this != &other) {
      // The old descriptor is closed first, since the next line overwrites the only record of it.
      if (fd_ >= 0 && owned_) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
      owned_ = other.owned_;
      name_ = std::move(other.name_);
      decoder_ = other.decoder_;
   }
   return *this;
}

void Wide_Text_File::Open(const std::string& name, Mode mode) {
   if (fd_ >= 0) throw Runtime::Use_Error();
   int flags = O_CLOEXEC;
   switch (mode) {
      case Mode::In:
         flags |= O_RDONLY;
         break;
      case Mode::Out:
         flags |= O_WRONLY | O_CREAT | O_TRUNC;
         break;
      case Mode::Append:
         flags |= O_WRONLY | O_CREAT | O_APPEND;
         break;
   }
   int fd = Runtime::Files::Open_File(name, flags, 0644);
   // Nothing has been stored yet, so a failed open leaves the object closed and ready for another
   // try.
   if (fd < 0) throw Runtime::Name_Error(Runtime::Files::Error_Message(name, errno));
   fd_ = fd;
   owned_ = true;
   name_ = name;
   decoder_ = {};
}

void Wide_Text_File::Close() {
   if (fd_ >= 0 && owned_) ::close(fd_);
   fd_ = -1;
   decoder_ = {};
}

void Wide_Text_File::Write(std::string_view bytes) {
   if (fd_ < 0) throw Runtime::Use_Error();
   // The file layer's one write loop: a write that takes nothing is EIO.
   if (const int error = Runtime::Files::Write_Fully(fd_, name_, bytes); error != 0) {
      throw Runtime::Use_Error(Runtime::Files::Error_Message(name_, error));
   }
}

namespace {
enum class Read_Result { Byte, Nothing, End };

// One byte, or why there is none. An interrupted call is repeated; Nothing comes back only when
// wait is false.
Read_Result Read_One(int fd, const std::string& name, bool wait, unsigned char& byte) {
   for (;;) {
      if (!wait) {
         pollfd ready{fd, POLLIN, 0};
         int n = ::poll(&ready, 1, 0);
         if (n < 0 && errno == EINTR) continue;
         if (n < 0) throw Runtime::Use_Error(Runtime::Files::Error_Message(name, errno));
         if (n == 0) return Read_Result::Nothing;
      }
      ssize_t got = ::read(fd, &byte, 1);
      if (got == 1) return Read_Result::Byte;
      if (got == 0) return Read_Result::End;
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
         if (!wait) return Read_Result::Nothing;
         // The descriptor is non-blocking and empty: sleep until it is ready rather than spin. The
         // result can be ignored because the loop reads again and meets any error there.
         pollfd ready{fd, POLLIN, 0};
         ::poll(&ready, 1, -1);
         continue;
      }
      throw Runtime::Use_Error(Runtime::Files::Error_Message(name, errno));
   }
}
}  // namespace

// Decodes one character. A waiting read waits for every byte of it; a
// read that does not wait leaves an unfinished sequence in the decoder for
// the next call. The end of the input inside a sequence gives U+FFFD once.
std::optional<char32_t> Wide_Text_File::Read_Character(bool wait) {
   if (fd_ < 0) throw Runtime::Use_Error();
   char32_t character;
   // A kept byte can be a character by itself; taking it before reading keeps a waiting call from
   // blocking while that character is ready.
   if (decoder_.Has_Pending() && decoder_.Feed_Pending(character)) return character;
   for (;;) {
      unsigned char byte;
      switch (Read_One(fd_, name_, wait, byte)) {
         case Read_Result::Byte:
            if (decoder_.Feed(byte, character)) return character;
            break;
         case Read_Result::Nothing:
            return std::nullopt;
         case Read_Result::End:
            if (decoder_.In_Sequence()) {
               // Cleared so that the next call finds a plain end of input instead of the same
               // unfinished sequence.
               decoder_ = {};
               return Runtime::Replacement_Character;
            }
            if (wait) throw Runtime::End_Error();
            return std::nullopt;
      }
   }
}

char32_t Wide_Text_File::Get() {
   // With wait true, Read_Character returns a character or throws, so the optional is never empty
   // here.
   return *Read_Character(true);
}

std::optional<char32_t> Wide_Text_File::Get_Immediate() {
   return Read_Character(false);
}

Wide_Text_File& Wide_Text_File::Standard_Input() {
   // One object for all callers, so bytes of an unfinished character carry over from one caller to
   // the next.
   static Wide_Text_File input(STDIN_FILENO, false, "standard input");
   return input;
}

}  // namespace Terminal
