/*
 * Creates, fills and reads the fields of the manager's form. A field's value is kept at full
 * width, padded with blanks, and a separate length says how much of it is text; filling sets both
 * together, and reading relies on the length alone, so blanks inside it count as text.
 */
#include "projects/zem-rovane-project_form.hpp"

#include <algorithm>

#include "base/zem-versions-version_io.hpp"
#include "runtime/wide-text.hpp"

namespace Zem::Rovane {

namespace {
Form_Field_Record Blank_Field(const char* label, std::uint8_t code,
                              const Windows::Window_Record& window) {
   return {label, code, std::u16string(Field_Value_Last, u' '), 0, window, 1, 13};
}

void Fill_Field(Form_Field_Record& field, std::string_view text) {
   // Cut before widening, so a long text loses its end and the padding below never has to shorten
   // it.
   text = text.substr(0, std::min<std::size_t>(text.size(), Field_Value_Last));
   std::u16string value = Runtime::Widen(text);
   // The length is taken before the padding: "Zem" gives 3, followed by 75 blanks.
   field.Field_Length = static_cast<int>(value.size());
   value.resize(Field_Value_Last, u' ');
   field.Field_Value = std::move(value);
}
}  // namespace

Project_Form_Record Default_Project_Form(const Windows::Window_Record& W1,
                                         const Windows::Window_Record& W2,
                                         const Windows::Window_Record& W3,
                                         const Windows::Window_Record& W4,
                                         const Windows::Window_Record& W5) {
   // Each field stands at the index equal to its code, which lets other code pick fields by
   // number.
   return {{Blank_Field("            ", 0, Windows::Window_Record(W1.Windows())),
            Blank_Field("Abstract  : ", 1, W1), Blank_Field("Name      : ", 2, W2),
            Blank_Field("Version   : ", 3, W3), Blank_Field("Author    : ", 4, W4),
            Blank_Field("Library   : ", 5, W5)},
           1};
}

void Fill_Project_Form(Project_Form_Record& Form, const Project::Project_Record& Project) {
   Fill_Field(Form.Fields[2], Project.Name);
   Fill_Field(Form.Fields[3], Versions::Version_IO::Image(Project.Version, '.'));
   Fill_Field(Form.Fields[4], Project.Author_Line.value_or(""));
   Form.Current_Field = 5;
}

std::string Field_Text(const Form_Field_Record& Field) {
   // Clamped before the cast, as a negative length would turn into a huge size: -1 gives 0 and 90
   // gives 78.
   const auto length =
       static_cast<std::size_t>(std::clamp(Field.Field_Length, 0, Field_Value_Last));
   return Runtime::Narrow(std::u16string_view(Field.Field_Value).substr(0, length));
}

}  // namespace Zem::Rovane
