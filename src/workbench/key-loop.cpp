/*
 * Turns keyboard input into console calls, one turn after another. A turn reads a first key: a
 * plain one is passed on, while an Escape makes the turn read further keys itself, until a double
 * Escape or a sequence of the terminal in use is recognised. How many keys a branch reads matters
 * as much as what it calls: a key left unread opens the next turn as if typed, and one read too
 * many is lost to the user. Between turns only the console's own mode and Quit_Armed carry
 * meaning.
 */
#include "workbench/key-loop.hpp"

#include <utility>

#include "runtime/errors.hpp"
#include "runtime/output.hpp"
#include "runtime/processes.hpp"

namespace Brackmoor {

namespace {

using Zem::Mode_Enum;
using Zem::Terminal_Enum;

constexpr char32_t ESC = 27;

// Keeps only Quit_Armed and its collaborators between turns. The keys of a sequence are locals, so
// an exception in the middle of one forgets what was read, and the rest is taken as a new turn.
class Key_Loop {
 public:
   // The first four arguments are kept by reference and must outlive Run.
   Key_Loop(Console_Calls& console, Runtime::Key_Source& keys, const Terminal_Enum& term,
            Runtime::Clock& clock, std::function<void(const std::string&)> run_command)
       : console_(console),
         keys_(keys),
         term_(term),
         clock_(clock),
         run_command_(std::move(run_command)) {
      // Filled in here so that Double_Escape can call it untested: calling an empty std::function
      // throws.
      if (!run_command_) {
         run_command_ = [](const std::string& command) {
            Runtime::Processes::Spawn_Options options;
            options.Ending = Runtime::Processes::At_Ending::KILLED;
            [[maybe_unused]] int status = Runtime::Processes::Run_Shell_Command(command, options);
         };
      }
   }

   void Run() {
      for (;;) {
         bool input_ended = false;
         try {
            if (Turn()) return;
         } catch (const Runtime::End_Error&) {
            // A keyboard stopped on purpose: the workbench is ending.
            if (keys_.Stopped()) return;
            // Only noted here, so that the pause and the console call happen after the handler has
            // ended and its exception is released.
            input_ended = true;
         }
         if (input_ended) End_Of_Input();
      }
   }

 private:
   // One turn: one key, or one escape sequence. True when quitting is confirmed.
   bool Turn() {
      // Taken before the wait for a key: the plain-key branch and Double_Escape judge by the mode
      // in which the turn began, while the path for other sequences asks again after its second
      // key.
      Mode_Enum mode = console_.Get_Mode();
      char32_t first = keys_.Get_Key();
      if (first != ESC) {
         // A plain key answers the quit question with no: its mode is left and quitting disarmed,
         // yet the key is still handed on afterwards.
         if (mode == Mode_Enum::QUIT) console_.Switch_Mode(Mode_Enum::NONE);
         console_.Set_Escape_Flag(false);
         Quit_Armed = false;
         console_.Handle_Key(first);
         return false;
      }
      // Raised before the read, so that it stands while the second key is awaited; the decoders
      // lower it again.
      console_.Set_Escape_Flag(true);
      char32_t second = keys_.Get_Key();
      if (second == ESC) return Double_Escape(mode);

      // An Escape followed by another key: while the quit question is shown
      // and quitting is armed, any such key confirms it.
      Mode_Enum mode_now = console_.Get_Mode();
      if (mode_now == Mode_Enum::QUIT && Quit_Armed) return true;
      // In QUIT the arming is already false here, since the test above would have returned. In
      // another mode it may be left from a double Escape in the menu, and a sequence ends it.
      if (mode_now != Mode_Enum::QUIT) {
         console_.Set_Escape_Flag(false);
         Quit_Armed = false;
      }
      Terminal_Enum term = term_;
      if (term == Terminal_Enum::XTERM) {
         Decode_XTERM(second);
      } else {
         Decode_LINUX(second);
      }
      return false;
   }

   // Two double Escapes from NONE quit: the first asks for QUIT and arms, the second finds QUIT
   // armed and returns true, which ends Run.
   bool Double_Escape(Mode_Enum mode) {
      switch (mode) {
         case Mode_Enum::NONE:
            console_.Set_Escape_Flag(false);
            console_.Switch_Mode(Mode_Enum::QUIT);
            // Set after the switch has returned, so an exception out of the switch arms nothing.
            Quit_Armed = true;
            console_.Set_Escape_Flag(false);
            return false;
         case Mode_Enum::ORGANIZER:
         case Mode_Enum::EDITOR:
         case Mode_Enum::PLANNING:
         case Mode_Enum::MANAGER:
         case Mode_Enum::MONEYBOX:
         case Mode_Enum::ACTIVITY:
         case Mode_Enum::STOCKS:
         case Mode_Enum::BANK:
         case Mode_Enum::LOG:
            console_.Escape();
            console_.Set_Escape_Flag(false);
            return false;
         case Mode_Enum::MENU:
            console_.Set_Escape_Flag(false);
            // Cleared before the switch, so that what the switch may draw is not wiped.
            run_command_("clear");
            console_.Switch_Mode(Mode_Enum::NONE);
            Quit_Armed = true;
            console_.Set_Escape_Flag(false);
            return false;
         // No Escape call is made for these modes: the double Escape either confirms an armed quit
         // or is dropped.
         case Mode_Enum::CONTACTS:
         case Mode_Enum::LIBRARY:
         case Mode_Enum::QUIT:
            if (Quit_Armed) return true;
            console_.Set_Escape_Flag(false);
            return false;
      }
      return false;
   }

   // F1 to F4 arrive as ESC O P to ESC O S; another third key after ESC O is consumed without
   // effect. A second key that is neither O nor [ is swallowed together with its Escape.
   void Decode_XTERM(char32_t second) {
      if (second == u'O') {
         char32_t third = keys_.Get_Key();
         console_.Set_Escape_Flag(false);
         switch (third) {
            case u'P':
               console_.Switch_Mode(Mode_Enum::ORGANIZER);
               break;
            case u'Q':
               console_.Switch_Mode(Mode_Enum::EDITOR);
               break;
            case u'R':
               console_.Switch_Mode(Mode_Enum::PLANNING);
               break;
            case u'S':
               console_.Switch_Mode(Mode_Enum::MANAGER);
               break;
            default:
               break;
         }
      } else if (second == u'[') {
         console_.Set_Escape_Flag(false);
         Sequence(keys_.Get_Key(), Terminal_Enum::XTERM);
      } else {
         console_.Set_Escape_Flag(false);
      }
   }

   // The Linux console has no ESC O sequences: an ESC O is dropped and what
   // follows it arrives as ordinary keys.
   void Decode_LINUX(char32_t second) {
      if (second == u'[') {
         // Read while the flag is still up; the flag is lowered before Sequence makes its console
         // calls.
         char32_t third = keys_.Get_Key();
         console_.Set_Escape_Flag(false);
         Sequence(third, Terminal_Enum::LINUX);
      } else {
         console_.Set_Escape_Flag(false);
      }
   }

   // What ESC [ followed by `third` does. A dropped key is, as a rule, the
   // final '~' of the sequence.
   void Sequence(char32_t third, Terminal_Enum term) {
      const bool linux_console = term == Terminal_Enum::LINUX;
      switch (third) {
         // F6 on the Linux console is ESC [ 1 7 ~: the 1 leads here, the 7 switches to ACTIVITY
         // and the drop takes the ~.
         case u'1': {
            char32_t fourth = keys_.Get_Key();
            if (linux_console) {
               switch (fourth) {
                  case u'7':
                     Switch_And_Drop(Mode_Enum::ACTIVITY);
                     break;
                  case u'8':
                     Switch_And_Drop(Mode_Enum::STOCKS);
                     break;
                  case u'9':
                     Switch_And_Drop(Mode_Enum::BANK);
                     break;
                  // Home, ESC [ 1 ~, is complete with this key, so nothing is dropped.
                  case u'~':
                     console_.Move_Home();
                     break;
                  default:
                     break;
               }
            } else {
               // Whatever the fourth key, one more is dropped: a Home sent as
               // ESC [ 1 ~ takes the key typed after it along.
               switch (fourth) {
                  // F5 in xterm. The Linux console sends it as ESC [ [ E instead, handled further
                  // down.
                  case u'5':
                     console_.Switch_Mode(Mode_Enum::MONEYBOX);
                     break;
                  case u'7':
                     console_.Switch_Mode(Mode_Enum::ACTIVITY);
                     break;
                  case u'8':
                     console_.Switch_Mode(Mode_Enum::STOCKS);
                     break;
                  case u'9':
                     console_.Switch_Mode(Mode_Enum::BANK);
                     break;
                  default:
                     break;
               }
               Drop_Key();
            }
            break;
         }
         // F9 to F12 carry the numbers 20, 21, 23 and 24 on both terminals. Insert, ESC [ 2 ~, has
         // its ~ read as the fourth key and falls to the default with nothing left over.
         case u'2': {
            char32_t fourth = keys_.Get_Key();
            switch (fourth) {
               case u'0':
                  Switch_And_Drop(Mode_Enum::LOG);
                  break;
               case u'1':
                  Switch_And_Drop(Mode_Enum::MENU);
                  break;
               case u'3':
                  Switch_And_Drop(Mode_Enum::CONTACTS);
                  break;
               case u'4':
                  Switch_And_Drop(Mode_Enum::LIBRARY);
                  break;
               // The shifted F1 .. F4: the final '~' is left for the next turn.
               case u'5':
                  Runtime::Put_Line(u" -- Maj+F1");
                  break;
               case u'6':
                  Runtime::Put_Line(u" -- Maj+F2");
                  break;
               case u'8':
                  Runtime::Put_Line(u" -- Maj+F3");
                  break;
               case u'9':
                  Runtime::Put_Line(u" -- Maj+F4");
                  break;
               default:
                  break;
            }
            break;
         }
         // Delete, ESC [ 3 ~, does nothing, but its ~ must be taken or it would reach the mode as
         // a typed key.
         case u'3':
            Drop_Key();
            break;
         case u'4':
            if (linux_console) {
               Drop_Key();
               console_.Move_End();
            } else {
               Undecoded(third);
            }
            break;
         case u'5':
            // Called before the ~ is read, so the page does not wait for that last key.
            console_.Page_Up();
            Drop_Key();
            break;
         case u'6':
            console_.Page_Down();
            Drop_Key();
            break;
         // The arrow sequences end with their letter; a drop here would eat the next typed key.
         case u'A':
            console_.Line_Up();
            break;
         case u'B':
            console_.Line_Down();
            break;
         case u'C':
            console_.Move_Right();
            break;
         case u'D':
            console_.Move_Left();
            break;
         // xterm's End and, below, Home end with a letter; the Linux console uses the numbered
         // forms 4 and 1 above.
         case u'F':
            if (linux_console) {
               Undecoded(third);
            } else {
               console_.Move_End();
            }
            break;
         case u'H':
            if (linux_console) {
               Undecoded(third);
            } else {
               console_.Move_Home();
            }
            break;
         // The Linux console sends F1 to F5 as ESC [ [ A to ESC [ [ E, with no ~ after them.
         case u'[': {
            char32_t fourth = keys_.Get_Key();
            if (linux_console) {
               switch (fourth) {
                  case u'A':
                     console_.Switch_Mode(Mode_Enum::ORGANIZER);
                     break;
                  case u'B':
                     console_.Switch_Mode(Mode_Enum::EDITOR);
                     break;
                  case u'C':
                     console_.Switch_Mode(Mode_Enum::PLANNING);
                     break;
                  case u'D':
                     console_.Switch_Mode(Mode_Enum::MANAGER);
                     break;
                  case u'E':
                     console_.Switch_Mode(Mode_Enum::MONEYBOX);
                     break;
                  default:
                     break;
               }
            } else if (fourth == u'E') {
               Drop_Key();
            }
            break;
         }
         default:
            // Only the third key is consumed: of ESC [ 7 ~ the 7 is handed on now and the ~ opens
            // the next turn.
            Undecoded(third);
            break;
      }
   }

   void Switch_And_Drop(Mode_Enum mode) {
      console_.Switch_Mode(mode);
      Drop_Key();
   }

   // Waits until a key is there. An exception from this read abandons the turn, but a switch made
   // before it stands.
   void Drop_Key() { static_cast<void>(keys_.Get_Key()); }

   // A sequence the tables do not know: the visible modes rotate and its
   // last key goes to the current mode.
   void Undecoded(char32_t third) {
      // Comes first, so that the key goes to the mode current after the rotation.
      console_.Escape();
      Quit_Armed = false;
      console_.Handle_Key(third);
   }

   // The input has ended (or a mode met its end): the turn is abandoned. The
   // pause keeps a closed input from spinning. An end of input met by the
   // rotation itself is no reason to stop either; the next turn meets it again.
   void End_Of_Input() {
      clock_.Sleep(End_Of_Input_Pause);
      try {
         // Errors other than End_Error are not held here and leave Run.
         console_.Escape();
      } catch (const Runtime::End_Error&) {
      }
   }

   Console_Calls& console_;
   Runtime::Key_Source& keys_;
   const Terminal_Enum& term_;
   Runtime::Clock& clock_;
   std::function<void(const std::string&)> run_command_;
   // Set by a double Escape in NONE or MENU; cleared by a plain key, an undecoded sequence, or
   // another sequence met outside QUIT.
   bool Quit_Armed = false;
};

}  // namespace

void Run_Key_Loop(Console_Calls& console, Runtime::Key_Source& keys, const Terminal_Enum& term,
                  Runtime::Clock& clock, std::function<void(const std::string&)> run_command) {
   // A new loop object for each call, so quitting starts unarmed.
   Key_Loop(console, keys, term, clock, std::move(run_command)).Run();
}

}  // namespace Brackmoor
