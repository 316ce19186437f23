#pragma once
// What every signal does to the workbench in every phase of its run: the
// one table that the signals' thread, the start of a program, the fault
// handlers and the README read. Every signal whose default action would
// end or stop the process has a row.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Runtime::Signal_Table {

enum class Phase_Enum : std::uint8_t {
   RUNNING,             // the workbench has the terminal and takes keys
   FOREGROUND_PROGRAM,  // a program it started has the terminal
   QUITTING,            // the quit and its saves run
   STOPPED,             // stopped by job control
   BACKGROUND,          // continued outside the foreground
};
constexpr std::size_t Phases = 5;

enum class Outcome_Enum : std::uint8_t {
   QUIT,           // the quit: its saves, the terminal handed back, status 128 + n
   QUIT_HANG_UP,   // the quit at once, then the program is hung up
   QUIT_QUIETLY,   // the quit, the terminal left to the shell that has it
   PROGRAMS,       // the program's own; the workbench goes on
   LATE,           // the quit goes on, its status kept
   AT_CONTINUE,    // pending: the quit once continued
   STOP,           // the terminal handed back and the whole job stopped
   STOP_QUIETLY,   // the whole job stopped, the terminal left alone
   IGNORED,        // nothing happens
   REFUSED_WRITE,  // a write it refuses fails, and is reported as any failure
   RESUME,         // its mode and screen back in the foreground, else stopped again
   FAULT,          // the terminal handed back, ended by the signal, nothing saved
   KILLED,         // ended by the system, nothing saved
   STOPPED,        // stopped by the system, alone, the terminal as it is
};

struct Row {
   std::string Names;  // as the README shows them
   std::vector<int> Signals;
   std::array<Outcome_Enum, Phases> Outcomes;
};

// The rows, in the README's order.
const std::vector<Row>& Rows();

// The outcome of a signal in a phase; IGNORED for a signal of no row.
Outcome_Enum Outcome(int signal_number, Phase_Enum phase);

// The words of an outcome, as the README's table has them.
const char* Words(Outcome_Enum outcome);

// The row as a line of the README's table.
std::string Table_Line(const Row& row);

// The signals the signals' thread takes (blocked in every thread): every
// one that quits or stops the workbench while it runs, and SIGCONT.
std::vector<int> Taken_Signals();

// The signals whose outcome while the workbench runs is this one.
std::vector<int> Signals_With(Outcome_Enum outcome);

// The workbench's own signal, which interrupts one of its blocking writes:
// ignored when another process sends it.
int Call_Off_Signal();

}  // namespace Runtime::Signal_Table
