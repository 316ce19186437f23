#pragma once
// The terminal's input mode. While the workbench runs, standard input is in
// non-canonical mode without echo; the mode saved at the start is put back
// around every child program and on every way out.

namespace Runtime::Terminal_Mode {

// Saves the current mode of standard input (once) and switches to
// non-canonical, no-echo input. Does nothing when standard input is no terminal.
void Enter_Raw();

// Puts back the saved mode, if one was saved. Safe from a signal handler.
void Restore();

// The workbench is ending: what is still queued for the terminal is
// dropped, and output that the user stopped (Ctrl-S) flows again and cannot
// be stopped any more. Restore puts the saved mode back as ever.
void Release_Output();

// Discards what was typed and not read: keys meant for the workbench never
// reach the shell it hands the terminal back to.
void Drop_Unread_Input();

// Restores the mode and re-raises on SIGINT/SIGTERM/SIGHUP/SIGQUIT and the
// fatal signals, so a killed workbench leaves a usable terminal; on Ctrl-Z
// restores it while stopped and takes the workbench's mode again after.
// SIGINT, SIGTERM and SIGHUP reach these handlers only where they are not
// blocked: while the workbench runs they are, and it ends through its quit
// on them (Ending_Signals).
void Install_Signal_Restore();

}  // namespace Runtime::Terminal_Mode
