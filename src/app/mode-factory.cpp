/*
 * Picks the task type for a mode record from its Kind and builds it through Make_Mode, passing on
 * the same record and application state. The workbench uses this function as its default factory:
 * it calls it for each record it makes, stores the result in the record and then activates it.
 */
#include "app/mode-factory.hpp"

#include "accounts/activity-process.hpp"
#include "accounts/bank-process.hpp"
#include "accounts/moneybox-process.hpp"
#include "accounts/stocks-process.hpp"
#include "organizer/contacts-process.hpp"
#include "organizer/organizer-process.hpp"
#include "organizer/planning-process.hpp"
#include "projects/manager-process.hpp"
#include "workbench/editor-process.hpp"
#include "workbench/library-process.hpp"
#include "workbench/log-process.hpp"
#include "workbench/menu-process.hpp"
#include "workbench/none-process.hpp"

namespace Brackmoor {

Mode_Pointer<> Make_Mode_Task(All_Mode& record, Application_Record& state) {
   using Zem::Mode_Enum;
   // Without a default label, a compiler that checks enum switches can point out a kind that has
   // no case. Make_Record in workbench.cpp switches over the same kinds, so a new mode needs a
   // case in both.
   switch (record.Kind) {
      case Mode_Enum::NONE:
         return Make_Mode<None_Process>(record, state);
      case Mode_Enum::ORGANIZER:
         return Make_Mode<Organizer_Process>(record, state);
      case Mode_Enum::EDITOR:
         return Make_Mode<Editor_Process>(record, state);
      case Mode_Enum::PLANNING:
         return Make_Mode<Planning_Process>(record, state);
      case Mode_Enum::MANAGER:
         return Make_Mode<Manager_Process>(record, state);
      case Mode_Enum::MONEYBOX:
         return Make_Mode<Moneybox_Process>(record, state);
      case Mode_Enum::ACTIVITY:
         return Make_Mode<Activity_Process>(record, state);
      case Mode_Enum::STOCKS:
         return Make_Mode<Stocks_Process>(record, state);
      case Mode_Enum::BANK:
         return Make_Mode<Bank_Process>(record, state);
      case Mode_Enum::LOG:
         return Make_Mode<Log_Process>(record, state);
      case Mode_Enum::MENU:
         return Make_Mode<Menu_Process>(record, state);
      case Mode_Enum::CONTACTS:
         return Make_Mode<Contacts_Process>(record, state);
      case Mode_Enum::LIBRARY:
         return Make_Mode<Library_Process>(record, state);
      // QUIT has no task, so it falls out of the switch to the Constraint_Error.
      case Mode_Enum::QUIT:
         break;
   }
   throw Runtime::Constraint_Error();
}

}  // namespace Brackmoor
