#pragma once
// The program's one unbuffered writer. Every control sequence or text is
// assembled first and handed over whole; a sink writes it with one call, so
// tasks sharing the terminal never interleave inside a sequence.

#include <string>
#include <string_view>

namespace Runtime {

class Sink {
 public:
   virtual ~Sink() = default;
   virtual void Write(std::string_view bytes) = 0;
};

// Writes to a file descriptor with one write(2) per call (continuing only
// when the kernel takes part of it).
class Fd_Sink final : public Sink {
 public:
   explicit Fd_Sink(int fd) : fd_(fd) {}
   void Write(std::string_view bytes) override;

 private:
   int fd_;
};

// The sink behind standard output; tests may put a recording sink in its
// place and must put back the one they found.
Sink& Standard_Output();
Sink* Set_Standard_Output(Sink* sink);

// Shorthands on standard output: 8-bit text as its bytes, wide text as UTF-8.
void Put(std::string_view bytes);
void Put_Line(std::string_view bytes);
void Put(std::u16string_view text);
void Put_Line(std::u16string_view text);

}  // namespace Runtime
