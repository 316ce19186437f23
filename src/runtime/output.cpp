#include "runtime/output.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "runtime/wide-text.hpp"

namespace Runtime {

void Fd_Sink::Write(std::string_view bytes) {
   while (!bytes.empty()) {
      ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0) {
         if (errno == EINTR) continue;
         return;  // a closed terminal: nothing sensible is left to do with output
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
   }
}

namespace {
Fd_Sink standard_output_sink(STDOUT_FILENO);
std::atomic<Sink*> current_output{&standard_output_sink};
}  // namespace

namespace {
std::recursive_mutex output_lock;
std::atomic<bool> output_locking{true};
}  // namespace

Output_Hold::Output_Hold() : held_(output_locking.load(std::memory_order_relaxed)) {
   if (held_) output_lock.lock();
}

Output_Hold::~Output_Hold() {
   if (held_) output_lock.unlock();
}

bool Set_Output_Locking(bool on) {
   return output_locking.exchange(on);
}

Sink& Standard_Output() {
   return *current_output.load();
}

Sink* Set_Standard_Output(Sink* sink) {
   return current_output.exchange(sink ? sink : &standard_output_sink);
}

void Put(std::string_view bytes) {
   Standard_Output().Write(bytes);
}

void Put_Line(std::string_view bytes) {
   std::string line(bytes);
   line += '\n';
   Standard_Output().Write(line);
}

void Put(std::u16string_view text) {
   Standard_Output().Write(Encode_UTF8(text));
}

void Put_Line(std::u16string_view text) {
   std::string line = Encode_UTF8(text);
   line += '\n';
   Standard_Output().Write(line);
}

}  // namespace Runtime
