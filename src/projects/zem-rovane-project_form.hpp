#pragma once
// The projects manager's entry form: the new-project form on which a
// project's abstract, name, version, author and components are typed, and
// the details form that shows an existing project. Fields 1 .. Current_Field
// are shown; field 0 is a blank field never shown or edited.

#include <array>
#include <cstdint>
#include <string>

#include "projects/zem-project.hpp"
#include "terminal/windows.hpp"

namespace Zem::Rovane {

inline constexpr int Field_Value_Last = 78;  // characters of a field's value

struct Form_Field_Record {
   std::string Field_Label;     // twelve 8-bit characters, shown widened
   std::uint8_t Field_Code;     // 0 blank, 1 abstract, 2 name, 3 version, 4 author, 5 library
   std::u16string Field_Value;  // Field_Value_Last characters, blank-padded
   int Field_Length;            // characters of Field_Value in use, 0 .. 78
   Windows::Window_Record Field_Window;
   int Field_Line;    // where the value goes inside the window: line 1,
   int Field_Column;  // column 13, after the label
};

struct Project_Form_Record {
   std::array<Form_Field_Record, 6> Fields;
   std::uint8_t Current_Field;  // the field being edited, 0 .. 5
};

// Fields 1 .. 5 labelled "Abstract  : ", "Name      : ", "Version   : ",
// "Author    : ", "Library   : " with codes 1 .. 5 on copies of W1 .. W5;
// field 0 twelve blanks, code 0, on a window with the defaults of W1's
// instance. Every value blank and empty, at line 1 and column 13; the
// current field is 1.
Project_Form_Record Default_Project_Form(const Windows::Window_Record& W1,
                                         const Windows::Window_Record& W2,
                                         const Windows::Window_Record& W3,
                                         const Windows::Window_Record& W4,
                                         const Windows::Window_Record& W5);

// Fields 2, 3 and 4 take the project's name, version image and author line
// (an absent one as empty), each widened and cut to Field_Value_Last
// characters; the current field becomes 5.
void Fill_Project_Form(Project_Form_Record& Form, const Project::Project_Record& Project);

// The field's typed text: the first Field_Length characters of its value,
// narrowed to 8 bits (a character beyond them becomes a blank).
std::string Field_Text(const Form_Field_Record& Field);

}  // namespace Zem::Rovane
