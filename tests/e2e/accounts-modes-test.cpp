// The bank, stocks and activity modes in the real program.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/wide-text.hpp"
#include "support/e2e-fixture.hpp"

namespace {

using Test_Support::Read_File;
using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;
using Test_Support::Write_File;

using Fixture = Workbench_Fixture;
using Geometry = Workbench_Fixture::Geometry;

std::vector<std::string> Lines(const std::string& screen) {
   return Fixture::Lines(screen);
}

// F8 from the shell, which the console clears away first: the mode's two
// lines at the top left.
void Expect_Bank_Greeting(Tmux_Session::Options options, const std::string& greeting) {
   Tmux_Session session(options);
   // The shell shows the same greeting, so waiting for that text alone after F8 could pass before
   // the mode is drawn; hence the exact comparison of the first two lines below. A fatal failure
   // returns from this helper only, so the tests call it as their last step.
   ASSERT_TRUE(session.Wait_For_Text(greeting)) << session.Screen();  // the shell's own
   ASSERT_TRUE(session.Wait_For_Text("$")) << session.Screen();
   session.Send_Keys({"F8"});
   ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
      const auto lines = Lines(s);
      return lines.size() > 2 && lines[0] == "Bank" && lines[1] == greeting;
   })) << session.Screen();
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

TEST(Accounts_Modes, F8_Writes_Bank_And_Greets_The_User) {
   Workbench_Fixture fixture;
   auto options = fixture.Session();
   options.Environment["USER"] = "ann";
   Expect_Bank_Greeting(options, "Greetings ann!");
}

TEST(Accounts_Modes, F8_Without_User_Greets_Nobody) {
   Workbench_Fixture fixture;
   auto options = fixture.Session();
   options.Environment.erase("USER");
   // Erasing the entry only stops the options from setting USER. Putting `env -u USER` in front of
   // the command also removes a value the program would otherwise inherit.
   options.Arguments.insert(options.Arguments.begin(), {"env", "-u", "USER"});
   Expect_Bank_Greeting(options, "Greetings !");
}

// Appends the low byte first whatever the byte order of the host: 1250 is 0x4E2 and becomes E2 04
// 00 00.
void Put_32(std::string& bytes, std::uint32_t value) {
   for (int k = 0; k < 4; ++k) bytes += static_cast<char>((value >> (8 * k)) & 0xFF);
}

// One 88-byte stock record: the type word, N, the name as 32 UTF-16
// characters, the quantity, Unit_HT and TVA_Rate, little-endian.
std::string Stock_Record(char type, int n, std::u16string_view name, float quantity) {
   // One byte value fills all eight bytes of the type word. The parts add up to 8 + 4 + 64 + 4 + 4
   // + 4 = 88 bytes, the step Expect_Saved uses to find the records.
   std::string bytes(8, type);
   Put_32(bytes, static_cast<std::uint32_t>(n));
   // A shorter name is filled up with spaces to 32 characters and a longer one is cut, so the
   // record keeps its size.
   for (std::size_t k = 0; k < 32; ++k) {
      const char16_t c = k < name.size() ? name[k] : u' ';
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>(c >> 8);
   }
   std::uint32_t bits = 0;
   // The bits of the float are copied, not its value converted: 3.0F is 0x40400000 and is stored
   // as 00 00 40 40, while a cast would store the integer 3.
   std::memcpy(&bits, &quantity, sizeof bits);
   Put_32(bytes, bits);
   Put_32(bytes, 1250);
   Put_32(bytes, 2000);
   return bytes;
}

// Turns each byte into one UTF-16 unit, which is right for ASCII names only. A name with other
// characters has to go through the overload above as UTF-16.
std::string Stock_Record(char type, int n, const std::string& name, float quantity) {
   return Stock_Record(type, n, std::u16string(name.begin(), name.end()), quantity);
}

// The number, name and quantity on row R of the stocks list.
std::string Stock_Row(const std::string& screen, int row) {
   return Fixture::Row(screen, 14 + row, 3, 6) + "|" + Fixture::Row(screen, 14 + row, 11, 24) +
          "|" + Fixture::Row(screen, 14 + row, 39, 12);
}

// Two software stocks as another program left them: type words not zero,
// and 40 bytes after the last record.
const std::string Two_Stocks =
    Stock_Record('\x7f', 1, "editor", 3.0F) + Stock_Record('\x7f', 2, "disk", 12.5F);

void Expect_Saved(const Fixture& fixture, const std::string& records) {
   std::string expected = records;
   // The save is expected to zero the type word of each record and to leave the other 80 bytes as
   // they were. The comparison covers the whole file, so bytes kept after the last record would
   // fail it too.
   for (std::size_t at = 0; at < expected.size(); at += 88) expected.replace(at, 8, 8, '\0');
   EXPECT_EQ(Read_File(fixture.Directory() / "softstock.txt"), expected);
}

TEST(Accounts_Modes, F7_Lists_The_Software_Stocks_And_The_Quit_Saves_Them_Whole) {
   Workbench_Fixture fixture;
   // The 40 bytes are less than one record, so they must neither show as a third stock nor come
   // back in the saved file.
   Write_File(fixture.Directory() / "softstock.txt", Two_Stocks + std::string(40, 'x'));
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);
   Fixture::Switch(session, "F7", "Software Stocks : Update stock");
   // The heading is drawn before the stocks.
   const auto shown = Test_Support::Wait_For_Settled(session, [](const std::string& s) {
      return Fixture::Has(s, "Software Stocks : Update stock");
   });
   ASSERT_TRUE(shown) << session.Screen();
   const std::string& screen = *shown;
   EXPECT_EQ(Stock_Row(screen, 1), " 1|editor| 3.00000E+00");
   EXPECT_EQ(Stock_Row(screen, 2), " 2|disk| 1.25000E+01");
   EXPECT_EQ(Stock_Row(screen, 3), "||");
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
   Expect_Saved(fixture, Two_Stocks);
}

TEST(Accounts_Modes, F7_Adds_A_Quantity_Pauses_On_A_Bad_One_And_Removes_A_Stock) {
   Workbench_Fixture fixture;
   Write_File(fixture.Directory() / "softstock.txt", Two_Stocks + std::string(40, 'x'));
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);
   Fixture::Switch(session, "F7", "Software Stocks : Update stock");

   // The name picks the listed stock and the number is added to its 12.5, which makes 15.
   session.Type("disk");
   session.Send_Keys({"Enter"});
   session.Type("2.5");
   session.Send_Keys({"Enter"});
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Stock_Row(s, 2) == " 2|disk| 1.50000E+01";
   })) << session.Screen();

   session.Type("disk");
   session.Send_Keys({"Enter"});
   // This is not a number, so nothing may be added: row 2 has to read 15 again after the pause.
   session.Type("abc");
   session.Send_Keys({"Enter"});
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Lines(s).at(0) == "Stocks Error" && Lines(s).at(1) == "Press any key to continue";
   })) << session.Screen();
   session.Type("q");  // ends the pause only; the screen comes back below the message
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Stock_Row(s, 2) == " 2|disk| 1.50000E+01" && !Fixture::Has(s, "Press any key") &&
             Fixture::Row(s, 4, 1, 20) == "|Name      :";  // the key typed nothing
   })) << session.Screen();

   session.Send_Keys({"C-e"});
   // This is the number of the stock in the list, so disk goes and editor keeps row 1.
   session.Type("2");
   session.Send_Keys({"Enter"});
   // The columns are cleared before the stocks left are drawn again.
   const auto removed = Test_Support::Wait_For_Settled(
       session, [](const std::string& s) { return Stock_Row(s, 2) == "||"; });
   ASSERT_TRUE(removed) << session.Screen();
   EXPECT_EQ(Stock_Row(*removed, 1), " 1|editor| 3.00000E+00");
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
   // The first 88 bytes are the editor's record; the removed stock must be gone from the file as
   // well as from the screen.
   Expect_Saved(fixture, Two_Stocks.substr(0, 88));
}

TEST(Accounts_Modes, F7_Pages_Through_100_Hardware_Stocks) {
   Workbench_Fixture fixture;
   std::string hardware;
   for (int n = 1; n <= 100; ++n) hardware += Stock_Record('\0', n, "part", 1.0F);
   Write_File(fixture.Directory() / "hardstock.txt", hardware);
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);
   Fixture::Switch(session, "F7", "Software Stocks : Update stock");
   // The mode opens on the software list, and the stocks written above are in the hardware one.
   session.Send_Keys({"Tab"});
   ASSERT_TRUE(session.Wait_For_Text("Hardware Stocks : Update stock")) << session.Screen();

   // The number on the first row after each page key: 48 rows a page.
   struct Step {
      const char* Key;
      const char* First;
   };
   // The expected numbers fit a top index held between 0 and 100: it goes 0, 48, 96, then 100
   // instead of 144, where the page is blank, and stays there. Going back gives 52, 4 and 0, so
   // stocks 53, 5 and 1 come first. The second blank step can pass on the screen already there; it
   // is the 53 after it that shows the index did not run on.
   const std::vector<Step> steps{{"NPage", " 49"}, {"NPage", " 97"}, {"NPage", ""},  {"NPage", ""},
                                 {"PPage", " 53"}, {"PPage", " 5"},  {"PPage", " 1"}};
   for (const Step& step : steps) {
      session.Send_Keys({step.Key});
      ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
         return Fixture::Row(s, 15, 3, 6) == step.First;
      })) << step.Key
          << " " << step.First << "\n"
          << session.Screen();
   }
   // The last row of the page is drawn after the first.
   EXPECT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 62, 3, 6) == " 48";
   })) << session.Screen();
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

// Stock files are binary files other programs may write: a name holding a
// Tab is wider on the screen than its characters, and is cut to its column.
TEST(Accounts_Modes, F7_Keeps_Serving_With_A_Stock_Name_Holding_A_Tab) {
   Workbench_Fixture fixture;
   Write_File(fixture.Directory() / "softstock.txt",
              Stock_Record('\0', 1, "Bolt\tM8 zinc", 3.0F) + Stock_Record('\0', 2, "disk", 12.5F));
   Write_File(fixture.Directory() / "hardstock.txt", Stock_Record('\0', 1, "\t\tcable", 2.0F));
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);
   Fixture::Switch(session, "F7", "Software Stocks : Update stock");
   // A Tab is expected to take four columns here: four blanks after "Bolt", and eight before
   // "cable" for the two Tabs in the hardware list.
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Stock_Row(s, 1) == " 1|Bolt    M8 zinc| 3.00000E+00" &&
             Stock_Row(s, 2) == " 2|disk| 1.25000E+01";
   })) << session.Screen();

   struct Step {
      const char* Key;
      const char* First;  // row 1 of the hardware list once the key is served
   };
   // One stock fills only the first page, so the next page is blank and going back has to draw the
   // name with its Tabs again.
   const std::vector<Step> steps{{"Tab", " 1|        cable| 2.00000E+00"},
                                 {"NPage", "||"},
                                 {"PPage", " 1|        cable| 2.00000E+00"}};
   for (const Step& step : steps) {
      session.Send_Keys({step.Key});
      ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
         return Fixture::Has(s, "Hardware Stocks : Update stock") && Stock_Row(s, 1) == step.First;
      })) << step.Key
          << "\n"
          << session.Screen();
   }
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

// A name of wide characters takes two columns a character: cut to its
// column, typed into the form and added to, it leaves every separator and
// frame of its row where a name of 24 letters leaves them on the row below.
TEST(Accounts_Modes, F7_Cuts_A_Name_Of_Wide_Characters_To_Its_Column) {
   Workbench_Fixture fixture;
   const std::u16string name =
       u"\u5927\u962a\u5e9c\u5927\u962a\u5e02\u5317\u533a\u6885\u7530"
       u"\u4e00\u4e01\u76ee\u5546";
   const std::string shown =
       "\u5927\u962a\u5e9c\u5927\u962a\u5e02\u5317\u533a\u6885\u7530"
       "\u4e00\u4e01";  // 24 columns
   // The first name has 14 characters, which are 28 columns, and the second has 28 letters. Both
   // are four columns too wide and must be cut to the same 24.
   Write_File(
       fixture.Directory() / "softstock.txt",
       Stock_Record('\0', 1, name, 3.0F) + Stock_Record('\0', 2, std::string(28, 'x'), 3.0F));
   Tmux_Session session(fixture.Session());
   Fixture::Wait_For_Shell(session);
   Fixture::Switch(session, "F7", "Software Stocks : Update stock");

   // Row 1 (screen line 15) cell by cell against row 2: only the number
   // (columns 3 .. 8), the name (columns 11 .. 34) and the quantity
   // (columns 39 .. 50) differ.
   auto rows_agree = [&](const std::string& screen, std::string& why) {
      const auto wide = Fixture::Cells(screen, 15);
      const auto plain = Fixture::Cells(screen, 16);
      // The sizes are compared first because the loop below uses one index for both rows.
      if (wide.size() != plain.size()) {
         why = "rows of " + std::to_string(wide.size()) + " and " + std::to_string(plain.size()) +
               " columns";
         return false;
      }
      for (std::size_t k = 0; k < wide.size(); ++k) {
         const int column = static_cast<int>(k) + 1;
         if ((column >= 3 && column <= 8) || (column >= 39 && column <= 50)) continue;
         std::string expected = plain[k];
         if (column >= 11 && column <= 34) {
            const std::size_t at = static_cast<std::size_t>(column - 11);
            // These characters take three bytes each in UTF-8 and two columns on the screen. For
            // column 13 `at` is 2, so the cell must hold the three bytes from offset 3, the second
            // character; column 14 is its other half and must be empty.
            expected = at % 2 == 0 ? shown.substr(at / 2 * 3, 3) : "";
         }
         if (wide[k] != expected) {
            why = "column " + std::to_string(column) + " holds \"" + wide[k] + "\" for \"" +
                  expected + "\"";
            return false;
         }
      }
      return true;
   };
   auto quantity_of = [](const std::string& screen) {
      const auto cells = Fixture::Cells(screen, 15);
      std::string quantity;
      // Index 38 is screen column 39. Counting cells keeps the place right behind a name whose
      // characters are fewer than its columns, and the second bound covers a row that is too
      // short.
      for (std::size_t k = 38; k < 50 && k < cells.size(); ++k) quantity += cells[k];
      return quantity;
   };
   std::string why;
   // rows_agree comes last and runs only once both quantities are right, so on a timeout `why`
   // tells the latest difference, or is empty if the quantities never appeared.
   ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
      return Stock_Row(s, 2) == " 2|" + std::string(24, 'x') + "| 3.00000E+00" &&
             quantity_of(s) == " 3.00000E+00" && rows_agree(s, why);
   })) << why
       << "\n"
       << session.Screen();

   // The full name of 14 characters is typed, not the 12 that are shown. Row 1 going from 3 to 5
   // shows that it was matched to its stock and not taken for a new one.
   session.Type(Runtime::Encode_UTF8(name));
   session.Send_Keys({"Enter"});
   session.Type("2");
   session.Send_Keys({"Enter"});
   ASSERT_TRUE(session.Wait_For([&](const std::string& s) {
      return quantity_of(s) == " 5.00000E+00" && rows_agree(s, why);
   })) << why
       << "\n"
       << session.Screen();
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

// A voice header as the voice files hold it.
std::string Header(const std::string& num, const std::string& account, const std::string& ht,
                   const std::string& tva, const std::string& ttc, const std::string& date) {
   // The name line is filled up to 32 characters, four letters and 28 spaces, while the other
   // lines have no padding at the end.
   return num + "\n" + account + "\n" + ht + "\n" + tva + "\n" + ttc + "\n" + "Peer" +
          std::string(28, ' ') + "\n" + date + "\n";
}

// The seven columns of list row R (screen line 15 + R), joined by "|".
std::string Activity_Row(const std::string& screen, int row) {
   const std::vector<std::pair<int, int>> columns{{3, 8},   {13, 6},  {21, 14}, {37, 14},
                                                  {53, 14}, {69, 20}, {91, 16}};
   // A row without a voice gives six bars and nothing else, which the test uses to tell that
   // nothing is listed there.
   std::string text;
   for (const auto& [column, width] : columns) {
      text += (column == 3 ? "" : "|") + Fixture::Row(screen, 15 + row, column, width);
   }
   return text;
}

// Line N of the From box, or of the To box.
std::string Box(const std::string& screen, int line, bool to = false) {
   return Fixture::Row(screen, 3 + line, to ? 62 : 2, 34);
}

TEST(Accounts_Modes, F6_Lists_The_Voices_From_A_Typed_Date_And_Ctrl_T_Closes_The_Balance) {
   Workbench_Fixture fixture;
   Write_File(fixture.Directory() / "billed.txt",
              Header(" 5", " 607", " 37.50", " 7.40", " 44.90", "2024-03-01 09:00:00"));
   Write_File(fixture.Directory() / "charged.txt",
              Header(" 1", " 707", " 80.00", " 16.00", " 96.00", "2024-03-02 10:00:00"));
   std::string balance;
   // The amounts are hundredths in the order in which the balance line shows them: 10000 is the
   // Capital of 100.00, followed by 20.00, 5.00 and 3.00.
   for (std::uint32_t amount : {10000U, 2000U, 500U, 300U}) Put_32(balance, amount);
   Write_File(fixture.Directory() / "zem.balance.balance", balance);
   auto options = fixture.Session();
   // With a fixed zone the expected dates, such as 1970-01-01 00:00:00 for an empty box, do not
   // depend on the machine the test runs on.
   options.Environment["TZ"] = "UTC";
   Tmux_Session session(options);
   Fixture::Wait_For_Shell(session);

   // Nothing since a day before now: the From box totals every voice.
   Fixture::Switch(session, "F6", "Date : ");
   std::string screen = session.Screen();
   EXPECT_EQ(Box(screen, 1), "From         : 1970-01-01 00:00:00");
   // The result is Deal out HT less Deal in HT: 80.00 - 37.50 = 42.50.
   EXPECT_EQ(Box(screen, 8), "Result       :  42.50");
   EXPECT_EQ(Box(screen, 1, true), "To           : 1970-01-01 00:00:00");
   EXPECT_EQ(Box(screen, 8, true), "Result       :  0.00");
   EXPECT_EQ(Activity_Row(screen, 1), "||||||");
   EXPECT_EQ(Fixture::Row(screen, 14, 2, 9), "Voice Num");
   EXPECT_EQ(Fixture::Row(screen, 63, 2, 118),
             " Capital :  100.00, Material : 20.00, TVA In : 5.00, TVA Out : 3.00");

   // A date alone is refused and stays on the line.
   session.Type("2024-03-01");
   session.Send_Keys({"Enter"});
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 66, 2, 118) == "Date : 2024-03-01";
   })) << session.Screen();
   // One backspace for each of the ten characters of the refused date, or the next text would be
   // added to it.
   for (int k = 0; k < 10; ++k) session.Send_Keys({"BSpace"});
   session.Type("2024-03-01 12:00:00");
   session.Send_Keys({"Enter"});
   // Waits for row 2, the later voice, as well as for the emptied date line, because the screen is
   // read just once for the checks that follow.
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      return Fixture::Row(s, 66, 2, 118) == "Date :" && Activity_Row(s, 2) != "||||||";
   })) << session.Screen();
   screen = session.Screen();
   // This voice is from 09:00 and is still listed although 12:00 was typed, so the list has to
   // reach back before the typed time.
   EXPECT_EQ(Activity_Row(screen, 1), " 5| 607| 37.50| 7.40| 44.90|2024-03-01 09:00:00|Peer");
   EXPECT_EQ(Activity_Row(screen, 2), " 1| 707| 80.00| 16.00| 96.00|2024-03-02 10:00:00|Peer");
   EXPECT_EQ(Activity_Row(screen, 3), "||||||");
   // The From box totals the voices up to and including the first one listed, the To box up to the
   // last one. The result is therefore 0.00 - 37.50 = -37.50 here and 80.00 - 37.50 = 42.50 there.
   const std::vector<std::string> from{"From         : 2024-03-01 09:00:00",
                                       "Deal  in HT  :  37.50",
                                       "Deal  in TTC :  44.90",
                                       "TVA  out     :  7.40",
                                       "Deal out HT  :  0.00",
                                       "Deal out TTC :  0.00",
                                       "TVA   in     :  0.00",
                                       "Result       : -37.50"};
   const std::vector<std::string> to{"To           : 2024-03-02 10:00:00",
                                     "Deal  in HT  :  37.50",
                                     "Deal  in TTC :  44.90",
                                     "TVA  out     :  7.40",
                                     "Deal out HT  :  80.00",
                                     "Deal out TTC :  96.00",
                                     "TVA   in     :  16.00",
                                     "Result       :  42.50"};
   for (int line = 1; line <= 8; ++line) {
      EXPECT_EQ(Box(screen, line), from[static_cast<std::size_t>(line - 1)]);
      EXPECT_EQ(Box(screen, line, true), to[static_cast<std::size_t>(line - 1)]);
   }

   // Closing the balance gathers the four amounts in Capital, 100.00 + 20.00 - 5.00 + 3.00 =
   // 118.00, and sets the others to zero. The amounts of the two voices do not enter into it.
   session.Send_Keys({"C-t"});
   ASSERT_TRUE(session.Wait_For_Text(" Capital :  118.00, Material : 0.00")) << session.Screen();
   // 11800 is 0x2E18, so the file starts with 18 2E; the 14 zero bytes are the rest of that word
   // and the three other amounts. The program is still running here, so the file must be written
   // by the time the screen shows the new balance.
   EXPECT_EQ(Read_File(fixture.Directory() / "zem.balance.balance"),
             std::string("\x18\x2e", 2) + std::string(14, '\0'));
   Fixture::Back_To_Shell(session);
   Fixture::Quit(session);
}

}  // namespace
