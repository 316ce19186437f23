/*
 * Copies a file's lines into a set from slot 1 up, setting Last only after the final line, so a
 * failed read leaves the old count.
 */
#include "projects/zem-rovane-read_text_file.hpp"

#include "runtime/errors.hpp"
#include "runtime/line-reader.hpp"

namespace Zem::Rovane {

int Read_Text_File(Strings::Wide_String_Set& Set, const std::string& File_Name) {
   auto lines = Runtime::Open_Wide_Lines(File_Name);
   int count = 0;
   while (!lines.End_Of_File()) {
      if (count == Set.Max()) throw Runtime::Constraint_Error();
      Set.Put(++count, lines.Get_Line());
   }
   Set.Set_Last(count);
   return count;
}

}  // namespace Zem::Rovane
