#include "runtime/argument-list.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Argument_List, Splits_At_Blanks_Keeping_Quoted_Stretches_Whole) {
   struct Case {
      const char* line;
      Runtime::Argument_List words;
   } cases[] = {
       {"", {}},
       {"   ", {}},
       {"cd", {"cd"}},
       {"  alias   ll=ls  ", {"alias", "ll=ls"}},
       {"set x=\"a b\"", {"set", "x=\"a b\""}},          // the quotes stay
       {"a\"b c\"d e", {"a\"b c\"d", "e"}},              // a quoted stretch inside a word
       {"a\tb c", {"a\tb", "c"}},                        // a tab is no separator
       {"cd my\\ dir", {"cd", "my dir"}},                // an escaped blank joins
       {"x\\\"y z", {"x\"y", "z"}},                      // an escaped quote opens nothing
       {"echo \"open quote", {"echo", "\"open quote"}},  // runs to the end
       {"end\\", {"end\\"}},                             // a final backslash stays
       {"a a a", {"a", "a", "a"}},                       // repeated words are kept
       {"\"\"", {"\"\""}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.line);
      EXPECT_EQ(Runtime::Split_Argument_String(c.line), c.words);
   }
}

}  // namespace
