#include "runtime/wide-text.hpp"

#include <gtest/gtest.h>

#include "runtime/errors.hpp"

namespace {

TEST(Wide_Text, Decode_Turns_Bad_And_Astral_Characters_Into_Replacement) {
   struct Case {
      std::string bytes;
      std::u16string text;
   } cases[] = {
       {"abc", u"abc"},
       {"\xc3\xa9t\xc3\xa9", u"\u00e9t\u00e9"},
       {"\xe2\x82\xac", u"\u20ac"},
       {"\xf0\x9f\x98\x80!", u"\uFFFD!"},  // beyond 16 bits
       {"\xc3", u"\uFFFD"},                // cut short
       {"\xc3(", u"\uFFFD("},              // broken, the next byte survives
       {"\xc0\xaf", u"\uFFFD"},            // overlong
       {"\xed\xa0\x80", u"\uFFFD"},        // surrogate
       {"\xff", u"\uFFFD"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.bytes);
      EXPECT_EQ(Runtime::Decode_UTF8(c.bytes), c.text);
   }
}

TEST(Wide_Text, Encode_Round_Trips_The_Basic_Plane) {
   std::u16string text = u"a\u00e9\u07ff\u0800\u20ac\uffff";
   EXPECT_EQ(Runtime::Decode_UTF8(Runtime::Encode_UTF8(text)), text);
   EXPECT_EQ(Runtime::Encode_UTF8(u"\u00e9"), "\xc3\xa9");
   EXPECT_EQ(Runtime::Encode_UTF8(u'\u20ac'), "\xe2\x82\xac");
   // Appended after what is there, each width at its boundaries.
   std::string bytes = "x";
   Runtime::Append_UTF8(bytes, u"\u007f\u0080\u07ff\u0800\uffff");
   EXPECT_EQ(bytes, "x\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf");
   Runtime::Append_UTF8(bytes, u"");
   EXPECT_EQ(bytes.size(), 12U);
}

// Text is encoded eight ASCII characters at a time: each width of character
// at every place of a text that spans several such blocks.
TEST(Wide_Text, Encoding_Holds_At_Every_Place_Of_A_Long_Text) {
   for (char16_t wide : {u'\u00e9', u'\u20ac', u'\x7f', u'\x80'}) {
      for (std::size_t at = 0; at <= 20; ++at) {
         std::u16string text(20, u'a');
         text.insert(at, 1, wide);
         std::string expected;
         for (char16_t c : text) expected += Runtime::Encode_UTF8(c);
         SCOPED_TRACE(std::to_string(at));
         EXPECT_EQ(Runtime::Encode_UTF8(text), expected);
         EXPECT_EQ(Runtime::Decode_UTF8(expected), text);
      }
   }
}

TEST(Wide_Text, Narrowing_Blanks_What_Does_Not_Fit_In_8_Bits) {
   EXPECT_EQ(Runtime::Narrow(u"a\u00e9\u20acz"), std::string("a\xe9 z"));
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
   char16_t out = 0;
   EXPECT_FALSE(decoder.Feed(0xE2, out));
   EXPECT_FALSE(decoder.Feed(0x82, out));
   ASSERT_TRUE(decoder.Feed(0xAC, out));
   EXPECT_EQ(out, u'\u20ac');

   EXPECT_FALSE(decoder.Feed(0xC3, out));
   ASSERT_TRUE(decoder.Feed('x', out));
   EXPECT_EQ(out, Runtime::Replacement_Character);
   ASSERT_TRUE(decoder.Has_Pending_Byte());
   ASSERT_TRUE(decoder.Feed_Pending(out));
   EXPECT_EQ(out, u'x');

   for (unsigned char byte : {0xF0, 0x9F, 0x98}) EXPECT_FALSE(decoder.Feed(byte, out));
   ASSERT_TRUE(decoder.Feed(0x80, out));
   EXPECT_EQ(out, Runtime::Replacement_Character);
}

}  // namespace
