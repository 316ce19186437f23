#pragma once
// The switches as the program knows them: letter, help texts, whether set,
// and the value given.

#include <array>
#include <memory>
#include <string>

#include "base/zem.hpp"

namespace Zem::Parameters {

using Text = std::shared_ptr<const std::u16string>;

struct Parameter_Record {
   bool Has_Value = false;
   Text Name;  // the switch letter
   bool Set = false;
   Option_Enum Kind = Option_Enum::NONE;
   Text Description;
   Text Value_Type;  // only for a switch with a value
   Text Value;       // null until a value is given
};

// Indexed by Option_Enum; the NONE entry is null.
using Parameter_Table = std::array<std::shared_ptr<Parameter_Record>, Count<Option_Enum>>;

// A table of seven fresh records, nothing set, no value.
Parameter_Table Default_Table();

}  // namespace Zem::Parameters
