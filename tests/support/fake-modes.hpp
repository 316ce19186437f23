#pragma once
// Mode tasks that only record the requests they get, in one shared log, so
// tests can check the order in which the console talks to the modes.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "runtime/errors.hpp"
#include "support/event-log.hpp"
#include "workbench/workbench-state.hpp"

namespace Test_Support {

class Fake_Mode final : public Brackmoor::Mode_Task {
 public:
   Fake_Mode(Brackmoor::All_Mode& owner, Brackmoor::App_Record& state, Event_Log& log)
       : Mode_Task(Zem::Image(owner.Kind), owner, state, true), log_(log) {}

   std::atomic<bool> Fail_Next_Key_With_End{false};

 private:
   void Add(const std::string& what) { log_.Add(Zem::Image(Owner.Kind) + "." + what); }
   void On_Handle_Key(char32_t key) override {
      if (Fail_Next_Key_With_End) {
         Fail_Next_Key_With_End = false;
         throw Runtime::End_Error();
      }
      Add("Handle_Key(" + std::to_string(key) + ")");
   }
   void On_Wake_Up(int column, bool) override { Add("Wake_Up(" + std::to_string(column) + ")"); }
   void On_Suspend(bool) override { Add("Suspend"); }
   void On_Page_Down() override { Add("Page_Down"); }
   void On_Page_Up() override { Add("Page_Up"); }
   void On_Line_Up() override { Add("Line_Up"); }
   void On_Line_Down() override { Add("Line_Down"); }
   void On_Move_Home() override { Add("Move_Home"); }
   void On_Move_End() override { Add("Move_End"); }
   void On_Halt() override { Add("Halt"); }

   Event_Log& log_;
};

// The thirteen mode records of a workbench state, with fake tasks, started.
class Fake_Modes {
 public:
   Fake_Modes(Brackmoor::App_Record& app, Event_Log& log) {
      for (std::size_t i = 0; i < 13; ++i) {
         auto kind = Zem::Val<Zem::Mode_Enum>(i);
         records_.push_back(std::make_unique<Brackmoor::All_Mode>(kind, app));
         auto& record = *records_.back();
         record.Proc = Brackmoor::Make_Mode<Fake_Mode>(record, app, log);
         record.Proc->Activate();
         app.Modes[i] = &record;
      }
   }
   ~Fake_Modes() {
      for (auto& record : records_) {
         try {
            record->Proc->Halt();
         } catch (const Runtime::Tasking_Error&) {
            // already halted, by the console
         }
      }
   }
   Fake_Mode& Mode(Zem::Mode_Enum kind) {
      return static_cast<Fake_Mode&>(*records_[Zem::Pos(kind)]->Proc);
   }

 private:
   std::vector<std::unique_ptr<Brackmoor::All_Mode>> records_;
};

}  // namespace Test_Support
