/*
 * Replaces the neural context's parameters and compares them with another set, level by level. A
 * context keeps one part per level, and each part repeats the fields of the levels above it.
 * Set_Parameters hands P up the chain so that the parts agree; Check_Parameters covers the same
 * chain in one function and stops by exception at the first part that differs.
 */
#include "kest/kest-neural.hpp"

#include "kest/kest-context-lines.hpp"
#include "runtime/output.hpp"

namespace Kest::Neural {

using namespace Context_Lines;

void Neural_Context_Record::Set_Parameters(const Parameters::Neural_Parameters_Type& p) {
   Parameters::Assign(Neural_Parameters, p);
   System_Context_Record::Set_Parameters(p);
}

bool Neural_Context_Record::Check_Parameters(const Parameters::Neural_Parameters_Type& p) const {
   // Each comparison is of the level's own class: the kit references and
   // every field of the level and of the levels above it.
   Put_Header(u"Neural Context :");
   // A differing inherited field also fails this test, yet only the two wait times are compared
   // for printing, so the line end may stand alone before the error.
   if (!(Neural_Parameters == p)) {
      Put_Line_End();
      Put_Difference("Self_Wait : ", Neural_Parameters.Self_Wait, p.Self_Wait);
      Put_Difference("User_Wait : ", Neural_Parameters.User_Wait, p.User_Wait);
      // Mismatch raises Program_Error, so the Ok below is reached only when the parts agree.
      Mismatch();
   }
   Put_Ok();

   Put_Header(u"System Context :");
   // The cast cuts P down to the system level: a difference in its wait times does not count here.
   if (!(System_Parameters == static_cast<const Parameters::System_Parameters_Type&>(p))) {
      Put_Line_End();
      Put_Difference("Self_Programming : ", System_Parameters.Self_Programming, p.Self_Programming);
      Put_Difference("Self_Executed : ", System_Parameters.Self_Executed, p.Self_Executed);
      Mismatch();
   }
   Put_Ok();

   Put_Header(u"Objects Context :");
   if (!(Objects_Parameters == static_cast<const Parameters::Objects_Parameters_Type&>(p))) {
      Put_Line_End();
      Put_Difference("Objects_Max : ", Objects_Parameters.Objects_Max, p.Objects_Max);
      Mismatch();
   }
   Put_Ok();

   Put_Header(u"Language Context :");
   if (!(Language_Parameters == static_cast<const Parameters::Language_Parameters_Type&>(p))) {
      if (Language_Parameters.Char_Max != p.Char_Max) {
         Put_Line_End();
         Put_Difference("Char_Max : ", Language_Parameters.Char_Max, p.Char_Max);
      }
      Put_Difference("Version : ", Language_Parameters.Version, p.Version);
      Mismatch();
   }
   Put_Ok();

   Runtime::Put(std::string_view("Projects Context :"));
   const auto& projects = this->Parameters;
   if (!(projects == static_cast<const Parameters::Projects_Parameters_Type&>(p))) {
      Put_Line_End();
      Put_Difference("Name_Length : ", projects.Name_Length, p.Name_Length);
      Put_Difference("Unit_Max : ", projects.Unit_Max, p.Unit_Max);
      Put_Difference("with Gtk : ", projects.With_Gtk, p.With_Gtk);
      Put_Difference("With_Ada : ", projects.With_Ada, p.With_Ada);
      Put_Difference("With_Aws : ", projects.With_Aws, p.With_Aws);
      Mismatch();
   }
   Runtime::Put_Line(std::u16string_view(u"Ok !"));
   return true;
}

}  // namespace Kest::Neural
