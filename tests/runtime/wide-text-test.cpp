#include "runtime/wide-text.hpp"

#include <gtest/gtest.h>

#include <array>

#include "runtime/errors.hpp"

namespace {

TEST(Wide_Text, Decode_Keeps_Every_Character_And_Turns_Bad_Bytes_Into_Replacement) {
   struct Case {
      std::string bytes;
      std::u16string text;
   } cases[] = {
       {"abc", u"abc"},
       {"\xc3\xa9t\xc3\xa9", u"\u00e9t\u00e9"},
       {"\xe2\x82\xac", u"\u20ac"},
       {"\xf0\x9f\x98\x80!", u"\U0001F600!"},  // beyond 16 bits: a pair
       {"\xf0\x90\x80\x80", u"\U00010000"},
       {"\xf3\xa0\x84\x81", u"\U000E0101"},
       {"\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
       {"\xf4\x90\x80\x80", u"\uFFFD"},                // beyond U+10FFFF
       {"\xf0\x8f\xbf\xbf", u"\uFFFD"},                // overlong
       {"\xf0\x9f\x98", u"\uFFFD"},                    // cut short
       {"\xf0\x9f\x98x", u"\uFFFDx"},                  // broken, the next byte survives
       {"\xc3", u"\uFFFD"},                            // cut short
       {"\xc3(", u"\uFFFD("},                          // broken, the next byte survives
       {"\xc0\xaf", u"\uFFFD"},                        // overlong
       {"\xed\xa0\x80", u"\uFFFD"},                    // a high surrogate's own bytes
       {"\xed\xb0\x80", u"\uFFFD"},                    // a low one's
       {"\xed\xa0\xbd\xed\xb8\x80", u"\uFFFD\uFFFD"},  // a pair's halves, each alone
       {"\xff", u"\uFFFD"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.bytes);
      EXPECT_EQ(Runtime::Decode_UTF8(c.bytes), c.text);
   }
}

TEST(Wide_Text, Encode_Round_Trips_Every_Plane_And_Replaces_A_Lone_Surrogate) {
   std::u16string text = u"a\u00e9\u07ff\u0800\u20ac\uffff\U00010000\U0001F600\U000E0101\U0010FFFF";
   EXPECT_EQ(Runtime::Decode_UTF8(Runtime::Encode_UTF8(text)), text);
   EXPECT_EQ(Runtime::Encode_UTF8(u"\u00e9"), "\xc3\xa9");
   EXPECT_EQ(Runtime::Encode_UTF8(u'\u20ac'), "\xe2\x82\xac");
   EXPECT_EQ(Runtime::Encode_UTF8(U'\U0001F600'), "\xf0\x9f\x98\x80");
   EXPECT_EQ(Runtime::Encode_UTF8(u"\U0001F468\u200D\U0001F469"),
             "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9");
   // Half a pair has no UTF-8 of its own: U+FFFD, so no file ever holds it.
   struct Case {
      std::u16string text;
      std::string bytes;
   } lone[] = {
       {u"\xd83d", "\xef\xbf\xbd"},
       {u"\xde00x", "\xef\xbf\xbdx"},
       {u"\xde00\xd83d", "\xef\xbf\xbd\xef\xbf\xbd"},            // in the wrong order
       {u"\xd83d\xd83d\xde00", "\xef\xbf\xbd\xf0\x9f\x98\x80"},  // the second high pairs
   };
   for (const auto& c : lone) {
      SCOPED_TRACE(Runtime::Encode_UTF8(c.text));
      EXPECT_EQ(Runtime::Encode_UTF8(c.text), c.bytes);
      std::string appended = "x";
      Runtime::Append_UTF8(appended, c.text);
      EXPECT_EQ(appended, "x" + c.bytes);
   }
   EXPECT_EQ(Runtime::Encode_UTF8(u'\xd83d'), "\xef\xbf\xbd");
   // Appended after what is there, each width at its boundaries.
   std::string bytes = "x";
   Runtime::Append_UTF8(bytes, u"\u007f\u0080\u07ff\u0800\uffff\U00010000");
   EXPECT_EQ(bytes, "x\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80");
   Runtime::Append_UTF8(bytes, u"");
   EXPECT_EQ(bytes.size(), 16U);
}

// Text is encoded eight ASCII characters at a time: each width of character
// at every place of a text that spans several such blocks, a pair across a
// block's end too.
TEST(Wide_Text, Encoding_Holds_At_Every_Place_Of_A_Long_Text) {
   struct Case {
      std::u16string wide;
      std::string bytes;
   } cases[] = {
       {u"\u00e9", "\xc3\xa9"}, {u"\u20ac", "\xe2\x82\xac"},         {u"\x7f", "\x7f"},
       {u"\x80", "\xc2\x80"},   {u"\U0001F600", "\xf0\x9f\x98\x80"},
   };
   for (const auto& c : cases) {
      for (std::size_t at = 0; at <= 20; ++at) {
         std::u16string text(20, u'a');
         text.insert(at, c.wide);
         std::string expected(20, 'a');
         expected.insert(at, c.bytes);
         SCOPED_TRACE(c.bytes + " at " + std::to_string(at));
         EXPECT_EQ(Runtime::Encode_UTF8(text), expected);
         EXPECT_EQ(Runtime::Decode_UTF8(expected), text);
      }
   }
}

// Typed at the end of a text, a character goes in whole or not at all, and
// erasing takes the last one whole, in a text that grows as in a buffer of
// fixed size whose untyped units are blank.
TEST(Wide_Text, Typing_And_Erasing_Take_A_Character_Whole) {
   struct Case {
      std::u16string_view text;
      char32_t key;
      std::size_t room;
      std::u16string_view typed;  // the text after typing the key
   } cases[] = {
       {u"ab", U'c', 3, u"abc"},
       {u"abc", U'd', 3, u"abc"},                 // full
       {u"a", U'\U0001F600', 3, u"a\U0001F600"},  // room for both units
       {u"ab", U'\U0001F600', 3, u"ab"},          // for one only
       {u"", U'\U0010FFFF', 2, u"\U0010FFFF"},    // the last character
       {u"a", U'\u00e9', 2, u"a\u00e9"},
       {u"", char32_t{0xD83D}, 2, u"\uFFFD"},  // no character: U+FFFD
       {u"", char32_t{0x110000}, 2, u"\uFFFD"},
   };
   constexpr std::size_t Capacity = 4;
   for (const auto& c : cases) {
      SCOPED_TRACE(Runtime::Encode_UTF8(c.text) + " + " + Runtime::Encode_UTF8(c.key));
      const bool fits = c.typed != c.text;

      std::u16string growing(c.text);
      EXPECT_EQ(Runtime::Type_Character(growing, c.key, c.room), fits);
      EXPECT_EQ(growing, c.typed);

      std::u16string fixed(c.text);
      fixed.resize(Capacity, u' ');
      int count = static_cast<int>(c.text.size());
      EXPECT_EQ(Runtime::Type_Character(fixed, count, c.key, c.room), fits);
      EXPECT_EQ(fixed.substr(0, static_cast<std::size_t>(count)), c.typed);
      EXPECT_EQ(fixed.substr(static_cast<std::size_t>(count)),
                std::u16string(Capacity - static_cast<std::size_t>(count), u' '));
   }

   // Erasing: the pair whole, then the character before it, a lone half
   // alone; nothing in an empty text.
   std::u16string growing = u"\xde00x\U0001F600";
   std::u16string fixed = growing + u" ";
   std::size_t count = 4;
   for (std::u16string_view left : {u"\xde00x", u"\xde00", u""}) {
      EXPECT_TRUE(Runtime::Erase_Character(growing));
      EXPECT_EQ(growing, left);
      EXPECT_TRUE(Runtime::Erase_Character(fixed, count));
      EXPECT_EQ(fixed, std::u16string(left) + std::u16string(5 - left.size(), u' '));
      EXPECT_EQ(count, left.size());
   }
   EXPECT_FALSE(Runtime::Erase_Character(growing));
   EXPECT_FALSE(Runtime::Erase_Character(fixed, count));
   EXPECT_EQ(fixed, u"     ");

   // A room beyond the buffer is the buffer; a count outside it is refused.
   std::array<char16_t, 2> two{};
   int typed = 1;
   EXPECT_FALSE(Runtime::Type_Character(two, typed, U'\U0001F600', 9));
   EXPECT_EQ(typed, 1);
   typed = 3;
   EXPECT_THROW(Runtime::Type_Character(two, typed, U'a', 9), Runtime::Constraint_Error);
   typed = -1;
   EXPECT_THROW(Runtime::Erase_Character(two, typed), Runtime::Constraint_Error);
}

TEST(Wide_Text, A_Pair_Is_One_Character_Long) {
   const std::u16string_view text = u"a\U0001F600\xd83d";
   EXPECT_EQ(Runtime::Character_Length(text, 0), 1U);
   EXPECT_EQ(Runtime::Character_Length(text, 1), 2U);
   EXPECT_EQ(Runtime::Character_Length(text, 3), 1U);  // a high half at the end
   EXPECT_EQ(Runtime::Last_Character_Length(text, 0), 0U);
   EXPECT_EQ(Runtime::Last_Character_Length(text, 1), 1U);
   EXPECT_EQ(Runtime::Last_Character_Length(text, 2), 1U);  // cut inside the pair
   EXPECT_EQ(Runtime::Last_Character_Length(text, 3), 2U);
   EXPECT_EQ(Runtime::Last_Character_Length(text, 4), 1U);
   EXPECT_EQ(Runtime::Last_Character_Length(u"\xde00", 1), 1U);
   // A cut never falls between the halves.
   EXPECT_EQ(Runtime::Whole_Prefix(text, 1), u"a");
   EXPECT_EQ(Runtime::Whole_Prefix(text, 2), u"a");
   EXPECT_EQ(Runtime::Whole_Prefix(text, 3), u"a\U0001F600");
   EXPECT_EQ(Runtime::Whole_Prefix(text, 9), text);
   EXPECT_EQ(Runtime::Whole_Prefix(text, 0), u"");
}

// A name in a blank-padded field: its padding is dropped, so that a colour
// in the name ends with its last character, and the cut keeps pairs whole.
TEST(Wide_Text, A_Field_Name_Is_Shown_Without_Its_Padding_And_Cut_Whole) {
   struct Case {
      std::u16string_view Field;
      std::size_t Count;
      std::u16string_view Shown;
   };
   for (const Case& c :
        {Case{u"\x1b[7mrv      ", 16, u"\x1b[7mrv"}, Case{u"a b  ", 9, u"a b"},
         Case{u"        ", 4, u""}, Case{u"", 4, u""}, Case{u"xxx\U0001F600   ", 4, u"xxx"},
         Case{u"xxx\U0001F600   ", 5, u"xxx\U0001F600"}, Case{u"abcdef", 3, u"abc"}}) {
      SCOPED_TRACE(testing::PrintToString(Runtime::Encode_UTF8(c.Field)));
      EXPECT_EQ(Runtime::Field_Name_Prefix(c.Field, c.Count), c.Shown);
   }
}

TEST(Wide_Text, Narrowing_Blanks_What_Does_Not_Fit_In_8_Bits) {
   EXPECT_EQ(Runtime::Narrow(u"a\u00e9\u20acz"), std::string("a\xe9 z"));
   // A pair is one character: one blank; a lone half one as well.
   EXPECT_EQ(Runtime::Narrow(u"a\U0001F600\U000E0101z\xd83d"), "a  z ");
   EXPECT_EQ(Runtime::Widen("a\xe9"), u"a\u00e9");
   EXPECT_EQ(Runtime::Latin1_To_UTF8("\xe9"), "\xc3\xa9");
   EXPECT_EQ(Runtime::Latin1_To_UTF8(std::string("a\x7f\x80\xff\0z", 6)),
             std::string("a\x7f\xc2\x80\xc3\xbf\0z", 8));
   EXPECT_EQ(Runtime::Latin1_To_UTF8(""), "");
}

TEST(Wide_Text, Strict_Latin1_Decoding_Refuses_Wide_Or_Broken_Text) {
   EXPECT_EQ(Runtime::Decode_UTF8_To_Latin1("caf\xc3\xa9"), "caf\xe9");
   EXPECT_THROW(Runtime::Decode_UTF8_To_Latin1("\xe2\x82\xac"), Runtime::Encoding_Error);
   EXPECT_THROW(Runtime::Decode_UTF8_To_Latin1("\xc3"), Runtime::Encoding_Error);
}

TEST(Wide_Text, Stream_Decoder_Reports_A_Broken_Sequence_And_Keeps_The_Next_Byte) {
   Runtime::UTF8_Decoder decoder;
   char32_t out = 0;
   EXPECT_FALSE(decoder.Feed(0xE2, out));
   EXPECT_FALSE(decoder.Feed(0x82, out));
   ASSERT_TRUE(decoder.Feed(0xAC, out));
   EXPECT_EQ(out, U'\u20ac');

   EXPECT_FALSE(decoder.Feed(0xC3, out));
   ASSERT_TRUE(decoder.Feed('x', out));
   EXPECT_EQ(out, Runtime::Replacement_Character);
   ASSERT_TRUE(decoder.Has_Pending());
   ASSERT_TRUE(decoder.Feed_Pending(out));
   EXPECT_EQ(out, U'x');

   // Beyond U+FFFF: one character, nothing held back.
   for (unsigned char byte : {0xF0, 0x9F, 0x98}) EXPECT_FALSE(decoder.Feed(byte, out));
   ASSERT_TRUE(decoder.Feed(0x80, out));
   EXPECT_EQ(out, U'\U0001F600');
   EXPECT_FALSE(decoder.Has_Pending());
   ASSERT_TRUE(decoder.Feed('y', out));
   EXPECT_EQ(out, U'y');

   for (unsigned char byte : {0xF4, 0x90, 0x80}) EXPECT_FALSE(decoder.Feed(byte, out));
   ASSERT_TRUE(decoder.Feed(0x80, out));
   EXPECT_EQ(out, Runtime::Replacement_Character);  // beyond U+10FFFF
   for (unsigned char byte : {0xED, 0xA0}) EXPECT_FALSE(decoder.Feed(byte, out));
   ASSERT_TRUE(decoder.Feed(0xBD, out));
   EXPECT_EQ(out, Runtime::Replacement_Character);  // half a pair's own bytes
   EXPECT_FALSE(decoder.Has_Pending());
}

}  // namespace
