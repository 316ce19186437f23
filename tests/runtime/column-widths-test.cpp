// Character widths come from the C library's Unicode data under a locale of
// their own, made current on the asking thread only while it asks.

#include "runtime/column-widths.hpp"

#include <gtest/gtest.h>
#include <wchar.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

using Runtime::Column_Widths;

// Covers widths 0, 1 and 2, with characters on both sides of U+FFFF. The unassigned character and
// the surrogate must still take one column, though wcwidth reports -1 for characters it cannot
// print.
TEST(Column_Widths, Come_From_The_Unicode_Data) {
   const Column_Widths widths;
   // Stops here without the locale, since the fallback width of 1 would fail the wide and
   // zero-width cases below for a misleading reason.
   ASSERT_TRUE(widths.From_Unicode_Data()) << "no C.UTF-8 locale on this machine";
   const struct {
      const char* what;
      char32_t character;
      int width;
   } cases[] = {
       {"a letter", U'a', 1},
       {"e acute", U'\u00e9', 1},
       {"a CJK ideograph", U'\u4e2d', 2},
       {"hiragana", U'\u3042', 2},
       {"hangul", U'\ud55c', 2},
       {"a full-width letter", U'\uff21', 2},
       {"hot beverage", U'\u2615', 2},
       {"an emoji above U+FFFF", U'\U0001F600', 2},
       {"a CJK ideograph above U+FFFF", U'\U00020000', 2},
       {"a narrow letter above U+FFFF", U'\U00010348', 1},
       {"a combining acute", U'\u0301', 0},
       {"a zero-width space", U'\u200b', 0},
       {"an unassigned character", U'\u0378', 1},
       {"a surrogate", static_cast<char32_t>(0xD800), 1},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(widths.Of(c.character), c.width);
   }
}

TEST(Column_Widths, Leave_The_Program_And_Thread_Locales_As_They_Were) {
   // A null locale makes uselocale a query: it returns the thread's current locale and changes
   // nothing.
   const locale_t before = uselocale(locale_t{});
   const std::string global = std::setlocale(LC_ALL, nullptr);
   {
      const Column_Widths widths;
      EXPECT_EQ(widths.Of(U'\u4e2d'), 2);
      // Looked at while the object is alive and has just been asked, so a locale left current is
      // not hidden by its destructor.
      EXPECT_EQ(std::setlocale(LC_ALL, nullptr), global);
      char number[16];
      std::snprintf(number, sizeof number, "%.2f", 1234.5);
      EXPECT_STREQ(number, "1234.50");
   }
   EXPECT_EQ(uselocale(locale_t{}), before);
   // Without one, a wide character's width is not known here.
   EXPECT_NE(wcwidth(L'\u4e2d'), 2);
}

TEST(Column_Widths, Without_The_Locale_Every_Character_Takes_One_Column) {
   const locale_t before = uselocale(locale_t{});
   {
      const Column_Widths widths("no-such-locale.UTF-8");
      EXPECT_FALSE(widths.From_Unicode_Data());
      EXPECT_EQ(widths.Of(U'\u4e2d'), 1);
      // A combining mark has width 0 in the Unicode data, so 1 here shows the fallback at work.
      EXPECT_EQ(widths.Of(U'\u0301'), 1);
   }
   EXPECT_EQ(uselocale(locale_t{}), before);
}

}  // namespace
