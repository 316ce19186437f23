#pragma once
// The program's one unbuffered writer. Every control sequence or text is
// assembled first and handed over whole; a sink writes it under one lock
// of its output, so tasks sharing the terminal never interleave inside a
// sequence.

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace Runtime {

// Writes all of `bytes` to `fd`, going on after an interruption or a part
// written; a write that fails drops the rest. Once Open_Standard_Outputs
// has run, standard output and standard error are written so that the
// ending can always call a write off: a regular file is written as it is
// (it never waits for a reader); anything else (a terminal, a pipe, a
// socket) through a non-blocking description of its own, waiting for room
// in poll(2) beside the ending's wake, or, where no description of its own
// can be had, with a blocking write that the ending interrupts. Other
// descriptors are written as they are. As the ending's phase says
// (runtime/ending.hpp): once it has ended, a write that waits gives up at
// once and every later one is dropped; among the last writes, a write
// waits for room until their deadline, and an output that found no room
// by then takes nothing more.
void Write_All(int fd, std::string_view bytes);
// The parts, in order, with one writev(2) (more only when the system takes
// part of them), under the same rules.
void Write_All(int fd, std::span<const std::string_view> parts);

// Writes what standard output or standard error takes at once, or
// nothing: never waits for room, nor for another write under way. A
// regular file, or another descriptor, is written as Write_All writes it.
void Write_If_Room(int fd, std::string_view bytes);

// Opens /dev/null on each of standard input, output and error that is
// closed, so that no descriptor the program opens later takes the number
// of one and gets what was meant for it. Called first by the main
// procedure.
void Open_Closed_Standard_Descriptors();

// Called once by the main procedure before its first thread: standard
// output and standard error get the way they are written (see Write_All).
// A description of their own, never O_NONBLOCK set on the inherited one,
// which the shell, a pipeline and the programs the workbench starts share.
void Open_Standard_Outputs();

// Interrupts every blocking write of standard output or standard error
// under way at `when`, and again every few milliseconds after it until it
// has left; a blocking write that begins in the last writes is interrupted
// at their deadline. Called by the ending (runtime/ending.hpp), which owns
// the phase these writes look at.
void Call_Off_Blocking_Writes(std::chrono::steady_clock::time_point when);

// Closes the descriptors Open_Standard_Outputs made, and forgets that an
// output took nothing more (tests).
void Close_Standard_Outputs();

class Sink {
 public:
   virtual ~Sink() = default;
   virtual void Write(std::string_view bytes) = 0;
   // The parts as one write, in order. A sink that cannot take them apart
   // gets them joined, in one Write.
   virtual void Write_Parts(std::initializer_list<std::string_view> parts);
};

// Writes to a file descriptor through Write_All: each call's bytes, or its
// parts, in one writev(2), more only when the system takes part of them.
class Fd_Sink final : public Sink {
 public:
   explicit Fd_Sink(int fd) : fd_(fd) {}
   void Write(std::string_view bytes) override;
   void Write_Parts(std::initializer_list<std::string_view> parts) override;

 private:
   int fd_;
};

namespace Output_Detail {
extern std::atomic<Sink*> Current;
extern std::atomic<bool> Locking;

// The lock behind Output_Hold. A thread that finds it taken sleeps until
// it is given back.
using Output_Lock = std::mutex;
extern Output_Lock Lock;
// How many holds this thread has taken and not yet given back.
extern constinit thread_local unsigned Holds;
}  // namespace Output_Detail

// The sink behind standard output; tests may put a recording sink in its
// place and must put back the one they found.
inline Sink& Standard_Output() {
   return *Output_Detail::Current.load();
}
Sink* Set_Standard_Output(Sink* sink);

// The one lock of the terminal output, for the whole process. Each logical
// placement holds it while it writes: colour, cursor and text of one placed
// text; a frame with the reset that follows a bold one; a bell; the
// organizer clock's save, write and restore. Another task's output then
// never falls inside it, nor changes its colour. It is reentrant, so a task
// that holds it may place more under it. It is never held across an entry
// call, a wait or a key read.
class Output_Hold {
 public:
   // Only a thread's first hold takes the lock: a placement held under
   // another goes on at once.
   Output_Hold() : held_(Output_Detail::Locking.load(std::memory_order_relaxed)) {
      if (held_ && Output_Detail::Holds++ == 0) Output_Detail::Lock.lock();
   }
   ~Output_Hold() {
      if (held_ && --Output_Detail::Holds == 0) Output_Detail::Lock.unlock();
   }
   Output_Hold(const Output_Hold&) = delete;
   Output_Hold& operator=(const Output_Hold&) = delete;

 private:
   bool held_;
};

// Whether placements take the lock: they do unless it is turned off to
// measure what it costs. Returns the former setting.
bool Set_Output_Locking(bool on);

// Shorthands on standard output: 8-bit text as its bytes, wide text as UTF-8.
void Put(std::string_view bytes);
void Put_Line(std::string_view bytes);
void Put(std::u16string_view text);
void Put_Line(std::u16string_view text);

}  // namespace Runtime
