/*
 * Makes, copies and empties organizer items, and owns those placed on the heap. Work that depends
 * on an item's concrete type goes through Dispatch, which picks the type from the item's Class.
 * Children lists hold plain pointers, so copying or releasing an item leaves its children
 * untouched, and the items themselves go away only with the Heap_Area that keeps them. The default
 * time is shared by all new items through one locked cache.
 */
#include "organizer/zem-classes.hpp"

#include <cstdlib>
#include <ctime>
#include <mutex>

namespace Zem::Classes {

namespace {

// mktime reads the time-zone rules on every call; every new item asks for
// the default several times, so the answer is kept for as long as TZ names
// the same zone.
struct Default_Cache {
   std::mutex Lock;
   bool Known = false;
   // Tells an unset TZ from one set to the empty string, since both are stored as "" in TZ.
   bool Had_TZ = false;
   std::string TZ;
   Time Value{};
};

// tm_year counts from 1900, so 70 is 1970; tm_isdst of -1 leaves it to mktime to decide whether
// summer time applied then.
Time Local_Epoch() {
   std::tm midnight{};
   midnight.tm_year = 70;
   midnight.tm_mon = 0;
   midnight.tm_mday = 1;
   midnight.tm_isdst = -1;
   std::time_t seconds = std::mktime(&midnight);
   return Runtime::Calendar::From_System(std::chrono::system_clock::from_time_t(seconds));
}

Time Now() {
   return Runtime::Calendar::Clock::now();
}

template <typename T>
T Created_Now() {
   T item;
   item.Header.Created = Now();
   return item;
}

}  // namespace

Time Default_Time() {
   static Default_Cache cache;
   const char* tz = std::getenv("TZ");
   std::lock_guard lock(cache.Lock);
   bool same = cache.Known && cache.Had_TZ == (tz != nullptr) && (tz == nullptr || cache.TZ == tz);
   if (!same) {
      ::tzset();
      cache.Value = Local_Epoch();
      cache.Had_TZ = tz != nullptr;
      cache.TZ = tz ? tz : "";
      cache.Known = true;
   }
   return cache.Value;
}

Attributes::Attribut_Record& Attribute_Table::Slot(std::int32_t I) {
   if (I < 0 || I >= Max) throw Runtime::Constraint_Error();
   auto slot = static_cast<std::size_t>(I);
   if (slot >= Items.size()) Items.resize(slot + 1);
   return Items[slot];
}

// Written by hand because the const Class rules out a default assignment; a field added to
// Abstract_Class must be added here too, or copies lose it.
Abstract_Class& Abstract_Class::operator=(const Abstract_Class& source) {
   if (source.Class != Class) throw Runtime::Constraint_Error();
   Header = source.Header;
   Child_Count = source.Child_Count;
   Children = source.Children;
   Attributes = source.Attributes;
   return *this;
}

Universe_Class Universe_Class::Create() {
   auto item = Created_Now<Universe_Class>();
   item.Header.Name = u"Universe";
   return item;
}

Profile_Class Profile_Class::Create() {
   return Created_Now<Profile_Class>();
}
Content_Class Content_Class::Create() {
   return Created_Now<Content_Class>();
}
Event_Class Event_Class::Create() {
   return Created_Now<Event_Class>();
}
Job_Class Job_Class::Create() {
   return Created_Now<Job_Class>();
}
Meeting_Class Meeting_Class::Create() {
   return Created_Now<Meeting_Class>();
}
Rendezvous_Class Rendezvous_Class::Create() {
   return Created_Now<Rendezvous_Class>();
}
Planning_Class Planning_Class::Create() {
   return Created_Now<Planning_Class>();
}
Book_Class Book_Class::Create() {
   return Book_Class();
}
Cdrom_Class Cdrom_Class::Create() {
   return Cdrom_Class();
}
Dvd_Class Dvd_Class::Create() {
   return Dvd_Class();
}
Car_Class Car_Class::Create() {
   return Car_Class();
}
House_Class House_Class::Create() {
   return House_Class();
}

// Rests on the order of the enumerators: one inserted between UNIVERSE and PLANNING would count as
// having a block.
bool Writes_Block(Class_Enum Class) {
   return Class >= Class_Enum::UNIVERSE && Class <= Class_Enum::PLANNING;
}

void Assign(Abstract_Class& Target, const Abstract_Class& Source) {
   if (Target.Class != Source.Class) throw Runtime::Constraint_Error();
   if (&Target == &Source) return;
   // The cast of Source holds only because the classes were found equal above. T's own assignment
   // runs the base one first, then copies the fields of the concrete type.
   Dispatch(Target, [&Source]<typename T>(T& target) { target = static_cast<const T&>(Source); });
}

void Release(Abstract_Class* Item) {
   if (Item == nullptr) return;
   Item->Header.Name.reset();
   auto& slots = Item->Attributes.Items;
   // Stops at the shorter of the two: with Last = 3 but two slots made, only those two are
   // visited.
   for (std::size_t i = 0; i < slots.size() && i < std::size_t(Item->Attributes.Last); ++i) {
      auto& attribute = slots[i];
      if (attribute.Kind == Attributes::Kind_Enum::STR) attribute.Text_Value.reset();
   }
   auto free_all = [](auto&... texts) { (texts.reset(), ...); };
   // Classes without texts of their own match no branch. A new class with texts compiles without
   // one too, and its texts would then silently be kept.
   Dispatch(*Item, [&free_all]<typename T>(T& item) {
      if constexpr (std::is_same_v<T, Profile_Class>) {
         free_all(item.Profile_Name, item.Addr, item.Phone, item.Email);
      } else if constexpr (std::is_same_v<T, Content_Class>) {
         free_all(item.Content_Define);
      } else if constexpr (std::is_base_of_v<Appointment_Class, T>) {
         free_all(item.Locality, item.Define);
      } else if constexpr (std::is_base_of_v<Media_Class, T>) {
         free_all(item.Author, item.Editor);
      } else if constexpr (std::is_same_v<T, Car_Class>) {
         free_all(item.Mark, item.Model, item.Mat);
      } else if constexpr (std::is_same_v<T, House_Class>) {
         free_all(item.Addr, item.Surf);
      }
   });
}

void Release_Subtree(Abstract_Class* Item) {
   For_Each_Post_Order(Item, [](Abstract_Class* item) { Release(item); });
}

// Uses the plain constructors, not Create: the creation time stays the default, and even a
// UNIVERSE has no name yet. A value outside the enumerators reaches the throw at the end.
Abstract_Class* Heap_Area::New_Item(Class_Enum Class) {
   switch (Class) {
      case Class_Enum::NONE:
         return Keep(None_Class());
      case Class_Enum::UNIVERSE:
         return Keep(Universe_Class());
      case Class_Enum::PROFILE:
         return Keep(Profile_Class());
      case Class_Enum::CONTENT:
         return Keep(Content_Class());
      case Class_Enum::EVENT:
         return Keep(Event_Class());
      case Class_Enum::JOB:
         return Keep(Job_Class());
      case Class_Enum::MEETING:
         return Keep(Meeting_Class());
      case Class_Enum::RENDEZVOUS:
         return Keep(Rendezvous_Class());
      case Class_Enum::PLANNING:
         return Keep(Planning_Class());
      case Class_Enum::BOOK:
         return Keep(Book_Class());
      case Class_Enum::CDROM:
         return Keep(Cdrom_Class());
      case Class_Enum::DVD:
         return Keep(Dvd_Class());
      case Class_Enum::CAR:
         return Keep(Car_Class());
      case Class_Enum::HOUSE:
         return Keep(House_Class());
   }
   throw Runtime::Constraint_Error();
}

// Swapping with an empty temporary also gives back the vector's own storage, which clear would
// keep. Every pointer handed out by Keep or New_Item dangles afterwards, those in children lists
// included.
void Heap_Area::Finalize() {
   std::vector<std::unique_ptr<Abstract_Class>>().swap(items_);
}

}  // namespace Zem::Classes
