#include "runtime/line-reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp-dir.hpp"

namespace {

// Every line a reader gives until none is left, and whether it counted as
// ended before each.
struct Reading {
   std::vector<std::u16string> Lines;
   std::vector<bool> Ended;
};

Reading Read_Out(Runtime::Wide_Line_Reader reader) {
   Reading reading;
   while (!reader.No_Line_Left()) {
      reading.Ended.push_back(reader.End_Of_File());
      reading.Lines.push_back(reader.Get_Line());
      EXPECT_EQ(reader.Line_Number(), reading.Lines.size());
   }
   reading.Ended.push_back(reader.End_Of_File());
   EXPECT_THROW(reader.Get_Line(), Runtime::End_Error);
   return reading;
}

struct Case {
   std::string Bytes;
   std::vector<std::u16string> Lines;
   std::vector<bool> Ended;
};

const Case Cases[] = {
    {"", {}, {true}},
    {"\n", {u""}, {true, true}},
    {"a", {u"a"}, {false, true}},
    {"a\n", {u"a"}, {false, true}},
    {"a\n\n", {u"a", u""}, {false, true, true}},
    {"a\n\nb", {u"a", u"", u"b"}, {false, false, false, true}},
    {"a\r\nb", {u"a\r", u"b"}, {false, false, true}},
    // A sequence that a line feed breaks: the feed still ends the line.
    {"x\xe2\x82\n\xac", {u"x\uFFFD", u"\uFFFD"}, {false, false, true}},
    {"caf\xc3\xa9\n\xf0\x9f\x98\x80!", {u"caf\u00e9", u"\U0001F600!"}, {false, false, true}},
    {"cut \xc3", {u"cut \uFFFD"}, {false, true}},
    {std::string("a\0b\n", 4), {std::u16string(u"a\0b", 3)}, {false, true}},
    // Lines longer than a small part, and line feeds side by side.
    {"first line\n\n\nthe line after two empty ones\n\n",
     {u"first line", u"", u"", u"the line after two empty ones", u""},
     {false, false, false, false, true, true}},
};

TEST(Line_Reader, Lines_Decode_As_The_Whole_Text_Would_And_The_End_Skips_One_Last_Line_Feed) {
   for (const auto& c : Cases) {
      SCOPED_TRACE(c.Bytes);
      Reading reading = Read_Out(Runtime::Wide_Lines_Of(c.Bytes));
      EXPECT_EQ(reading.Lines, c.Lines);
      EXPECT_EQ(reading.Ended, c.Ended);
   }
}

// A file read a few bytes at a time: each part ends somewhere else in the
// lines, at a line feed, just before one, inside a character.
TEST(Line_Reader, A_File_Read_In_Parts_Of_Any_Size_Reads_As_Its_Bytes_Do) {
   Test_Support::Temp_Dir dir(true);
   for (const auto& c : Cases) {
      Test_Support::Write_File("file.txt", c.Bytes);
      for (std::size_t part = 1; part <= c.Bytes.size() + 1; ++part) {
         SCOPED_TRACE(c.Bytes + " in parts of " + std::to_string(part));
         Reading reading = Read_Out(Runtime::Open_Wide_Lines("file.txt", part));
         EXPECT_EQ(reading.Lines, c.Lines);
         EXPECT_EQ(reading.Ended, c.Ended);
      }
   }
}

TEST(Line_Reader, A_File_Reads_As_Its_Bytes_Do_Wide_Or_8_Bit) {
   Test_Support::Temp_Dir dir(true);
   // Larger than the part of a file held at a time, lines of characters of
   // every width across its ends, and a line longer than the whole part.
   std::string bytes;
   for (int line = 0; line < 20'000; ++line) {
      bytes += "line " + std::to_string(line) + " \xc3\xa9\xe2\x82\xac\xff\n";
      if (line == 15'000) bytes += std::string(600'000, 'x') + '\n';
   }
   Test_Support::Write_File("file.txt", bytes);

   Reading from_file = Read_Out(Runtime::Open_Wide_Lines("file.txt"));
   ASSERT_EQ(from_file.Lines.size(), 20'001U);
   EXPECT_EQ(from_file.Lines[15'001], std::u16string(600'000, u'x'));
   EXPECT_EQ(from_file.Lines.back(), u"line 19999 \u00e9\u20ac\uFFFD");
   EXPECT_EQ(from_file.Lines, Read_Out(Runtime::Wide_Lines_Of(bytes)).Lines);

   auto narrow = Runtime::Open_Byte_Lines("file.txt");
   std::string joined;
   while (!narrow.End_Of_File()) joined += narrow.Get_Line() + '\n';
   EXPECT_EQ(joined, bytes);
   EXPECT_EQ(narrow.Line_Number(), 20'001U);
}

}  // namespace
