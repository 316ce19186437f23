#pragma once
// The one keyboard reader. It owns standard input: it reads one byte at a
// time, without waiting for a line end, and decodes UTF-8 into whole
// characters: a character beyond U+FFFF is one key, as any other. Whoever needs a key (the key
// loop, a mode that reads a few keys itself while the loop waits on it) asks this reader, never the
// descriptor.

#include <mutex>
#include <string>

#include "runtime/wide-text.hpp"

namespace Runtime {

// Where keys come from. The keyboard reader is the real one; tests give the
// key loop a scripted one.
class Key_Source {
 public:
   virtual ~Key_Source() = default;
   // The next key, one whole character (never half of a pair). Raises
   // End_Error at end of input, Device_Error when the input cannot be read.
   virtual char32_t Get_Key() = 0;
   // The characters up to the next line feed (not included), as UTF-8. End
   // of input raises End_Error.
   virtual std::string Get_Byte_Line();
   // Whether the input was ended on purpose (the workbench's ending), not
   // by its source: the end of input it raises then is for good.
   virtual bool Stopped() const { return false; }
};

class Keyboard final : public Key_Source {
 public:
   // Reads from `fd`, which the caller keeps open for the reader's lifetime.
   explicit Keyboard(int fd);
   Keyboard(const Keyboard&) = delete;
   Keyboard& operator=(const Keyboard&) = delete;

   // Blocks until a whole character has arrived. An invalid UTF-8
   // sequence and a sequence cut short by the end of input each come back
   // as one U+FFFD, an ordinary key. At end of input (a descriptor that is
   // not open included) raises End_Error. A read that fails (EIO and the
   // like; not an interruption, not a descriptor left non-blocking, not the
   // read from the background that stops the job) raises Device_Error
   // "standard input: REASON": never a key, never the end of input. One
   // caller at a time reads; the others wait.
   char32_t Get_Key() override;
   // The bytes up to the next line feed, exactly as they came: a line is
   // 8-bit text, not decoded. End of input before the line feed raises
   // End_Error; a failed read, Device_Error.
   std::string Get_Byte_Line() override;

   // True once the ending has begun (runtime/ending.hpp): its wake ends a
   // read waiting then, and every read after it raises End_Error, whatever
   // bytes are still to come.
   bool Stopped() const override;

 private:
   // One byte, or -1 at end of input or once stopped; Device_Error when
   // the read fails.
   int Read_Byte();
   bool Has_Terminal() const;

   std::mutex mutex_;
   int fd_;
   UTF8_Decoder decoder_;
};

// The reader of standard input, made on first use.
Keyboard& Standard_Keyboard();

}  // namespace Runtime
