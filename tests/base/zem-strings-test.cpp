/*
 * Checks Wide_String_Set, a list of fixed capacity that drops its oldest text when a new one is
 * added to a full set. Slots count from 1 to Last, and Add returns the slot it filled. Copies of a
 * set share their text objects, and Equal compares those objects, not their characters.
 */
#include "base/zem-strings.hpp"

#include <gtest/gtest.h>

#include <string>

#include "runtime/errors.hpp"

namespace {

using namespace Zem::Strings;

// The texts of slots 1 .. Last.
std::vector<std::u16string> Texts(const Wide_String_Set& set) {
   std::vector<std::u16string> texts;
   for (int slot = 1; slot <= set.Last(); ++slot) {
      const std::u16string* text = set.Item(slot);
      // A slot up to Last may hold no text; the marker makes such a gap show up in a comparison
      // instead of being dereferenced.
      texts.push_back(text ? *text : u"<null>");
   }
   return texts;
}

TEST(Zem_Strings, Full_Set_Drops_Its_Oldest_Text) {
   Wide_String_Set set(3);
   EXPECT_EQ(Add(set, u"a"), 1);
   EXPECT_EQ(Add(set, u"b"), 2);
   EXPECT_EQ(Add(set, 7, u"c"), 3);  // the index form ignores its index
   EXPECT_EQ(Add(set, u"d"), 3);
   EXPECT_EQ(Texts(set), (std::vector<std::u16string>{u"b", u"c", u"d"}));
   EXPECT_EQ(Add(set, u"e"), 3);
   EXPECT_EQ(Texts(set), (std::vector<std::u16string>{u"c", u"d", u"e"}));

   Clear(set);
   EXPECT_EQ(set.Last(), 0);
   EXPECT_EQ(set.Item(1), nullptr);
   EXPECT_EQ(Add(set, u""), 1);  // an empty text is a text, not a null slot
   ASSERT_NE(set.Item(1), nullptr);
   EXPECT_EQ(*set.Item(1), u"");
}

TEST(Zem_Strings, Large_Set_Keeps_Order_Across_Drops) {
   Wide_String_Set set(65'536);
   EXPECT_EQ(set.Item(65'536), nullptr);
   // Two more texts go in than fit, so texts 1 and 2 are dropped and slot 1 holds 3. A char16_t
   // wraps at 65536, so the last text, 65538, is the character 2.
   for (int i = 1; i <= 65'538; ++i) Add(set, std::u16string(1, static_cast<char16_t>(i)));
   EXPECT_EQ(set.Last(), 65'536);
   EXPECT_EQ(*set.Item(1), std::u16string(1, static_cast<char16_t>(3)));
   EXPECT_EQ(*set.Item(65'536), std::u16string(1, static_cast<char16_t>(65'538 & 0xFFFF)));
}

TEST(Zem_Strings, Bounds_Are_Range_Errors) {
   EXPECT_THROW(Wide_String_Set(-1), Runtime::Constraint_Error);
   EXPECT_THROW(Wide_String_Set(Position_Last + 1), Runtime::Constraint_Error);
   // A capacity of zero is allowed, but there is no oldest text to drop, so Add has to fail.
   Wide_String_Set empty(0);
   EXPECT_THROW(Add(empty, u"x"), Runtime::Constraint_Error);
   Wide_String_Set set(2);
   EXPECT_THROW(set.Item(0), Runtime::Constraint_Error);
   EXPECT_THROW(set.Item(3), Runtime::Constraint_Error);
   EXPECT_THROW(set.Put(3, u"x"), Runtime::Constraint_Error);
   EXPECT_THROW(set.Set_Last(3), Runtime::Constraint_Error);
}

TEST(Zem_Strings, Direct_Filling_Then_Add_Continues_After_Last) {
   Wide_String_Set set(4);
   set.Put(1, u"one");
   set.Put(2, u"two");
   // Put fills a slot without moving Last, so Last is set by hand before Add can continue at slot
   // 3.
   set.Set_Last(2);
   EXPECT_EQ(Add(set, u"three"), 3);
   EXPECT_EQ(Texts(set), (std::vector<std::u16string>{u"one", u"two", u"three"}));
}

TEST(Zem_Strings, Equal_Means_The_Same_Text_Objects) {
   Wide_String_Set first(3);
   Wide_String_Set second(3);
   for (auto text : {u"a", u"b"}) {
      Add(first, text);
      Add(second, text);
   }
   EXPECT_FALSE(Equal(first, second));  // same contents, separate texts

   second = first;
   EXPECT_TRUE(Equal(first, second));
   // The copy shares the texts, and they outlive the set that made them.
   Clear(first);
   EXPECT_EQ(*second.Item(2), u"b");
   EXPECT_FALSE(Equal(first, second));

   Wide_String_Set other_size(4);
   // Assignment keeps the target's capacity and so needs equal sizes; copy construction takes over
   // the source's.
   EXPECT_THROW(other_size = second, Runtime::Constraint_Error);
   Wide_String_Set copy(second);
   EXPECT_TRUE(Equal(copy, second));
}

}  // namespace
