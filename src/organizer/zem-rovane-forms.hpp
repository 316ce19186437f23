#pragma once
// The organizer's entry forms: one per class group, each a few one-line
// fields with their prompts; the conversion of the typed texts into a new
// item of the form's class, and the item's place in the tree.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/zem.hpp"
#include "organizer/zem-classes.hpp"
#include "organizer/zem-rovane.hpp"
#include "workbench/form-records.hpp"

namespace Zem::Rovane {

// The most fields any entry form has.
inline constexpr std::size_t Entry_Fields = 5;

// Every entry form: the fields past its own count are placeholders.
using Entry_Form_Record = Forms::Form_Record<Entry_Fields>;

// The form groups: BOOK, CDROM and DVD share one form.
enum class Entry_Form_Enum : std::uint8_t {
   UNIVERSE,
   PROFILE,
   CONTENT,
   EVENT,
   JOB,
   MEETING,
   RENDEZVOUS,
   PLANNING,
   BOOK,
   CAR,
   HOUSE
};
inline constexpr std::size_t Entry_Form_Count = 11;

struct Entry_Layout {
   int Count;                                                  // fields 1 .. Count in use
   std::array<std::u16string_view, Entry_Fields + 1> Prompts;  // from field 1, at column 1
   Forms::Form_Layout<Entry_Fields> Places;                    // where each typed text stands
};

const Entry_Layout& Layout_Of(Entry_Form_Enum Form);

// The form that opens for the class; none for NONE.
std::optional<Entry_Form_Enum> Form_Of(Class_Enum Class);

// Empties the form and places its fields as its layout says, field 1
// selected.
void Reset_Entry_Form(Entry_Form_Record& Form, Entry_Form_Enum Which);

// A conversion that failed: Spec_Error, with the number of the field that
// holds the text.
struct Field_Error : Spec_Error {
   explicit Field_Error(int field, std::string message)
       : Spec_Error(std::move(message)), Field(field) {}
   int Field;
};

// The typed texts, read as the item's fields want them. Each raises
// Spec_Error for a text it cannot take.
// A date: "YYYY-MM-DD HH:MM:SS" with optionally ".hh", at UTC.
Classes::Time Date_Field(std::u16string_view Text);
// Minutes, read as a single-precision real, times 60 in single precision,
// rounded to the nanosecond; the result must fit 64-bit nanoseconds.
std::chrono::nanoseconds Period_Field(std::u16string_view Text);
// An amount in hundredths within Classes::Price_First .. Price_Last.
std::int32_t Price_Field(std::u16string_view Text);

// A new item of Class (one the form opens for, CAR and HOUSE aside) built
// from the form's fields, kept in Heap. Field_Error for a field that does
// not convert; nothing is kept then.
Classes::Abstract_Class* Build_Item(Class_Enum Class, const Entry_Form_Record& Form,
                                    Classes::Heap_Area& Heap);

// The rendezvous built from its form's fields.
Classes::Rendezvous_Class Make_Rendezvous(const Entry_Form_Record& Form);

// Adds Item to the tree: an empty tree takes it as Root and Current, with
// Path holding it; otherwise it becomes the last child of Current, its
// Index the child's position, and Current stays. Program_Error for a null
// Item, or for a tree with a Root and no Current.
void Append_Item(Organizer_Tree& Tree, Classes::Abstract_Class* Item);

// Undoes the Append_Item of Item, the last thing appended.
void Take_Back_Item(Organizer_Tree& Tree, Classes::Abstract_Class* Item);

}  // namespace Zem::Rovane
