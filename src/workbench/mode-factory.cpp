/*
 * Turns a mode record into the task that runs it. The record's Kind picks the concrete type, and
 * the same record and the shared application state are handed to that type's constructor, so the
 * caller only handles a Mode_Task. A kind without a task ends in Constraint_Error.
 */
#include "workbench/mode-factory.hpp"

#include "accounts/accounts-modes.hpp"
#include "organizer/organizer-modes.hpp"
#include "projects/manager-mode.hpp"
#include "workbench/editor-process.hpp"
#include "workbench/library-process.hpp"
#include "workbench/log-process.hpp"
#include "workbench/menu-process.hpp"
#include "workbench/none-process.hpp"

namespace Brackmoor {

// Mode_Task keeps both arguments as references, so the record and the state must outlive the task
// returned. Types with optional services get none here and fall back on their defaults: a MENU
// record yields a Menu_Process with an empty Menu_Platform.
std::unique_ptr<Mode_Task> Make_Mode_Task(All_Mode& record, App_Record& state) {
   using Zem::Mode_Enum;
   switch (record.Kind) {
      case Mode_Enum::NONE:
         return std::make_unique<None_Process>(record, state);
      case Mode_Enum::ORGANIZER:
         return std::make_unique<Organizer_Process>(record, state);
      case Mode_Enum::EDITOR:
         return std::make_unique<Editor_Process>(record, state);
      case Mode_Enum::PLANNING:
         return std::make_unique<Planning_Process>(record, state);
      case Mode_Enum::MANAGER:
         return std::make_unique<Manager_Process>(record, state);
      case Mode_Enum::MONEYBOX:
         return std::make_unique<Moneybox_Process>(record, state);
      case Mode_Enum::ACTIVITY:
         return std::make_unique<Activity_Process>(record, state);
      case Mode_Enum::STOCKS:
         return std::make_unique<Stocks_Process>(record, state);
      case Mode_Enum::BANK:
         return std::make_unique<Bank_Process>(record, state);
      case Mode_Enum::LOG:
         return std::make_unique<Log_Process>(record, state);
      case Mode_Enum::MENU:
         return std::make_unique<Menu_Process>(record, state);
      case Mode_Enum::CONTACTS:
         return std::make_unique<Contacts_Process>(record, state);
      case Mode_Enum::LIBRARY:
         return std::make_unique<Library_Process>(record, state);
      // QUIT has no task, so it leaves the switch and reaches the throw, as would a value outside
      // the enumeration.
      case Mode_Enum::QUIT:
         break;
   }
   throw Runtime::Constraint_Error();
}

}  // namespace Brackmoor
