#include "runtime/keyboard.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/errors.hpp"

namespace Runtime {

Keyboard::Keyboard(int fd) : fd_(fd) {}

int Keyboard::Read_Byte() {
   for (;;) {
      unsigned char byte = 0;
      ssize_t n = ::read(fd_, &byte, 1);
      if (n == 1) return byte;
      if (n == 0) return -1;
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
         // Someone left the descriptor non-blocking: wait for a byte instead
         // of spinning.
         pollfd wait{fd_, POLLIN, 0};
         ::poll(&wait, 1, -1);
         continue;
      }
      // Input that can no longer be read is input that has ended.
      return -1;
   }
}

char16_t Keyboard::Get_Key() {
   std::lock_guard lock(mutex_);
   char16_t key = 0;
   if (decoder_.Has_Pending_Byte() && decoder_.Feed_Pending(key)) return key;
   for (;;) {
      int byte = Read_Byte();
      if (byte < 0) {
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
   for (char16_t key = Get_Key(); key != u'\n'; key = Get_Key()) line += key;
   return Encode_UTF8(line);
}

std::string Keyboard::Get_Byte_Line() {
   std::lock_guard lock(mutex_);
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
