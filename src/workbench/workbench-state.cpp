/*
 * Holds the workbench state's constructor, the mode titles and the mapping from a mode to its log
 * activity.
 */
#include "workbench/workbench-state.hpp"

namespace Brackmoor {

App_Record::App_Record(const Zem::Windows::Instance& windows) : Windows(windows) {}

// Dropping a title without lowering 13 still compiles and leaves an empty string at the end.
const std::array<std::string, 13> Mode_Titles{
    "Projects menu", "ORGANIZER", "EDITOR", "PLANNING", "MANAGER",  "MONEYBOX", "ACTIVITY",
    "STOCKS",        "BANK",      "LOG",    "MENU",     "CONTACTS", "LIBRARY"};

std::optional<Zem::Logs::Log_Enum> Activity_Of(Zem::Mode_Enum mode) {
   using Zem::Mode_Enum;
   using Zem::Logs::Log_Enum;
   switch (mode) {
      // This is a real log value, distinct from the empty result below.
      case Mode_Enum::NONE:
         return Log_Enum::NONE;
      case Mode_Enum::ORGANIZER:
         return Log_Enum::ORGANIZER;
      case Mode_Enum::EDITOR:
         return Log_Enum::COMPUTER;
      case Mode_Enum::PLANNING:
         return Log_Enum::PLANNING;
      case Mode_Enum::MONEYBOX:
         return Log_Enum::MONEYBOX;
      case Mode_Enum::ACTIVITY:
         return Log_Enum::ACTIVITY;
      case Mode_Enum::STOCKS:
         return Log_Enum::STOCKS;
      case Mode_Enum::BANK:
         return Log_Enum::BANK;
      // A mode added to the enum lands here without a compiler warning until it gets a case.
      default:
         return std::nullopt;
   }
}

}  // namespace Brackmoor
