#pragma once
// The root of the Kest library: the parameter slots and the enumerations the
// library shares, its exceptions, the record of one command-line parameter,
// the kit of parameter references the parameter levels extend, the
// fixed-text project record, and the two default kits built at start-up.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/zem.hpp"
#include "runtime/errors.hpp"

namespace Kest {

enum class Parameter_Enum : std::uint8_t {
   NULL_PARAMETER,
   CONFIG_FILENAME,
   HELP,
   VERSION_EDITION,
   NAME_LENGTH,
   UNIT_MAX,
   CHAR_MAX_,  // CHAR_MAX is a macro of the C library; the text form is "CHAR_MAX"
   VERSION,
   OBJECT_MAX,
   SELF_PROGRAMMING,
   SELF_EXECUTED,
   SELF_WAIT,
   USER_WAIT,
   HUMAN_LANG,
   WITH_GTK,
   WITH_ADA,
   WITH_AWS
};
enum class Human_Lang_Enum : std::uint8_t { EN, FR };
enum class Project_Kind_Enum : std::uint8_t { PROJECT_DEFINE, ADA_2012, GTK_ADA, ADA_WEB_SERVER };

}  // namespace Kest

// The literals' texts, printed with Zem::Image and read with Zem::Value.
template <>
struct Zem::Literals<Kest::Parameter_Enum> {
   static constexpr std::array<std::string_view, 17> Names{
       "NULL_PARAMETER", "CONFIG_FILENAME", "HELP",      "VERSION_EDITION", "NAME_LENGTH",
       "UNIT_MAX",       "CHAR_MAX",        "VERSION",   "OBJECT_MAX",      "SELF_PROGRAMMING",
       "SELF_EXECUTED",  "SELF_WAIT",       "USER_WAIT", "HUMAN_LANG",      "WITH_GTK",
       "WITH_ADA",       "WITH_AWS"};
};
template <>
struct Zem::Literals<Kest::Human_Lang_Enum> {
   static constexpr std::array<std::string_view, 2> Names{"EN", "FR"};
};
template <>
struct Zem::Literals<Kest::Project_Kind_Enum> {
   static constexpr std::array<std::string_view, 4> Names{"PROJECT_DEFINE", "ADA_2012", "GTK_ADA",
                                                          "ADA_WEB_SERVER"};
};

namespace Kest {

// The library's own exceptions; declared for its users, raised by nothing here.
BRACKMOOR_DECLARE_ERROR(Already_Initialized, "KEST.ALREADY_INITIALIZED");
BRACKMOOR_DECLARE_ERROR(Not_Initialized, "KEST.NOT_INITIALIZED");
BRACKMOOR_DECLARE_ERROR(Project_Not_Match, "KEST.PROJECT_NOT_MATCH");
BRACKMOOR_DECLARE_ERROR(Empty_Set, "KEST.EMPTY_SET");
BRACKMOOR_DECLARE_ERROR(Full_Set, "KEST.FULL_SET");
BRACKMOOR_DECLARE_ERROR(Already_Registered, "KEST.ALREADY_REGISTERED");
BRACKMOOR_DECLARE_ERROR(Bad_Passwd, "KEST.BAD_PASSWD");

// A text reached by reference: copies of a record share it.
using Wide_Text_Access = std::shared_ptr<std::u16string>;

// A part of a record that the record has or has not, as decided when it is
// made. Reaching the part of a record without it is Constraint_Error, and so
// is an assignment between records that differ in having it; as the first
// base of its record, it raises that before anything of the target changes.
template <typename Part>
class Discriminated_Part {
 public:
   explicit Discriminated_Part(bool present) {
      if (present) part_.emplace();
   }
   Discriminated_Part(const Discriminated_Part&) = default;
   Discriminated_Part& operator=(const Discriminated_Part& other) {
      if (other.Has_Part() != Has_Part()) throw Runtime::Constraint_Error();
      part_ = other.part_;
      return *this;
   }
   virtual ~Discriminated_Part() = default;

   bool Has_Part() const { return part_.has_value(); }

 protected:
   Part& The_Part() {
      if (!part_) throw Runtime::Constraint_Error();
      return *part_;
   }
   const Part& The_Part() const {
      if (!part_) throw Runtime::Constraint_Error();
      return *part_;
   }

 private:
   std::optional<Part> part_;
};

struct Parameter_Value_Part {
   Wide_Text_Access Type_Name;  // the name of the value's type
   Wide_Text_Access Value;      // absent until something sets it
};

// One command-line parameter, with or without its value part. Copies share
// the texts.
class Parameter_Tagged_Record_Type : public Discriminated_Part<Parameter_Value_Part> {
 public:
   explicit Parameter_Tagged_Record_Type(bool with_value) : Discriminated_Part(with_value) {}

   bool With_Value() const { return Has_Part(); }

   Wide_Text_Access Switch;  // the letter without its dash
   std::int32_t Reserved = 0;
   bool Is_Set = false;
   Parameter_Enum Parameter = Parameter_Enum::NULL_PARAMETER;
   Wide_Text_Access Description;

   // The value part; Constraint_Error for a record without one.
   Wide_Text_Access& Type_Name() { return The_Part().Type_Name; }
   const Wide_Text_Access& Type_Name() const { return The_Part().Type_Name; }
   Wide_Text_Access& Value() { return The_Part().Value; }
   const Wide_Text_Access& Value() const { return The_Part().Value; }
};

using Parameter_Access = std::shared_ptr<Parameter_Tagged_Record_Type>;

// One reference per slot, NULL_PARAMETER included.
using Parameters_Array = std::array<Parameter_Access, Zem::Count<Parameter_Enum>>;

struct Abstract_Parameters_Type {
   virtual ~Abstract_Parameters_Type() = 0;
};

// Two kits are equal when each slot refers to the very same record.
struct Parameters_Kit_Record : Abstract_Parameters_Type {
   Parameters_Array Kit{};

   friend bool operator==(const Parameters_Kit_Record& left, const Parameters_Kit_Record& right) {
      return left.Kit == right.Kit;
   }
};

inline constexpr std::size_t Long_Text_Length = 1024;
inline constexpr std::size_t Short_Text_Length = 128;

// Two fixed texts, blank when made.
struct Project_Type {
   Project_Type() {
      Long_Text.fill(' ');
      Short_Text.fill(' ');
   }
   virtual ~Project_Type() = default;

   std::array<char, Long_Text_Length> Long_Text;
   std::array<char, Short_Text_Length> Short_Text;
};

using Project_Array = std::vector<Project_Type>;
using Project_Table = std::array<Project_Type, 128>;

// The default kits: every slot but NULL_PARAMETER refers to a record of its
// own, built by Initialize; the two kits share no record.
extern Parameters_Array Switches_Kit;
extern Parameters_Array Default_Kit;

// Builds the two kits; the main procedure calls it first of all the
// packages. The records are never freed: kits copied from these may still
// refer to them.
void Initialize();

}  // namespace Kest
