#include "runtime/keyboard.hpp"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/ending.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/step-hook.hpp"
#include "runtime/terminal-mode.hpp"

namespace Runtime {

namespace {

[[noreturn]] void Fail(int error_number) {
   throw Device_Error(Files::Error_Message("standard input", error_number));
}

}  // namespace

Keyboard::Keyboard(int fd) : fd_(fd) {}

bool Keyboard::Stopped() const {
   return Ending::Begun();
}

// The terminal's foreground group is the workbench's (false where the
// system cannot tell: no terminal, or one that has hung up).
bool Keyboard::Has_Terminal() const {
   return ::tcgetpgrp(fd_) == ::getpgrp();
}

int Keyboard::Read_Byte() {
   for (;;) {
      if (Stopped()) return -1;
      // The wait is on the input and on the ending's wake together, so the
      // ending ends a read that waits. A descriptor that is not open reads
      // as the end of input.
      pollfd waits[2] = {{fd_, POLLIN, 0}, {Ending::Wake(), POLLIN, 0}};
      if (::poll(waits, 2, -1) < 0) {
         if (errno == EINTR) continue;
         Fail(errno);
      }
      if (Stopped()) return -1;
      if (waits[0].revents == 0) continue;
      // Looked at on both sides of the read: a read refused while another
      // group had the terminal is no failure of the terminal.
      const bool had_terminal = Has_Terminal();
      unsigned char byte = 0;
      ssize_t n = ::read(fd_, &byte, 1);
      if (n == 1) return byte;
      if (n == 0) return -1;
      // The read's own reason, kept before the calls below can change
      // errno: what is decided and reported is this read's failure.
      const int error = errno;
      // A descriptor someone left non-blocking waits in the poll above
      // instead of spinning.
      if (error == EINTR || error == EAGAIN || error == EWOULDBLOCK) continue;
      // A read from the background, refused because the job's stop for it
      // is taken by the signals' thread: the job stops as the system would
      // stop it, and the read is made again once it is continued. A `fg`
      // (or an ending) that comes before the stop wins: the read is made
      // again at once.
      if (error == EIO) {
         Step_Hook::Reached(Step_Hook::Step_Enum::READ_REFUSED);
         const bool has_terminal = Has_Terminal();
         if (!had_terminal || !has_terminal) {
            if (has_terminal || Stopped()) continue;
            if (Terminal_Mode::Stop_In_Background(SIGTTIN)) continue;
            if (Has_Terminal() || Stopped()) continue;
         }
      }
      // A descriptor that is not open has no input to give: as documented,
      // that reads as the end of input.
      if (error == EBADF) return -1;
      // Any other failure is no key and no end of input: the terminal
      // could not be read.
      Fail(error);
   }
}

char32_t Keyboard::Get_Key() {
   std::lock_guard lock(mutex_);
   if (Stopped()) throw End_Error();
   char32_t key = 0;
   if (decoder_.Has_Pending() && decoder_.Feed_Pending(key)) return key;
   for (;;) {
      int byte = Read_Byte();
      if (byte < 0) {
         if (Stopped()) throw End_Error();
         if (decoder_.In_Sequence()) {
            // The input ended inside a character: that character is broken.
            decoder_ = UTF8_Decoder{};
            return Replacement_Character;
         }
         throw End_Error();
      }
      if (decoder_.Feed(static_cast<unsigned char>(byte), key)) return key;
   }
}

std::string Key_Source::Get_Byte_Line() {
   std::u16string line;
   for (char32_t key = Get_Key(); key != U'\n'; key = Get_Key()) Append_Character(line, key);
   return Encode_UTF8(line);
}

std::string Keyboard::Get_Byte_Line() {
   std::lock_guard lock(mutex_);
   if (Stopped()) throw End_Error();
   std::string line;
   // A byte held back after a broken character comes first; a character
   // begun but not finished is dropped.
   int byte = decoder_.Take_Pending_Byte();
   if (byte < 0) byte = Read_Byte();
   while (byte >= 0 && byte != '\n') {
      line.push_back(static_cast<char>(byte));
      byte = Read_Byte();
   }
   if (byte < 0) throw End_Error();
   return line;
}

Keyboard& Standard_Keyboard() {
   static Keyboard keyboard(STDIN_FILENO);
   return keyboard;
}

}  // namespace Runtime
