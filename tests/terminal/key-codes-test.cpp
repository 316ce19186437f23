/*
 * Checks the keyboard side of the console: the code text of each key and modifier, the decoding of
 * typed characters back into keystrokes, and the sequences that reassign a key. The encoding and
 * decoding tables are compared with golden text files that lie beside this source. Reading is then
 * tested from temporary files through a fixture, and from standard input replaced by a pipe. The
 * last tests check the writes of a reassignment and the fixed capacity of the text that holds its
 * beginning.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/wide-text.hpp"
#include "support/recording-sink.hpp"
#include "support/temp-dir.hpp"
#include "terminal/zem-ansi-console.hpp"

namespace {

namespace Console = Zem::ANSI::Console;
using Console::Key_Enum;
using Console::Keystroke_Record;
using Console::Modifier_Enum;

// Returns the lines that are neither empty nor start with '#'. The path comes from __FILE__, so
// the source directory has to be reachable when the test runs. If the file can't be opened, the
// failure is recorded and the result is empty, which the callers' own size checks then stop on.
std::vector<std::string> Golden_Lines(const char* name) {
   std::ifstream in(std::filesystem::path(__FILE__).parent_path() / name);
   EXPECT_TRUE(in) << name;
   std::vector<std::string> lines;
   for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line[0] != '#') lines.push_back(line);
   }
   return lines;
}

// Splits with getline, so an empty field between two separators is kept, but a separator at the
// very end adds no last empty field.
std::vector<std::string> Fields(const std::string& line, char separator) {
   std::vector<std::string> fields;
   std::istringstream in(line);
   for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
   return fields;
}

// The two Alt cells whose code texts in the golden copy are cut short
// ("(0)" and "(0"); the table gives them the full form.
const std::map<std::pair<Key_Enum, Modifier_Enum>, std::string> Mended_Cells = {
    {{Key_Enum::KEY_BACKSPACE, Modifier_Enum::ALT_KEY}, "(0;14)"},
    {{Key_Enum::KEY_ENTER, Modifier_Enum::ALT_KEY}, "(0;28)"},
};

// A golden row holds the key's name, four code texts in the order of Modifier_Enum, and a string
// of four validity flags. Rows are matched to keys by position, so the row count and each name are
// asserted before the cells are compared.
TEST(Zem_ANSI_Console_Keys, Code_Table_Matches_The_Golden_Copy_Cell_By_Cell) {
   auto lines = Golden_Lines("key-codes.golden");
   ASSERT_EQ(lines.size(), Zem::Count<Key_Enum>);
   for (std::size_t row = 0; row < lines.size(); ++row) {
      auto fields = Fields(lines[row], '\t');
      ASSERT_EQ(fields.size(), 6u) << lines[row];
      Key_Enum key = Zem::Val<Key_Enum>(row);
      ASSERT_EQ(Zem::Image(key), fields[0]) << "the keys are in the order of Key_Enum";
      for (std::size_t m = 0; m < 4; ++m) {
         Modifier_Enum modifier = Zem::Val<Modifier_Enum>(m);
         SCOPED_TRACE(fields[0] + " " + Zem::Image(modifier));
         std::string expected = fields[1 + m];
         // A mended cell replaces the golden text before the comparison, so for these two cells
         // the golden file's own text is not used.
         if (auto mended = Mended_Cells.find({key, modifier}); mended != Mended_Cells.end()) {
            expected = mended->second;
         }
         // A leading '!' marks a combination without a code; the rest is the end of the expected
         // message. A cell "!1341" would demand the message "zem-ansi-console:1341".
         if (expected[0] == '!') {
            try {
               Console::Key_Code(key, modifier);
               ADD_FAILURE() << "no Illegal_Keystroke";
            } catch (const Console::Illegal_Keystroke& error) {
               EXPECT_EQ(error.Message(), "zem-ansi-console:" + expected.substr(1));
               EXPECT_EQ(error.Full_Name(), "ZEM.ANSI.CONSOLE.ILLEGAL_KEYSTROKE");
            }
         } else {
            EXPECT_EQ(Runtime::Encode_UTF8(Console::Key_Code(key, modifier)), expected);
         }
         // Validity is compared with its own column of flags, not with whether Key_Code raised
         // above.
         EXPECT_EQ(Console::Is_Valid_Combination(key, modifier), fields[5][m] == 'Y');
      }
   }
}

// Each golden line gives a table name, a code, a key and a modifier. All three decoders are run
// over codes 0 to 511 and have to find exactly the listed ones, so a code too many fails just as a
// missing one does.
TEST(Zem_ANSI_Console_Keys, Decoding_Tables_Match_The_Golden_Copy_For_Every_Code) {
   std::map<std::pair<std::string, int>, std::pair<std::string, std::string>> golden;
   for (const auto& line : Golden_Lines("key-decoding.golden")) {
      auto f = Fields(line, ' ');
      ASSERT_EQ(f.size(), 4u) << line;
      golden[{f[0], std::stoi(f[1])}] = {f[2], f[3]};
   }
   // A repeated table and code would overwrite its earlier entry and leave the map short of the
   // 167 expected, so this also catches duplicates.
   ASSERT_EQ(golden.size(), 73u + 27u + 67u);
   using Decoder = bool (*)(char32_t, Keystroke_Record&);
   const std::pair<const char*, Decoder> tables[] = {
       {"0", Console::Decode_Extended_Scan_Code},
       {"224", Console::Decode_Grey_Scan_Code},
       {"plain", Console::Decode_Plain_Character},
   };
   for (const auto& [lead, decode] : tables) {
      for (int code = 0; code < 0x200; ++code) {
         SCOPED_TRACE(std::string(lead) + " " + std::to_string(code));
         Keystroke_Record stroke;
         bool found = decode(static_cast<char32_t>(code), stroke);
         auto expected = golden.find({lead, code});
         // Has to be an assertion that ends the test: once it holds, a found code surely has a
         // golden entry, and expected can be dereferenced below.
         ASSERT_EQ(found, expected != golden.end());
         // A character beyond 16 bits is none of the codes, whatever its low bits.
         Keystroke_Record beyond;
         // Code 59 becomes 0x1003B here, which a decoder that cut its argument to 16 bits would
         // take for 59 again.
         EXPECT_FALSE(decode(static_cast<char32_t>(code) + 0x10000, beyond));
         if (found) {
            EXPECT_EQ(Zem::Image(stroke.Key), expected->second.first);
            EXPECT_EQ(Zem::Image(stroke.Modifier), expected->second.second);
         }
      }
   }
}

// Reads key codes from a file holding the given characters.
class Keystroke_Input : public ::testing::Test {
 protected:
   // Each call replaces the file's content and reopens it, so reading starts at the first
   // character. The first call closes a file that was never opened, which Close has to accept. The
   // characters are stored as UTF-8, so 224 takes two bytes in the file and still has to be read
   // as one character. The returned reference is to the fixture's own file, shared by all calls.
   Console::File_Type& Input(std::u16string_view characters) {
      Test_Support::Write_File(dir_ / "keys", Runtime::Encode_UTF8(characters));
      file_.Close();
      file_.Open((dir_ / "keys").string(), Console::File_Type::Mode::In);
      return file_;
   }

   // Declared before file_ and therefore destroyed after it, so the directory outlives the file
   // object that reads from it.
   Test_Support::Temp_Dir dir_;
   Console::File_Type file_;
};

// Fills the record by position, so the arguments have to follow the order of its fields. In the
// cases below, c is the first character read, which is the lead 0 or 224 for a two-character code;
// special tells whether a key was found, and plain whether the character stood for itself.
Keystroke_Record Stroke(Key_Enum key, Modifier_Enum modifier, char32_t c, bool special,
                        bool plain) {
   return {key, modifier, c, special, plain};
}

// A keystroke that isn't found still carries KEY_F1 without a modifier, the same key that 0 59
// truly gives. Only the special flag tells them apart, so callers have to look at it before using
// the key.
TEST_F(Keystroke_Input, Get_Keystroke_Decodes_Leads_Plain_Characters_And_Absence) {
   using enum Key_Enum;
   using enum Modifier_Enum;
   const Keystroke_Record nothing;
   const struct {
      const char* label;
      // Inputs containing 0 are written as braced lists, because a string built from a literal
      // would end at the first zero character.
      std::u16string input;
      Keystroke_Record expected;
   } cases[] = {
       {"nothing typed", u"", nothing},
       {"0 59", {0, 59}, Stroke(KEY_F1, NO_MODIFIER_KEY, 0, true, false)},
       {"224 141", {224, 141}, Stroke(KEY_UP_ARROW, CTRL_KEY, 224, true, false)},
       {"0 160", {0, 160}, Stroke(KEY_DOWN_ARROW, ALT_KEY, 0, true, false)},
       {"224 132 is not found", {224, 132}, Stroke(KEY_F1, NO_MODIFIER_KEY, 224, false, false)},
       {"0 114 is not found", {0, 114}, Stroke(KEY_F1, NO_MODIFIER_KEY, 0, false, false)},
       {"lone 224", {224}, Stroke(KEY_F1, NO_MODIFIER_KEY, 224, false, false)},
       {"lone 0", {0}, Stroke(KEY_F1, NO_MODIFIER_KEY, 0, false, false)},
       {"240", {240, 0, 59}, Stroke(KEY_F1, NO_MODIFIER_KEY, 240, false, false)},
       {"A", u"A", Stroke(KEY_A, NO_MODIFIER_KEY, u'A', true, true)},
       {"a", u"a", Stroke(KEY_A, NO_MODIFIER_KEY, u'a', true, true)},
       {"!", u"!", Stroke(KEY_F1, NO_MODIFIER_KEY, u'!', false, true)},
       {"blank", u" ", Stroke(KEY_SPACE, NO_MODIFIER_KEY, u' ', true, true)},
       // Read whole: not the semicolon its low 16 bits would be.
       {"U+1003B", u"\U0001003B", Stroke(KEY_F1, NO_MODIFIER_KEY, U'\U0001003B', false, true)},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.label);
      EXPECT_EQ(Console::Get_Keystroke(Input(c.input)), c.expected);
   }
}

// 240 is consumed alone. If it took a second character as 0 and 224 do, it would swallow the 0,
// and the next call would see 59 as a plain semicolon instead of the code for F1.
TEST_F(Keystroke_Input, A_240_Leaves_The_Following_Characters_Unread) {
   auto& file = Input(std::u16string{240, 0, 59});
   EXPECT_FALSE(Console::Get_Keystroke(file).Special);
   EXPECT_EQ(Console::Get_Keystroke(file),
             Stroke(Key_Enum::KEY_F1, Modifier_Enum::NO_MODIFIER_KEY, 0, true, false));
}

// Both functions advance the same reading position, so their calls can be mixed. At the end of the
// file Get_Immediate returns no value, while Get raises End_Error.
TEST_F(Keystroke_Input, Get_Waits_And_Meets_The_End_Get_Immediate_Does_Not) {
   auto& file = Input(u"\u00e9x\U0001F600\U0001F601");
   EXPECT_EQ(Console::Get(file), U'\u00e9');
   EXPECT_EQ(Console::Get_Immediate(file), std::optional<char32_t>(U'x'));
   // A character beyond 16 bits is one character, read whole.
   EXPECT_EQ(Console::Get(file), U'\U0001F600');
   EXPECT_EQ(Console::Get_Immediate(file), std::optional<char32_t>(U'\U0001F601'));
   EXPECT_EQ(Console::Get_Immediate(file), std::nullopt);
   EXPECT_THROW(Console::Get(file), Runtime::End_Error);
}

// Standard input on an open pipe: what is there is read, and an empty pipe
// shows as nothing available rather than a wait.
TEST(Zem_ANSI_Console_Keys, Standard_Input_Is_Read_Without_Waiting) {
   int ends[2];
   ASSERT_EQ(::pipe(ends), 0);
   // Keeps the original standard input so that it can be put back at the end; later tests run in
   // the same process.
   const int saved = ::dup(STDIN_FILENO);
   ASSERT_GE(saved, 0);
   ASSERT_GE(::dup2(ends[0], STDIN_FILENO), 0);
   const char typed[] = {'\xc3', '\xa0', 'H', 'q'};  // 224 72, then q
   ASSERT_EQ(::write(ends[1], typed, sizeof typed), static_cast<ssize_t>(sizeof typed));

   // The two bytes c3 a0 are the UTF-8 form of 224, and 'H' is 72. The keystroke takes just these
   // two characters and leaves q for the next call.
   EXPECT_EQ(Console::Get_Keystroke(),
             Stroke(Key_Enum::KEY_UP_ARROW, Modifier_Enum::NO_MODIFIER_KEY, 224, true, false));
   EXPECT_EQ(Console::Get_Immediate(), std::optional<char16_t>(u'q'));
   // The pipe is empty now but its writing end is still open, so there is no end of file to
   // report, and a read that waited would hang the test here.
   EXPECT_EQ(Console::Get_Keystroke(), Keystroke_Record{});
   EXPECT_EQ(Console::Get_Immediate(), std::nullopt);

   ::dup2(saved, STDIN_FILENO);
   ::close(saved);
   ::close(ends[0]);
   ::close(ends[1]);
}

// The three writes are the opening with the key's code and a semicolon, the new text encoded as
// UTF-8 but otherwise unchanged, and the closing p. A code text in parentheses keeps them, as in
// "(224;147)".
TEST(Zem_ANSI_Console_Keys, Reassign_Key_Writes_Code_Text_And_p_In_Three_Writes) {
   using enum Key_Enum;
   using enum Modifier_Enum;
   const struct {
      Key_Enum key;
      Modifier_Enum modifier;
      std::u16string text;
      std::vector<std::string> writes;
   } cases[] = {
       {KEY_F1, NO_MODIFIER_KEY, u"\"dir\";13", {"\x1b[0;59;", "\"dir\";13", "p"}},
       {KEY_DELETE, CTRL_KEY, u"x", {"\x1b[(224;147);", "x", "p"}},
       {KEY_C, SHIFT_KEY, u"\u00e9", {"\x1b[67;", "\xc3\xa9", "p"}},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(Zem::Image(c.key));
      Test_Support::Recording_Sink sink;
      Console::Reassign_Key(c.key, c.modifier, c.text);
      EXPECT_EQ(sink.Writes(), c.writes);
   }
   Test_Support::Recording_Sink sink;
   try {
      Console::Reassign_Key(KEY_ESCAPE, NO_MODIFIER_KEY, u"x");
      ADD_FAILURE() << "no Illegal_Keystroke";
   } catch (const Console::Illegal_Keystroke& error) {
      EXPECT_EQ(error.Message(), "zem-ansi-console:1341");
   }
   // The key without a code has to be refused before the opening is written, or the terminal would
   // be left inside an unfinished sequence.
   EXPECT_TRUE(sink.Writes().empty());
}

// The file holds the three writes joined: the opening with code 0;113, the text q and the closing
// p.
TEST(Zem_ANSI_Console_Keys, Reassign_Key_File_Variant_Writes_The_Same) {
   Test_Support::Temp_Dir dir;
   Console::File_Type file;
   file.Open((dir / "out").string(), Console::File_Type::Mode::Out);
   Console::Reassign_Key(file, Key_Enum::KEY_F10, Modifier_Enum::ALT_KEY, u"q");
   file.Close();
   EXPECT_EQ(Test_Support::Read_File(dir / "out"), "\x1b[0;113;qp");
}

// The text holds 12 characters. Escape, bracket and semicolon take 3, which leaves 9 for the code,
// and "(224;147)" fills them exactly. A longer code would make Append raise Constraint_Error,
// which isn't caught here and fails the test; combinations without a code are skipped.
TEST(Zem_ANSI_Console_Keys, Every_Code_Fits_A_Reassignment_Text) {
   for (std::size_t k = 0; k < Zem::Count<Key_Enum>; ++k) {
      for (std::size_t m = 0; m < Zem::Count<Modifier_Enum>; ++m) {
         try {
            Console::Key_Code_Text text;
            text.Append(u"\x1b[");
            text.Append(Console::Key_Code(Zem::Val<Key_Enum>(k), Zem::Val<Modifier_Enum>(m)));
            text.Append(u";");
            EXPECT_LE(text.Length, 12);
         } catch (const Console::Illegal_Keystroke&) {
         }
      }
   }
   Console::Key_Code_Text text;
   text.Append(u"0123456789ab");
   EXPECT_EQ(text.View(), u"0123456789ab");
   EXPECT_THROW(text.Append(u"c"), Runtime::Constraint_Error);
   // The refused thirteenth character must leave the length as it was.
   EXPECT_EQ(text.Length, 12);
}

}  // namespace
