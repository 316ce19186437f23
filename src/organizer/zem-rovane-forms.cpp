/*
 * Turns the texts typed into an entry form into a new item and links that item into the organizer
 * tree. Form_Of picks the form for a class and Reset_Entry_Form lays it out from the Layouts
 * table; Build_Item then reads the fields by number, converts them and hands the finished item to
 * the heap area, and Append_Item hangs it under the tree's current node. Field numbers start at 1,
 * so entry 0 of the prompt and place arrays is a filler.
 */
#include "organizer/zem-rovane-forms.hpp"

#include <cmath>
#include <string>

#include "runtime/calendar.hpp"
#include "runtime/hundredths.hpp"
#include "runtime/real-text.hpp"
#include "runtime/wide-text.hpp"

namespace Zem::Rovane {

namespace {

using Forms::Field_Place;
using Place = std::optional<Field_Place>;

// The appointment forms differ only in where the name and date texts start. The prompt "Name : "
// takes 7 columns, so 8 puts the text right behind it and 9 leaves one blank between.
constexpr Entry_Layout Appointment(int name_column) {
   return {5,
           {u"", u"Name : ", u"Date : ", u"Period : ", u"Locality : ", u"Define : "},
           {std::nullopt, Field_Place{1, name_column}, Field_Place{2, name_column},
            Field_Place{3, 9}, Field_Place{4, 12}, Field_Place{5, 10}}};
}

// By Entry_Form_Enum.
const std::array<Entry_Layout, Entry_Form_Count> Layouts{{
    {1, {u"", u"Name : "}, {std::nullopt, Field_Place{1, 8}}},
    {5,
     {u"", u"Name : ", u"Born : ", u"Addr : ", u"Phone : ", u"Email : "},
     {std::nullopt, Field_Place{1, 8}, Field_Place{2, 8}, Field_Place{3, 8}, Field_Place{4, 9},
      Field_Place{5, 9}}},
    {3,
     {u"", u"Name : ", u"Define : ", u"Price : "},
     {std::nullopt, Field_Place{1, 8}, Field_Place{2, 9}, Field_Place{3, 9}}},
    Appointment(8),
    Appointment(9),
    Appointment(9),
    Appointment(9),
    {3,
     {u"", u"Name : ", u"From : ", u"To   : "},
     {std::nullopt, Field_Place{1, 8}, Field_Place{2, 8}, Field_Place{3, 8}}},
    {3,
     {u"", u"Title : ", u"Author : ", u"Editor : "},
     {std::nullopt, Field_Place{1, 9}, Field_Place{2, 10}, Field_Place{3, 10}}},
    {4,
     {u"", u"Name : ", u"Mark : ", u"Model : ", u"Mat : "},
     {std::nullopt, Field_Place{1, 8}, Field_Place{2, 8}, Field_Place{3, 9}, Field_Place{4, 7}}},
    {3,
     {u"", u"Name : ", u"Addr : ", u"Surf : "},
     {std::nullopt, Field_Place{1, 8}, Field_Place{2, 8}, Field_Place{3, 8}}},
}};

std::u16string Text_Of(const Entry_Form_Record& form, int field) {
   return std::u16string(form.Fields[static_cast<std::size_t>(field)].Typed());
}

// Runs a conversion of field N, its failure reported against that field.
template <typename F>
auto Converted(const Entry_Form_Record& form, int field, F&& convert) {
   // Catches whatever derives from std::exception, so a failure while narrowing the text is tied
   // to the field as well. The message caught is dropped in favour of this source place.
   try {
      return convert(form.Fields[static_cast<std::size_t>(field)].Typed());
   } catch (const std::exception&) {
      throw Field_Error(field, Runtime::Place(Runtime::Source_Place::Current()));
   }
}

// Fields convert in ascending order and the first failure ends the work: with date and period both
// malformed, the error names field 2. The half-filled item is then dropped with Appointment_Item's
// local.
void Fill_Appointment(Classes::Appointment_Class& item, const Entry_Form_Record& form) {
   item.Header.Name = Text_Of(form, 1);
   item.Date = Converted(form, 2, Date_Field);
   item.Period = Converted(form, 3, Period_Field);
   item.Locality = Text_Of(form, 4);
   item.Define = Text_Of(form, 5);
}

template <typename T>
T Appointment_Item(const Entry_Form_Record& form) {
   T item = T::Create();
   Fill_Appointment(item, form);
   return item;
}

// No field is converted here, so an empty or odd text is taken as it stands.
template <typename T>
T Media_Item(const Entry_Form_Record& form) {
   T item = T::Create();
   item.Header.Name = Text_Of(form, 1);
   item.Author = Text_Of(form, 2);
   item.Editor = Text_Of(form, 3);
   return item;
}

}  // namespace

const Entry_Layout& Layout_Of(Entry_Form_Enum Form) {
   const auto n = static_cast<std::size_t>(Form);
   // The table is indexed by the enum's value, so its rows must keep the enum's order: PLANNING is
   // 7 and finds the eighth row, the one with From and To. The check stops a value outside the
   // enum from reading past the table.
   if (n >= Layouts.size()) throw Runtime::Constraint_Error();
   return Layouts[n];
}

std::optional<Entry_Form_Enum> Form_Of(Class_Enum Class) {
   switch (Class) {
      case Class_Enum::NONE:
         return std::nullopt;
      case Class_Enum::UNIVERSE:
         return Entry_Form_Enum::UNIVERSE;
      case Class_Enum::PROFILE:
         return Entry_Form_Enum::PROFILE;
      case Class_Enum::CONTENT:
         return Entry_Form_Enum::CONTENT;
      case Class_Enum::EVENT:
         return Entry_Form_Enum::EVENT;
      case Class_Enum::JOB:
         return Entry_Form_Enum::JOB;
      case Class_Enum::MEETING:
         return Entry_Form_Enum::MEETING;
      case Class_Enum::RENDEZVOUS:
         return Entry_Form_Enum::RENDEZVOUS;
      case Class_Enum::PLANNING:
         return Entry_Form_Enum::PLANNING;
      // The form alone does not tell these three apart, so Build_Item needs the class as well.
      case Class_Enum::BOOK:
      case Class_Enum::CDROM:
      case Class_Enum::DVD:
         return Entry_Form_Enum::BOOK;
      case Class_Enum::CAR:
         return Entry_Form_Enum::CAR;
      case Class_Enum::HOUSE:
         return Entry_Form_Enum::HOUSE;
   }
   return std::nullopt;
}

void Reset_Entry_Form(Entry_Form_Record& Form, Entry_Form_Enum Which) {
   Forms::Reset(Form, Layout_Of(Which).Places);
}

Classes::Time Date_Field(std::u16string_view Text) {
   const auto when = Runtime::Calendar::Try_Value(Runtime::Narrow(Text));
   if (!when) throw Spec_Error();
   return *when;
}

std::chrono::nanoseconds Period_Field(std::u16string_view Text) {
   const auto minutes = Runtime::Try_Float_Value(Runtime::Narrow(Text));
   if (!minutes) throw Spec_Error();
   // 0.1 minutes gives exactly 6 seconds, because the single-precision product rounds away the
   // small excess of 0.1 as a float. The scaling to nanoseconds then runs in long double, adding
   // no further float rounding.
   const float seconds = *minutes * 60.0f;
   const long double nanoseconds = std::nearbyint(static_cast<long double>(seconds) * 1e9L);
   // 2**63 nanoseconds either way, the upper end excluded.
   constexpr long double Limit = 9223372036854775808.0L;
   // The negated test also refuses NaN, for which both comparisons are false. It must come before
   // the cast, which is undefined for a value outside 64 bits. Negative periods within the range
   // pass.
   if (!(nanoseconds >= -Limit && nanoseconds < Limit)) throw Spec_Error();
   return std::chrono::nanoseconds(static_cast<std::int64_t>(nanoseconds));
}

std::int32_t Price_Field(std::u16string_view Text) {
   try {
      // The range is checked before the narrowing to 32 bits, so an oversized amount is refused
      // rather than cut down to a wrong price.
      return static_cast<std::int32_t>(
          Runtime::Check_Range(Runtime::Parse_Hundredths(Runtime::Narrow(Text)),
                               Classes::Price_First, Classes::Price_Last));
   } catch (const Runtime::Constraint_Error&) {
      throw Spec_Error();
   }
}

Classes::Rendezvous_Class Make_Rendezvous(const Entry_Form_Record& Form) {
   return Appointment_Item<Classes::Rendezvous_Class>(Form);
}

// Each case that builds an item fills a local one and calls Heap.Keep last, so a Field_Error
// leaves before the heap area has taken anything. A new case must keep that order.
Classes::Abstract_Class* Build_Item(Class_Enum Class, const Entry_Form_Record& Form,
                                    Classes::Heap_Area& Heap) {
   using namespace Classes;
   switch (Class) {
      case Class_Enum::UNIVERSE: {
         Universe_Class item = Universe_Class::Create();
         item.Header.Name = Text_Of(Form, 1);
         return Heap.Keep(std::move(item));
      }
      case Class_Enum::PROFILE: {
         Profile_Class item = Profile_Class::Create();
         item.Header.Name = Text_Of(Form, 1);
         item.Profile_Name = Text_Of(Form, 1);
         item.Born = Converted(Form, 2, Date_Field);
         item.Addr = Text_Of(Form, 3);
         item.Phone = Text_Of(Form, 4);
         item.Email = Text_Of(Form, 5);
         return Heap.Keep(std::move(item));
      }
      case Class_Enum::CONTENT: {
         Content_Class item = Content_Class::Create();
         item.Header.Name = Text_Of(Form, 1);
         item.Content_Define = Text_Of(Form, 2);
         item.Price = Converted(Form, 3, Price_Field);
         return Heap.Keep(std::move(item));
      }
      case Class_Enum::EVENT:
         return Heap.Keep(Appointment_Item<Event_Class>(Form));
      case Class_Enum::JOB:
         return Heap.Keep(Appointment_Item<Job_Class>(Form));
      case Class_Enum::MEETING:
         return Heap.Keep(Appointment_Item<Meeting_Class>(Form));
      case Class_Enum::RENDEZVOUS:
         return Heap.Keep(Make_Rendezvous(Form));
      case Class_Enum::PLANNING: {
         Planning_Class item = Planning_Class::Create();
         item.Header.Name = Text_Of(Form, 1);
         item.From = Converted(Form, 2, Date_Field);
         item.To = Converted(Form, 3, Date_Field);
         return Heap.Keep(std::move(item));
      }
      case Class_Enum::BOOK:
         return Heap.Keep(Media_Item<Book_Class>(Form));
      case Class_Enum::CDROM:
         return Heap.Keep(Media_Item<Cdrom_Class>(Form));
      case Class_Enum::DVD:
         return Heap.Keep(Media_Item<Dvd_Class>(Form));
      // CAR and HOUSE have forms but build no item here, so a form from Form_Of does not mean that
      // this call will succeed.
      case Class_Enum::NONE:
      case Class_Enum::CAR:
      case Class_Enum::HOUSE:
         break;
   }
   throw Runtime::Constraint_Error();
}

void Append_Item(Organizer_Tree& Tree, Classes::Abstract_Class* Item) {
   if (Item == nullptr || (Tree.Root != nullptr && Tree.Current == nullptr)) {
      throw Runtime::Program_Error();
   }
   if (Tree.Root == nullptr) {
      Item->Header.Index = 1;
      Tree.Root = Item;
      Tree.Current = Item;
      // With the root at the bottom of Path, Back_To_Parent has a node to return to.
      Tree.Path.push_back(Item);
      return;
   }
   Classes::Abstract_Class* current = Tree.Current;
   // Counted before the push, hence the plus one: with two children present the new one gets Index
   // 3.
   Item->Header.Index = static_cast<std::int32_t>(current->Children.size()) + 1;
   current->Children.push_back(Item);
   // Child_Count is kept by hand beside the list, so code that adds or removes a child must change
   // both.
   ++current->Child_Count;
}

// Current must still be the node that Append_Item used, since a child is looked for only there, in
// last place; otherwise nothing changes. The item is unlinked but not freed, and keeps its Index.
void Take_Back_Item(Organizer_Tree& Tree, Classes::Abstract_Class* Item) {
   if (Tree.Root == Item) {
      Tree.Root = nullptr;
      Tree.Current = nullptr;
      Tree.Path.clear();
      return;
   }
   Classes::Abstract_Class* current = Tree.Current;
   if (current != nullptr && !current->Children.empty() && current->Children.back() == Item) {
      current->Children.pop_back();
      --current->Child_Count;
   }
}

}  // namespace Zem::Rovane
