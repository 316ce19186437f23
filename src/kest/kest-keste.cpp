/*
 * Handles the Keste level of a chain of context records: setting and checking deal with this
 * level's parameters first, then pass the same set to Neural_Context_Record. Listing instead
 * writes the fields of all levels from here.
 */
#include "kest/kest-keste.hpp"

#include "kest/kest-context-lines.hpp"

namespace Kest::Keste {

using namespace Context_Lines;

void Keste_Context_Record::Set_Parameters(const Parameters::Keste_Parameters_Type& p) {
   Parameters::Assign(Keste_Parameters, p);
   Neural_Context_Record::Set_Parameters(p);
}

bool Keste_Context_Record::Check_Parameters(const Parameters::Keste_Parameters_Type& p) const {
   Put_Header(u"Keste Context :");
   if (!(Keste_Parameters == p)) {
      Put_Line_End();
      Put_Difference("Human_Lang : ", Keste_Parameters.Human_Lang, p.Human_Lang);
      // Throws, so after a difference neither the verdict is written nor the ancestor's check run.
      Mismatch();
   }
   Put_Ok();
   return Neural_Context_Record::Check_Parameters(p);
}

// Does not call an ancestor's listing: a field added to one of these parameter records appears
// only if it gets a line here.
void Keste_Context_Record::Put_Parameters() const {
   Put_Field("Human_Lang : ", Keste_Parameters.Human_Lang);
   Put_Field("Self_Wait : ", Neural_Parameters.Self_Wait);
   Put_Field("User_Wait : ", Neural_Parameters.User_Wait);
   Put_Field("Self_Programming : ", System_Parameters.Self_Programming);
   Put_Field("Self_Executed : ", System_Parameters.Self_Executed);
   Put_Field("Objects_Max : ", Objects_Parameters.Objects_Max);
   Put_Field("Char_Max : ", Language_Parameters.Char_Max);
   Put_Field("Version : ", Language_Parameters.Version);
   Put_Field("Name_Length : ", this->Parameters.Name_Length);
   Put_Field("Unit_Max : ", this->Parameters.Unit_Max);
   Put_Field("With_Gtk : ", this->Parameters.With_Gtk);
   Put_Field("With_Ada : ", this->Parameters.With_Ada);
   Put_Field("With_Aws : ", this->Parameters.With_Aws);
}

}  // namespace Kest::Keste
