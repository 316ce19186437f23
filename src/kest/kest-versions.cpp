/*
 * Holds the nine persistent variables of the version state as function-local statics and gives
 * each a Read and a Write that forward to it. An accessor returns a reference to the one object,
 * so callers share its value in memory, and a Read by one of them replaces what the others see.
 */
#include "kest/kest-versions.hpp"

namespace Kest::Versions {

Version_Type Null_Version() {
   return {0, 0, 0, 'a'};
}

Date_Type Init_Date() {
   // Month and day start at 1 because zero would be no date; 1901 is the lowest year a date may
   // hold.
   return {1901, 1, 1, std::chrono::nanoseconds(0)};
}

Timer_Type Init_Timer() {
   return {Init_Date(), false};
}

Alarm_Type Init_Alarm() {
   return {Init_Date(), Init_Date(), false};
}

// Each variable is made on first use, so none is built before main runs.
Runtime::Persistent<Version_Type>& Version() {
   // The text names the variable's file, so a changed text would leave stored values behind and
   // bring back the default, which stands in memory until a Read finds a file.
   static Runtime::Persistent<Version_Type> variable("kest.versions.version", {3, 6, 14, 'r'});
   return variable;
}

Runtime::Persistent<bool>& New_Action() {
   static Runtime::Persistent<bool> variable("kest.versions.new_action", false);
   return variable;
}

Runtime::Persistent<bool>& New_Description() {
   static Runtime::Persistent<bool> variable("kest.versions.new_description", false);
   return variable;
}

Runtime::Persistent<bool>& New_Version() {
   // The one flag that starts true, so Update_Version may step the version before any flag has
   // been stored.
   static Runtime::Persistent<bool> variable("kest.versions.new_version", true);
   return variable;
}

Runtime::Persistent<Date_Type>& Shared_Date() {
   static Runtime::Persistent<Date_Type> variable("kest.versions.shared_date", Init_Date());
   return variable;
}

Runtime::Persistent<Date_Type>& Start_Date() {
   // With this default, files modified after the first moment of 1901 count as changed until
   // Set_Start_Date stores a later one.
   static Runtime::Persistent<Date_Type> variable("kest.versions.start_date", Init_Date());
   return variable;
}

Runtime::Persistent<bool>& Date_Locked() {
   static Runtime::Persistent<bool> variable("kest.versions.date_locked", false);
   return variable;
}

Runtime::Persistent<Timer_Type>& Shared_Timer() {
   static Runtime::Persistent<Timer_Type> variable("kest.versions.shared_timer", Init_Timer());
   return variable;
}

Runtime::Persistent<Alarm_Type>& Shared_Alarm() {
   static Runtime::Persistent<Alarm_Type> variable("kest.versions.shared_alarm", Init_Alarm());
   return variable;
}

void Read_Version() {
   Version().Read();
}
// Stores memory as it stands without reloading, so a file rewritten elsewhere since the last Read
// is overwritten.
void Write_Version() {
   Version().Write();
}
void Read_New_Action() {
   New_Action().Read();
}
void Write_New_Action() {
   New_Action().Write();
}
void Read_New_Description() {
   New_Description().Read();
}
void Write_New_Description() {
   New_Description().Write();
}
void Read_New_Version() {
   New_Version().Read();
}
void Write_New_Version() {
   New_Version().Write();
}
void Read_Shared_Date() {
   Shared_Date().Read();
}
void Write_Shared_Date() {
   Shared_Date().Write();
}
void Read_Start_Date() {
   Start_Date().Read();
}
void Write_Start_Date() {
   Start_Date().Write();
}
void Read_Date_Locked() {
   Date_Locked().Read();
}
void Write_Date_Locked() {
   Date_Locked().Write();
}
void Read_Shared_Timer() {
   Shared_Timer().Read();
}
void Write_Shared_Timer() {
   Shared_Timer().Write();
}
void Read_Shared_Alarm() {
   Shared_Alarm().Read();
}
void Write_Shared_Alarm() {
   Shared_Alarm().Write();
}

}  // namespace Kest::Versions
