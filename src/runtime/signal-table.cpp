/*
 * Builds the table of signals and outcomes once, on the first call of Rows, and answers lookups
 * from it. Outcome goes from a signal and a phase to one cell, while Taken_Signals and
 * Signals_With go the other way and gather signals by what their cells hold. Words and Table_Line
 * turn cells into text, so the printed table and the lookups come from the same rows.
 */
#include "runtime/signal-table.hpp"

#include <signal.h>

#include <algorithm>

namespace Runtime::Signal_Table {

namespace {
using O = Outcome_Enum;

// The real-time signals another process may send: all but the
// workbench's own.
std::vector<int> Real_Time_Signals() {
   std::vector<int> numbers;
   for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
      // Outcome takes the first row that has the signal, and the row these numbers go into stands
      // before the signal's own: left in, it would get QUIT while running instead of IGNORED.
      if (number != Call_Off_Signal()) numbers.push_back(number);
   }
   return numbers;
}

std::vector<Row> Make_Rows() {
   std::vector<int> others{SIGUSR1, SIGUSR2, SIGALRM,   SIGVTALRM, SIGPROF,
                           SIGIO,   SIGPWR,  SIGSTKFLT, SIGXCPU};
   const std::vector<int> real_time = Real_Time_Signals();
   others.insert(others.end(), real_time.begin(), real_time.end());
   // The outcomes of a row are in Phase_Enum's order, as they are indexed by its value: for
   // SIGTSTP, STOPPED is 3 and gives IGNORED, BACKGROUND is 4 and gives STOP_QUIETLY.
   return {
       {"INT (Ctrl-C), QUIT (Ctrl-\\)",
        {SIGINT, SIGQUIT},
        {O::QUIT, O::PROGRAMS, O::LATE, O::AT_CONTINUE, O::QUIT_QUIETLY}},
       {"TERM, HUP (the terminal closed)",
        {SIGTERM, SIGHUP},
        {O::QUIT, O::QUIT_HANG_UP, O::LATE, O::AT_CONTINUE, O::QUIT_QUIETLY}},
       {"USR1, USR2, ALRM, VTALRM, PROF, IO, PWR, STKFLT, XCPU, RTMIN to RTMAX but RTMIN+2",
        others,
        {O::QUIT, O::QUIT_HANG_UP, O::LATE, O::AT_CONTINUE, O::QUIT_QUIETLY}},
       {"TSTP (Ctrl-Z), TTIN, TTOU",
        {SIGTSTP, SIGTTIN, SIGTTOU},
        {O::STOP, O::STOP, O::IGNORED, O::IGNORED, O::STOP_QUIETLY}},
       {"CONT", {SIGCONT}, {O::IGNORED, O::IGNORED, O::IGNORED, O::RESUME, O::STOP_QUIETLY}},
       {"PIPE, XFSZ",
        {SIGPIPE, SIGXFSZ},
        {O::REFUSED_WRITE, O::REFUSED_WRITE, O::REFUSED_WRITE, O::IGNORED, O::REFUSED_WRITE}},
       {"RTMIN+2 (the workbench's own)",
        {Call_Off_Signal()},
        {O::IGNORED, O::IGNORED, O::IGNORED, O::IGNORED, O::IGNORED}},
       {"SEGV, BUS, FPE, ILL, ABRT, SYS, TRAP",
        {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP},
        {O::FAULT, O::FAULT, O::FAULT, O::AT_CONTINUE, O::FAULT}},
       {"KILL", {SIGKILL}, {O::KILLED, O::KILLED, O::KILLED, O::KILLED, O::KILLED}},
       {"STOP", {SIGSTOP}, {O::STOPPED, O::STOPPED, O::STOPPED, O::IGNORED, O::STOPPED}},
   };
}

bool Has(const Row& row, int signal_number) {
   return std::find(row.Signals.begin(), row.Signals.end(), signal_number) != row.Signals.end();
}
}  // namespace

// glibc gives SIGRTMIN at run time, as it keeps the first real-time signals for itself, so the
// number is computed at each call: where SIGRTMIN is 34, it is 36.
int Call_Off_Signal() {
   return SIGRTMIN + 2;
}

const std::vector<Row>& Rows() {
   // Initialised once, even where several threads make the first call together.
   static const std::vector<Row> rows = Make_Rows();
   return rows;
}

Outcome_Enum Outcome(int signal_number, Phase_Enum phase) {
   for (const Row& row : Rows()) {
      if (Has(row, signal_number)) return row.Outcomes[static_cast<std::size_t>(phase)];
   }
   // Signals without a row, such as SIGCHLD and SIGWINCH, end here.
   return O::IGNORED;
}

const char* Words(Outcome_Enum outcome) {
   switch (outcome) {
      case O::QUIT:
         return "saves, hands the terminal back, ends with 128 + n";
      case O::QUIT_HANG_UP:
         return "saves at once, ends with 128 + n; the program then gets the hang-up";
      case O::QUIT_QUIETLY:
         return "saves, ends with 128 + n, leaves the terminal alone";
      case O::PROGRAMS:
         return "the program's own; the workbench goes on";
      case O::LATE:
         return "the quit goes on, its status kept; its report waits 0.5 s at most";
      case O::AT_CONTINUE:
         return "waits: acted on once continued";
      case O::STOP:
         return "colours reset, terminal's mode back, the whole job stopped";
      case O::STOP_QUIETLY:
         return "the whole job stopped, the terminal left alone";
      case O::IGNORED:
         return "nothing";
      case O::REFUSED_WRITE:
         return "ignored: the write fails and is reported as any failed write";
      case O::RESUME:
         return "continued: its mode back in the foreground";
      case O::FAULT:
         return "terminal's mode back, ended by the signal, nothing saved";
      case O::KILLED:
         return "ended by the system, nothing saved";
      case O::STOPPED:
         return "stopped alone by the system, the terminal as it is";
   }
   // Reached only by a value that is no enumerator, as each one has its case.
   return "";
}

std::string Table_Line(const Row& row) {
   std::string line = "| " + row.Names + " |";
   for (Outcome_Enum outcome : row.Outcomes) line += std::string(" ") + Words(outcome) + " |";
   return line;
}

std::vector<int> Taken_Signals() {
   std::vector<int> taken;
   for (const Row& row : Rows()) {
      const Outcome_Enum running = row.Outcomes[static_cast<std::size_t>(Phase_Enum::RUNNING)];
      // SIGCONT is IGNORED while running, so a test of that phase alone would miss it; its RESUME
      // when stopped brings it in.
      const bool continues =
          row.Outcomes[static_cast<std::size_t>(Phase_Enum::STOPPED)] == O::RESUME;
      if (running == O::QUIT || running == O::STOP || continues) {
         taken.insert(taken.end(), row.Signals.begin(), row.Signals.end());
      }
   }
   return taken;
}

// Compares the RUNNING cell alone: QUIT gives the signals of the first three rows, IGNORED gives
// SIGCONT and the workbench's own signal.
std::vector<int> Signals_With(Outcome_Enum outcome) {
   std::vector<int> found;
   for (const Row& row : Rows()) {
      const bool running = row.Outcomes[static_cast<std::size_t>(Phase_Enum::RUNNING)] == outcome;
      if (running) found.insert(found.end(), row.Signals.begin(), row.Signals.end());
   }
   return found;
}

}  // namespace Runtime::Signal_Table
