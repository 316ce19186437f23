#pragma once
// Organizer items: one record type per item class, all derived from
// Abstract_Class, linked into a tree through each item's list of children.
// Items live in a Heap_Area until the workbench ends; the children lists
// and the tree hold plain references to them.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/zem-attributes.hpp"
#include "base/zem.hpp"
#include "runtime/calendar.hpp"
#include "runtime/errors.hpp"
#include "runtime/line-reader.hpp"
#include "terminal/ansi_windows.hpp"

namespace Zem::Classes {

struct Abstract_Class;

// References to items of any class, in order; the vector owns none of them.
using Abstract_Vectors = std::vector<Abstract_Class*>;

// An item's text: absent (no text at all) is not the same as empty.
using Text = std::optional<std::u16string>;

using Time = Runtime::Calendar::Time;

// 1970-01-01 00:00:00 in local time: the value of every time field of a new
// item. Shown at offset 0 it is shifted by the local offset from UTC.
Time Default_Time();

struct Header_Record {
   Class_Enum Class = Class_Enum::NONE;  // always the item's own class
   std::int32_t Index = 1;               // position among the parent's children, from 1
   Text Name;                            // absent in a new item
   Time Created = Default_Time();
};

// Up to Max typed attributes, slots 1 .. Last in use. A slot is made, with
// its defaults, when it is first asked for: the slots after Last hold
// nothing that anything reads, and ten default records in every item of a
// large tree would cost more than the rest of the item. An attribute's name
// and texts hold UTF-8 (the bytes of its line in the file, or the typed
// characters encoded), so that no character is lost to 8 bits; they are
// decoded where they are shown.
struct Attribute_Table {
   static constexpr std::int32_t Max = 10;

   // The slots made so far, from slot 1; at least Last of them in a
   // well-formed item.
   std::vector<Attributes::Attribut_Record> Items;
   std::int32_t Last = 0;

   // Slot I + 1 (I counting from 0), made when missing; Constraint_Error
   // beyond Max.
   Attributes::Attribut_Record& Slot(std::int32_t I);
};

struct Abstract_Class {
   virtual ~Abstract_Class() = default;

   const Class_Enum Class;
   Header_Record Header;
   std::int32_t Child_Count = 0;  // kept beside Children
   Abstract_Vectors Children;
   Attribute_Table Attributes;

 protected:
   explicit Abstract_Class(Class_Enum c) : Class(c) { Header.Class = c; }
   Abstract_Class(const Abstract_Class&) = default;
   Abstract_Class(Abstract_Class&&) = default;
   // Every field but the class, which both sides share: only items of one
   // concrete type are ever copied into each other.
   Abstract_Class& operator=(const Abstract_Class& source);
};

struct None_Class final : Abstract_Class {
   None_Class() : Abstract_Class(Class_Enum::NONE) {}
};

struct Universe_Class final : Abstract_Class {
   Universe_Class() : Abstract_Class(Class_Enum::UNIVERSE) {}
   // Named "Universe", created now.
   static Universe_Class Create();
};

struct Profile_Class final : Abstract_Class {
   Profile_Class() : Abstract_Class(Class_Enum::PROFILE) {}
   static Profile_Class Create();  // created now
   Text Profile_Name;
   Time Born = Default_Time();
   Text Addr;
   Text Phone;
   Text Email;
};

inline constexpr std::int32_t Price_First = -99'999'999;  // hundredths
inline constexpr std::int32_t Price_Last = 99'999'999;

struct Content_Class final : Abstract_Class {
   Content_Class() : Abstract_Class(Class_Enum::CONTENT) {}
   static Content_Class Create();  // created now
   Text Content_Define;
   std::int32_t Price = 0;  // hundredths, Price_First .. Price_Last
};

// EVENT, JOB, MEETING and RENDEZVOUS: an appointment.
struct Appointment_Class : Abstract_Class {
   Time Date = Default_Time();
   std::chrono::nanoseconds Period{0};
   Text Locality;
   Text Define;

 protected:
   using Abstract_Class::Abstract_Class;
};

// BOOK, CDROM and DVD: a medium.
struct Media_Class : Abstract_Class {
   Text Author;
   Text Editor;

 protected:
   using Abstract_Class::Abstract_Class;
};

// The appointments are created now; the media keep the default creation.
#define BRACKMOOR_ITEM_CLASS(Type, Base, Literal) \
   struct Type final : Base {                     \
      Type() : Base(Class_Enum::Literal) {}       \
      static Type Create();                       \
   }
BRACKMOOR_ITEM_CLASS(Event_Class, Appointment_Class, EVENT);
BRACKMOOR_ITEM_CLASS(Job_Class, Appointment_Class, JOB);
BRACKMOOR_ITEM_CLASS(Meeting_Class, Appointment_Class, MEETING);
BRACKMOOR_ITEM_CLASS(Rendezvous_Class, Appointment_Class, RENDEZVOUS);
BRACKMOOR_ITEM_CLASS(Book_Class, Media_Class, BOOK);
BRACKMOOR_ITEM_CLASS(Cdrom_Class, Media_Class, CDROM);
BRACKMOOR_ITEM_CLASS(Dvd_Class, Media_Class, DVD);
#undef BRACKMOOR_ITEM_CLASS

struct Planning_Class final : Abstract_Class {
   Planning_Class() : Abstract_Class(Class_Enum::PLANNING) {}
   static Planning_Class Create();  // created now
   Time From = Default_Time();
   Time To = Default_Time();
};

struct Car_Class final : Abstract_Class {
   Car_Class() : Abstract_Class(Class_Enum::CAR) {}
   static Car_Class Create();  // created stays the default
   Text Mark;
   Text Model;
   Text Mat;
};

struct House_Class final : Abstract_Class {
   House_Class() : Abstract_Class(Class_Enum::HOUSE) {}
   static House_Class Create();  // created stays the default
   Text Addr;
   Text Surf;
};

// Calls F with the item as its concrete type, chosen by its class.
template <typename Item, typename F>
decltype(auto) Dispatch(Item& item, F&& f) {
   static_assert(std::is_same_v<std::remove_const_t<Item>, Abstract_Class>);
   auto as = [&item]<typename T>(T*) -> auto& {
      using Target = std::conditional_t<std::is_const_v<Item>, const T, T>;
      return static_cast<Target&>(item);
   };
   switch (item.Class) {
      case Class_Enum::NONE:
         return f(as(static_cast<None_Class*>(nullptr)));
      case Class_Enum::UNIVERSE:
         return f(as(static_cast<Universe_Class*>(nullptr)));
      case Class_Enum::PROFILE:
         return f(as(static_cast<Profile_Class*>(nullptr)));
      case Class_Enum::CONTENT:
         return f(as(static_cast<Content_Class*>(nullptr)));
      case Class_Enum::EVENT:
         return f(as(static_cast<Event_Class*>(nullptr)));
      case Class_Enum::JOB:
         return f(as(static_cast<Job_Class*>(nullptr)));
      case Class_Enum::MEETING:
         return f(as(static_cast<Meeting_Class*>(nullptr)));
      case Class_Enum::RENDEZVOUS:
         return f(as(static_cast<Rendezvous_Class*>(nullptr)));
      case Class_Enum::PLANNING:
         return f(as(static_cast<Planning_Class*>(nullptr)));
      case Class_Enum::BOOK:
         return f(as(static_cast<Book_Class*>(nullptr)));
      case Class_Enum::CDROM:
         return f(as(static_cast<Cdrom_Class*>(nullptr)));
      case Class_Enum::DVD:
         return f(as(static_cast<Dvd_Class*>(nullptr)));
      case Class_Enum::CAR:
         return f(as(static_cast<Car_Class*>(nullptr)));
      case Class_Enum::HOUSE:
         return f(as(static_cast<House_Class*>(nullptr)));
   }
   throw Runtime::Constraint_Error();
}

// Whether items of the class have a block of lines in the organizer file:
// UNIVERSE .. PLANNING. The others are neither written nor read.
bool Writes_Block(Class_Enum Class);

// Copies every field of Source into Target, the children shared (Target
// gets its own list of the same references). Constraint_Error when the two
// differ in class.
void Assign(Abstract_Class& Target, const Abstract_Class& Source);

// Frees the item's texts (they become absent): its name, the string values
// of attributes 1 .. Last, its class's own texts. The item, its children and
// its other fields stay as they are.
void Release(Abstract_Class* Item);

// Calls Visit on every item of the subtree, depth first: each child's
// subtree before the next child, every child before its parent, the item
// last. Null entries are passed over. Works without recursion, so a deep
// tree cannot exhaust the stack.
template <typename F>
void For_Each_Post_Order(Abstract_Class* Item, F&& Visit) {
   if (Item == nullptr) return;
   std::vector<std::pair<Abstract_Class*, std::size_t>> stack{{Item, 0}};
   while (!stack.empty()) {
      auto& [node, next] = stack.back();
      if (next < node->Children.size()) {
         Abstract_Class* child = node->Children[next++];
         if (child != nullptr) stack.emplace_back(child, 0);
         continue;
      }
      Abstract_Class* done = node;
      stack.pop_back();
      Visit(done);
   }
}

// Releases the texts of Item and all its descendants, in the order of
// For_Each_Post_Order. A null Item does nothing.
void Release_Subtree(Abstract_Class* Item);

// The item's block in the organizer file, appended to File as UTF-8, with
// Index as its index line; nothing for a class that writes no block. The
// child count written is the number of children that write a block.
// Constraint_Error when a text it writes is absent.
void Save(const Abstract_Class& Item, std::int32_t Index, std::string& File);

// Reads the item's block after its class line: index, creation, name, child
// count, the class's own lines, the attributes. Nothing for a class that
// writes no block. Constraint_Error for a line that does not fit its place;
// End_Error when the file ends inside the block. A PLANNING item writes
// "Name :" and its name on standard output once its name is read.
void Load(Abstract_Class& Item, Runtime::Wide_Line_Reader& File);

// ----- Showing an item in three windows -----
// Each routine only places texts inside windows the caller has framed and
// blanked: nothing is cleared, and the cursor stays where the last text
// ended. A head or field line is cut to the room left in its window; a
// place that does not fit raises from the window layer (Metric_Error past
// the interior, Constraint_Error off the terminal), as does an attribute
// line too wide; what was written before it stays and nothing is caught here.
// Every text is WHITE but the "=" of an attribute line, which is RED.

using ANSI::Windows::Metrics_Record;
using Screen_Type = ANSI::Windows::Instance;

// The four head lines at column 2: "Class : ", "Index : ", "Name : " and
// "Created : ", each followed by its value.
void Draw_Common(const Screen_Type& Screen, const Header_Record& Header,
                 const Metrics_Record& Window);

// The head in Head_Window, then the class's own fields in Fields_Window.
// Nothing at all, not even the head, for NONE, BOOK, CDROM, DVD, CAR and
// HOUSE; the head alone for UNIVERSE.
void Draw(const Screen_Type& Screen, const Abstract_Class& Item, const Metrics_Record& Head_Window,
          const Metrics_Record& Fields_Window);
void Draw(const Screen_Type& Screen, const Universe_Class& Item, const Metrics_Record& Head_Window,
          const Metrics_Record& Fields_Window);
// Name, born, addr, phone, email on lines 1 .. 5; an absent text leaves its
// line as it was.
void Draw(const Screen_Type& Screen, const Profile_Class& Item, const Metrics_Record& Head_Window,
          const Metrics_Record& Fields_Window);
// Define (left out when absent), price.
void Draw(const Screen_Type& Screen, const Content_Class& Item, const Metrics_Record& Head_Window,
          const Metrics_Record& Fields_Window);
// Date, period in whole minutes, locality, define; Constraint_Error when
// the locality or the definition is absent.
void Draw(const Screen_Type& Screen, const Appointment_Class& Item,
          const Metrics_Record& Head_Window, const Metrics_Record& Fields_Window);
// From, to.
void Draw(const Screen_Type& Screen, const Planning_Class& Item, const Metrics_Record& Head_Window,
          const Metrics_Record& Fields_Window);

// One line per attribute in use: its name from column 1, a red "=" right
// after it, then its value image. The "=" is checked as a text of width one
// at that place would be, raising Metric_Error when it leaves the interior
// or the terminal. Constraint_Error for an attribute without a name or a
// value image.
void Draw_Attributes(const Screen_Type& Screen, const Attribute_Table& Attributes,
                     const Metrics_Record& Window);

// The red "=" of an attribute line at the window's relative Line and
// Column, written by its own colour and cursor move, so that no terminal
// style turns it white. False, and nothing written, when a text of width
// one would not fit there: off the terminal, or outside the interior.
bool Put_Attribute_Sign(const Screen_Type& Screen, const Metrics_Record& Window, int Line,
                        long Column);

// A period as whole minutes, halves rounded away from zero.
std::int64_t Period_Minutes(std::chrono::nanoseconds Period);

// Owns every organizer item; Finalize (or destruction) frees them all.
class Heap_Area {
 public:
   // A new item of the class with its defaults.
   Abstract_Class* New_Item(Class_Enum Class);

   // Moves a built item onto the heap.
   template <typename T>
   T* Keep(T Item) {
      static_assert(std::is_base_of_v<Abstract_Class, T>);
      auto kept = std::make_unique<T>(std::move(Item));
      T* item = kept.get();
      items_.push_back(std::move(kept));
      return item;
   }

   void Finalize();
   std::size_t Size() const { return items_.size(); }

 private:
   std::vector<std::unique_ptr<Abstract_Class>> items_;
};

}  // namespace Zem::Classes
