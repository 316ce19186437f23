// The organizer file: written byte for byte, read back with every rule.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "organizer/item-trees.hpp"
#include "organizer/zem-rovane.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/outside-text.hpp"
#include "runtime/wide-text.hpp"
#include "support/recording-sink.hpp"
#include "support/run-program.hpp"
#include "support/temp-dir.hpp"

namespace {

using namespace Zem::Classes;
using Organizer_Test::Item_Trees;
using Zem::Class_Enum;
using Zem::Rovane::Organizer_Tree;

// Feeds the loader from a text in memory, with no file on disk.
Runtime::Wide_Line_Reader Reader(std::string_view utf8) {
   return Runtime::Wide_Lines_Of(utf8);
}

// Loads the text (UTF-8) into a fresh tree kept with its heap.
struct Loaded {
   // Owns the items that Tree points to. It is declared before Tree so that it is destroyed after
   // it, and the tree's pointers do not outlive their items.
   Heap_Area Heap;
   Organizer_Tree Tree;
   // An error of the loader leaves through this constructor, which lets a test expect it from the
   // mere construction of a Loaded.
   explicit Loaded(std::string_view utf8) {
      auto file = Reader(utf8);
      Zem::Rovane::Load_Organizer_Tree(Tree, file, Heap);
   }
   std::string Text() const { return Zem::Rovane::Organizer_Text(Tree.Root); }
};

Time At(const char* image) {
   return Runtime::Calendar::Value(image);
}

// The eighteen lines of a UNIVERSE root Home with one PROFILE child.
const std::string Home_And_Ann =
    "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 1\n 0\n"
    "PROFILE\n 1\n2024-03-01 09:16:10\nAnn Smith\n 0\n"
    "Ann Smith\n1980-05-17 00:00:00\n1 Main Street\n555 0100\n\n 1\nage= 44\n";

TEST(Zem_Rovane_File, A_Root_With_One_Profile_Is_Written_As_Eighteen_Lines_And_Read_Back) {
   Heap_Area heap;
   auto* home = heap.Keep(Universe_Class::Create());
   home->Header.Name = u"Home";
   home->Header.Created = At("2024-03-01 09:15:00");
   auto ann = Profile_Class::Create();
   ann.Header.Name = u"Ann Smith";
   ann.Header.Created = At("2024-03-01 09:16:10");
   ann.Profile_Name = u"Ann Smith";
   ann.Born = At("1980-05-17 00:00:00");
   ann.Addr = u"1 Main Street";
   ann.Phone = u"555 0100";
   ann.Email = u"";
   ann.Attributes.Slot(0) = Zem::Attributes::Create("age", "44");
   ann.Attributes.Last = 1;
   // The profile is built on the stack and moved into the heap, and it is the kept item that gets
   // linked. Linking ann itself would tie the tree to a local variable.
   Item_Trees::Append(home, heap.Keep(std::move(ann)));

   EXPECT_EQ(Zem::Rovane::Organizer_Text(home), Home_And_Ann);
   // The root takes 6 lines: class, index, date, name, child count and attribute count. The
   // profile takes 12: the first five of those, five fields of its own, the attribute count and
   // one attribute.
   EXPECT_EQ(Runtime::Files::Split_Lines(Home_And_Ann).size(), 18U);

   Loaded back(Home_And_Ann);
   EXPECT_EQ(back.Text(), Home_And_Ann);
   const Abstract_Class* root = back.Tree.Root;
   // A loaded tree starts with its cursor on the root, and the path to it is empty.
   EXPECT_EQ(back.Tree.Current, root);
   EXPECT_TRUE(back.Tree.Path.empty());
   EXPECT_EQ(root->Header.Name, u"Home");
   EXPECT_EQ(root->Header.Created, At("2024-03-01 09:15:00"));
   ASSERT_EQ(root->Children.size(), 1U);
   ASSERT_EQ(root->Children[0]->Class, Class_Enum::PROFILE);
   const auto& profile = static_cast<const Profile_Class&>(*root->Children[0]);
   EXPECT_EQ(profile.Profile_Name, u"Ann Smith");
   EXPECT_EQ(profile.Born, At("1980-05-17 00:00:00"));
   // An empty line reads back as a text that is present and empty, not as an absent one. The
   // difference matters because an absent text cannot be written.
   EXPECT_EQ(profile.Email, u"");
   ASSERT_EQ(profile.Attributes.Last, 1);
   // The file holds no kind for an attribute. It is found from the form of the value, so 44 comes
   // back as an integer.
   EXPECT_EQ(profile.Attributes.Items[0].Kind, Zem::Attributes::Kind_Enum::INT);
   EXPECT_EQ(profile.Attributes.Items[0].Integer_Value, 44);
   EXPECT_EQ(*profile.Attributes.Items[0].Name, "age");
}

// Every class that writes a block, every kind of attribute, texts beyond
// Latin-1, blanks and "=" in names, an empty text, a carriage return kept
// in a text, a negative price and period, and an item three levels down.
const std::string All_Classes =
    "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 5\n 2\nflag=TRUE\nsize= 1.50000E+00\n"
    "PROFILE\n 1\n2024-03-01 09:16:10\n Ann \xc5\x81\xc3\xb3\x64\xc5\xba = \n 1\n"
    "Ann\r\n1980-05-17 00:00:00\n1 Main Street\n555 0100\n\n 3\nage= 44\n"
    "since=2001-02-03 04:05:06\nnote=likes tea\n"
    "EVENT\n 1\n2024-03-02 10:00:00\nDentist\n 1\n"
    "2024-04-02 10:00:00\n 5400.000000000\nTown\nCheck-up\n 0\n"
    "JOB\n 1\n2024-03-02 11:00:00\nFile\n 0\n"
    "2024-04-03 08:00:00\n-0.500000000\n\nPaper\n 1\nurgent=FALSE\n"
    "CONTENT\n 2\n2024-03-03 09:00:00\nPen\n 0\nBlue pen\n 12.50\n 0\n"
    "MEETING\n 3\n2024-03-03 10:00:00\nBoard\n 0\n"
    "2024-05-01 14:00:00\n 3600.000000000\nRoom 1\nBudget\n 0\n"
    "RENDEZVOUS\n 4\n2024-03-03 11:00:00\nLunch\n 0\n"
    "2024-05-02 12:30:00\n 0.000000001\nCaf\xc3\xa9\n\n 0\n"
    "PLANNING\n 5\n2024-03-03 12:00:00\nWeek\n 1\n"
    "2024-03-04 00:00:00\n2024-03-10 00:00:00\n 0\n"
    "CONTENT\n 1\n2024-03-03 13:00:00\nRefund\n 0\n\n-999999.99\n 0\n";

TEST(Zem_Rovane_File, A_File_Of_Every_Writing_Class_Loads_And_Saves_Byte_Identical) {
   Test_Support::Temp_Dir dir(true);
   Test_Support::Write_File("zem-organizer.txt", All_Classes);
   // Loading a PLANNING echoes its name on standard output. The sink catches that, and the single
   // planning here gives a single line.
   Test_Support::Recording_Sink out;
   Heap_Area heap;
   Organizer_Tree tree;
   auto file = Runtime::Open_Wide_Lines("zem-organizer.txt");
   Zem::Rovane::Load_Organizer_Tree(tree, file, heap);
   EXPECT_EQ(out.Text(), "Name :Week\n");

   // Other bytes are put in place first, so the comparison after the save cannot succeed on what
   // was there before.
   Test_Support::Write_File("zem-organizer.txt", "old bytes");
   Zem::Rovane::Save_Organizer(tree.Root, "zem-organizer.txt");
   EXPECT_EQ(Test_Support::Read_File("zem-organizer.txt"), All_Classes);

   const Abstract_Class* root = tree.Root;
   ASSERT_EQ(root->Children.size(), 5U);
   const auto& attributes = root->Attributes;
   EXPECT_EQ(attributes.Items[0].Kind, Zem::Attributes::Kind_Enum::BOO);
   EXPECT_EQ(attributes.Items[1].Kind, Zem::Attributes::Kind_Enum::FLT);
   EXPECT_EQ(attributes.Items[1].Float_Value, 1.5F);
   const auto& ann = static_cast<const Profile_Class&>(*root->Children[0]);
   EXPECT_EQ(ann.Header.Name, u" Ann \u0141\u00f3d\u017a = ");
   // Only the line feed ends a line, so the carriage return stays part of the text.
   EXPECT_EQ(ann.Profile_Name, u"Ann\r");
   EXPECT_EQ(ann.Attributes.Items[1].Kind, Zem::Attributes::Kind_Enum::DATE);
   EXPECT_EQ(ann.Attributes.Items[2].Kind, Zem::Attributes::Kind_Enum::STR);
   // Blocks come depth first. Ann announces one child, so the EVENT block that follows hers is her
   // child and not the root's second one.
   const auto& dentist = static_cast<const Event_Class&>(*ann.Children[0]);
   // Periods are written in seconds: 5400 seconds are 90 minutes.
   EXPECT_EQ(dentist.Period, std::chrono::minutes(90));
   const auto& job = static_cast<const Job_Class&>(*dentist.Children[0]);
   EXPECT_EQ(job.Period, std::chrono::milliseconds(-500));
   EXPECT_EQ(job.Locality, u"");
   const auto& pen = static_cast<const Content_Class&>(*root->Children[1]);
   // Prices are held in whole hundredths, so 12.50 is 1250.
   EXPECT_EQ(pen.Price, 1250);
   const auto& week = static_cast<const Planning_Class&>(*root->Children[4]);
   EXPECT_EQ(week.To, At("2024-03-10 00:00:00"));
   // The lowest price that loads: -999999.99 is -99'999'999 hundredths, and -1000000.00 is refused
   // in the test of malformed lines.
   EXPECT_EQ(static_cast<const Content_Class&>(*week.Children[0]).Price, -99'999'999);
}

// The start-up echoes a planning's name on standard output: on a terminal
// as data texts are shown, to a file or a pipe byte for byte.
TEST(Zem_Rovane_File, A_Plannings_Name_Is_Echoed_As_Standard_Output_Takes_It) {
   // The name holds a colour sequence and the control character 0x0E. For a terminal the sequence
   // passes, 0x0E is shown as ^N and a reset is added at the end. Otherwise the bytes go out
   // unchanged.
   for (const bool terminal : {false, true}) {
      SCOPED_TRACE(terminal);
      Test_Support::Temp_Dir dir(true);
      Test_Support::Write_File("zem-organizer.txt",
                               "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 1\n 0\n"
                               "PLANNING\n 1\n2024-03-03 08:00:00\nW\x1b[7mk\x0e\n 0\n"
                               "2024-03-04 00:00:00\n2024-03-10 00:00:00\n 0\n");
      Test_Support::Recording_Sink out;
      Heap_Area heap;
      Organizer_Tree tree;
      auto file = Runtime::Open_Wide_Lines("zem-organizer.txt");
      Runtime::Set_Terminal(Runtime::Shown_On_Enum::OUTPUT, terminal);
      Zem::Rovane::Load_Organizer_Tree(tree, file, heap);
      // The setting is not tied to any object here and would stay on, so it is put back before the
      // checks to keep later tests on plain output.
      Runtime::Set_Terminal(Runtime::Shown_On_Enum::OUTPUT, false);
      EXPECT_EQ(out.Text(), terminal ? "Name :W\x1b[7mk^N\x1b[0m\n" : "Name :W\x1b[7mk\x0e\n");
   }
}

TEST(Zem_Rovane_File, Values_Read_Back_By_Their_Line_Forms) {
   // These are the first six lines of an EVENT, up to its date, so the period that each case adds
   // is the line with index 6.
   const std::string event_head = "EVENT\n 1\n2024-03-01 09:15:00\nE\n 0\n2024-03-01 10:00:00\n";
   struct Case {
      const char* Period_Line;
      std::int64_t Nanoseconds;
      const char* Written;
   } cases[] = {
       {" 5400.000000000", 5'400'000'000'000, " 5400.000000000"},
       {"5400", 5'400'000'000'000, " 5400.000000000"},
       {" 5.4E3 ", 5'400'000'000'000, " 5400.000000000"},
       {"-0.5", -500'000'000, "-0.500000000"},
       {"+1.0000000019", 1'000'000'001, " 1.000000001"},
       {"9223372036.854775807", 9'223'372'036'854'775'807, " 9223372036.854775807"},
       {"-9223372036.854775808", std::numeric_limits<std::int64_t>::min(), "-9223372036.854775808"},
   };
   // Written periods have nine decimals and a blank where a minus would stand. Extra digits are
   // cut, not rounded: +1.0000000019 gives 1'000'000'001 nanoseconds. The last two cases are the
   // ends of the 64-bit range.
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Period_Line);
      Loaded back(event_head + c.Period_Line + "\nhere\nwhat\n 0\n");
      // An EVENT can be the root as well; the loader does not insist on a UNIVERSE at the top.
      const auto& event = static_cast<const Event_Class&>(*back.Tree.Root);
      EXPECT_EQ(event.Period.count(), c.Nanoseconds);
      EXPECT_EQ(Runtime::Files::Split_Lines(back.Text())[6], c.Written);
   }
   // The first text is one nanosecond beyond the range. Of the others, some lack digits on one
   // side of the point or after the E, and 16#A# shows that a based literal is no period.
   for (const char* bad : {"9223372036.854775808", "99999999999999999999", "1E30", "5400.", ".5",
                           "1E", "1E3.5", "five", "16#A#", ""}) {
      SCOPED_TRACE(bad);
      EXPECT_THROW(Loaded(event_head + bad + "\nhere\nwhat\n 0\n"), Runtime::Constraint_Error);
   }

   // Integers in any literal form, dates with hundredths, prices cut to
   // hundredths, class lines in any case with blanks around.
   Loaded other("  Content \n 1_0\n2024-03-01 09:15:00.75\nC\n 0\nx\n12.5\n 1\nn= 2E3 \n");
   // 1_0 is read as 10 and 2E3 as the integer 2000, and both are written back in plain form. The
   // .75 of the date is not written, and 12.5 gets its second decimal.
   EXPECT_EQ(other.Text(), "CONTENT\n 10\n2024-03-01 09:15:00\nC\n 0\nx\n 12.50\n 1\nn= 2000\n");
}

TEST(Zem_Rovane_File, A_Line_That_Does_Not_Fit_Its_Place_Is_Constraint_Error) {
   const std::string universe = "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n";
   const std::string content = "CONTENT\n 1\n2024-03-01 09:15:00\nPen\n 0\nBlue\n";
   std::string eleven = universe + " 0\n 11\n";
   // All eleven attribute lines are really there, so the load fails on the limit of ten and not on
   // an early end of the text.
   for (int i = 0; i < 11; ++i) eleven += "a=1\n";
   struct Case {
      const char* What;
      std::string Text;
   } cases[] = {
       {"no item at all", ""},
       {"two empty lines", "\n\n"},
       {"blank class line", "   \nUNIVERSE\n"},
       {"line ends of another system",
        "UNIVERSE\r\n 1\r\n2024-03-01 09:15:00\r\nHome\r\n 0\r\n 0\r\n"},
       {"class line ending in a tab", "UNIVERSE\t\n 1\n"},
       {"unknown class", "FOO\n"},
       {"NONE alone", "NONE\n"},
       {"NONE mid-file", universe + " 2\n 0\nNONE\n" + universe + " 0\n 0\n"},
       {"index 0", "UNIVERSE\n 0\n2024-03-01 09:15:00\nHome\n 0\n 0\n"},
       {"index not a number", "UNIVERSE\n one\n2024-03-01 09:15:00\nHome\n 0\n 0\n"},
       {"index beyond 32 bits", "UNIVERSE\n 2147483648\n2024-03-01 09:15:00\nHome\n 0\n 0\n"},
       {"date with a blank after it", "UNIVERSE\n 1\n2024-03-01 09:15:00 \nHome\n 0\n 0\n"},
       {"date out of its day", "UNIVERSE\n 1\n2024-02-30 09:15:00\nHome\n 0\n 0\n"},
       {"negative child count", universe + " -1\n 0\n"},
       {"negative attribute count", universe + " 0\n -1\n"},
       {"an eleventh attribute", eleven},
       {"attribute line without =", universe + " 0\n 1\nage 44\n"},
       {"price 1000000.00", content + "1000000.00\n 0\n"},
       {"price -1000000.00", content + "-1000000.00\n 0\n"},
       {"price not a number", content + "cheap\n 0\n"},
   };
   // Each text has a line whose content is wrong for its place, which is Constraint_Error. A text
   // that merely stops too early is End_Error instead, as the test of cut files shows. In the case
   // with foreign line ends, the carriage return makes the class line unknown.
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      auto file = Reader(c.Text);
      Heap_Area heap;
      Organizer_Tree tree;
      EXPECT_THROW(Zem::Rovane::Load_Organizer_Tree(tree, file, heap), Runtime::Constraint_Error);
      // The tree stays empty even when the bad line comes after a good root, as in the case with
      // NONE mid-file. A caller does not get a half-loaded tree.
      EXPECT_EQ(tree.Root, nullptr);
      EXPECT_EQ(tree.Current, nullptr);
   }
}

TEST(Zem_Rovane_File, Ten_Attributes_And_A_Trailing_Empty_Line_Load) {
   std::string text = " Universe \n 1\n2024-03-01 09:15:00\nHome\n 1\n 10\n";
   // Fills the table to its limit with a0=0 up to a9=9, the most that loads.
   for (int i = 0; i < 10; ++i) text += "a" + std::to_string(i) + "=" + std::to_string(i) + "\n";
   text += "car\n\n";
   Loaded back(text);
   EXPECT_EQ(back.Tree.Root->Attributes.Last, 10);
   EXPECT_EQ(*back.Tree.Root->Attributes.Items[9].Name, "a9");
   ASSERT_EQ(back.Tree.Root->Children.size(), 1U);
   EXPECT_EQ(back.Tree.Root->Children[0]->Class, Class_Enum::CAR);
   // CAR has no block, so its class line is all the file says about it. The item has the defaults
   // of its class, among them an absent name.
   EXPECT_FALSE(back.Tree.Root->Children[0]->Header.Name);
}

// Tells whether a line of Sample starts an item. Case and blanks around the name must not matter,
// because Sample holds "planning" and "  book  ". A class added to Sample has to be added here
// too, and no data line may equal one of these names.
bool Is_Class_Line(const std::string& name) {
   for (const char* literal : {"UNIVERSE", "PROFILE", "EVENT", "PLANNING", "CONTENT", "BOOK"}) {
      if (Zem::Equal_Literal(name, literal)) return true;
   }
   return false;
}

// A UNIVERSE root with a PROFILE child that holds an EVENT, then a PLANNING
// child with a BOOK (no block of its own) and a CONTENT below it.
const std::string Sample =
    "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 2\n 0\n"
    "PROFILE\n 1\n2024-03-01 09:16:10\nAnn\n 1\n"
    "Ann Smith\n1980-05-17 00:00:00\n1 Main Street\n555 0100\n\n 1\nage= 44\n"
    "EVENT\n 1\n2024-03-02 10:00:00\nDentist\n 0\n"
    "2024-04-02 10:00:00\n 5400.000000000\nTown\nCheck-up\n 0\n"
    "planning\n 2\n2024-03-03 08:00:00\nWeek\n 2\n"
    "2024-03-04 00:00:00\n2024-03-10 00:00:00\n 2\nfirst=TRUE\nsecond=2024-03-04 00:00:00\n"
    "  book  \n"
    "CONTENT\n 2\n2024-03-03 09:00:00\nPen\n 0\nBlue pen\n 12.50\n 0\n";

// Cut inside a block, or right after the class line of a class that writes
// a block, the file is End_Error. Cut between two blocks, or after the BOOK
// line, it loads what it holds, with no entry for a missing child and each
// count the number of children attached.
TEST(Zem_Rovane_File, A_File_Cut_Inside_A_Block_Is_End_Error_Between_Blocks_It_Loads) {
   std::vector<std::string> lines = Runtime::Files::Split_Lines(Sample);
   // Tries each cut that keeps at least one line and drops at least one, so lines[keep] is the
   // first line dropped and is always in range.
   for (std::size_t keep = 1; keep < lines.size(); ++keep) {
      SCOPED_TRACE(keep);
      std::string cut;
      for (std::size_t i = 0; i < keep; ++i) cut += lines[i] + "\n";
      auto file = Reader(cut);
      // Cuts that reach the PLANNING echo its name, and the sink keeps that out of the test's own
      // output.
      Test_Support::Recording_Sink out;
      Heap_Area heap;
      Organizer_Tree tree;
      // With 6 lines kept, the root's block is whole and the next line is PROFILE, so it loads.
      // With 5 kept the attribute count is missing, and with 7 the PROFILE line has no block after
      // it; both are End_Error.
      bool loads = Is_Class_Line(lines[keep]) || lines[keep - 1] == "  book  ";
      if (!loads) {
         EXPECT_THROW(Zem::Rovane::Load_Organizer_Tree(tree, file, heap), Runtime::End_Error);
         EXPECT_EQ(tree.Root, nullptr);
         continue;
      }
      Zem::Rovane::Load_Organizer_Tree(tree, file, heap);
      ASSERT_NE(tree.Root, nullptr);
      std::size_t items = 0;
      // Each class line kept stands for one item, and the walk below must reach exactly as many.
      for (std::size_t i = 0; i < keep; ++i) items += Is_Class_Line(lines[i]);
      std::size_t reached = 0;
      For_Each_Post_Order(tree.Root, [&reached](Abstract_Class* item) {
         ++reached;
         // With 6 lines kept the root announced 2 children and got none, so its count must be 0.
         EXPECT_EQ(item->Child_Count, static_cast<std::int32_t>(item->Children.size()));
         for (auto* child : item->Children) EXPECT_NE(child, nullptr);
      });
      EXPECT_EQ(reached, items);
   }
}

TEST(Zem_Rovane_File, Lines_After_The_Tree_Are_More_Children_Of_The_Root) {
   const std::string leaf = "UNIVERSE\n 1\n2024-03-01 09:15:00\nLeaf\n 0\n 0\n";
   // A root without children: what follows is not read.
   EXPECT_TRUE(Loaded("UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 0\n 0\n" + leaf)
                   .Tree.Root->Children.empty());
   // A root announcing two children gets two rounds of two.
   Loaded rounds("UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 2\n 0\n" + leaf + leaf + leaf);
   // The first round attaches two leaves, and the second attaches the third before the text ends.
   // The count follows the children found, not the 2 announced.
   EXPECT_EQ(rounds.Tree.Root->Children.size(), 3U);
   EXPECT_EQ(rounds.Tree.Root->Child_Count, 3);
   // A child announcing children the file does not hold keeps none.
   Loaded missing(
       "UNIVERSE\n 1\n2024-03-01 09:15:00\nHome\n 1\n 0\n"
       "UNIVERSE\n 1\n2024-03-01 09:15:00\nShelf\n 2\n 0\n");
   ASSERT_EQ(missing.Tree.Root->Children.size(), 1U);
   EXPECT_TRUE(missing.Tree.Root->Children[0]->Children.empty());
   // Shelf announced 2 and the text ended before either, so the count is set back to 0.
   EXPECT_EQ(missing.Tree.Root->Children[0]->Child_Count, 0);
}

TEST(Zem_Rovane_File, Items_Without_A_Block_Are_Left_Out_With_Their_Subtrees) {
   Item_Trees trees;
   auto* home = trees.Item(u"Home");
   auto* first = trees.Item(u"First", home);
   auto* book = trees.Item(u"Book", home, Class_Enum::BOOK);
   trees.Item(u"Under the book", book);
   auto* second = trees.Item(u"Second", home);
   trees.Item(u"Car", second, Class_Enum::CAR);
   // In memory Second is the third child, after First and Book. As Book is not written, Second
   // takes number 2 in the file.
   EXPECT_EQ(second->Header.Index, 3);

   std::string text = Zem::Rovane::Organizer_Text(home);
   Loaded back(text);
   const Abstract_Class* root = back.Tree.Root;
   ASSERT_EQ(root->Children.size(), 2U);
   EXPECT_EQ(root->Child_Count, 2);
   EXPECT_EQ(root->Children[0]->Header.Name, first->Header.Name);
   EXPECT_EQ(root->Children[0]->Header.Index, 1);
   EXPECT_EQ(root->Children[1]->Header.Name, second->Header.Name);
   EXPECT_EQ(root->Children[1]->Header.Index, 2);
   // The CAR below Second is left out as well, so Second is written as having no children.
   EXPECT_TRUE(root->Children[1]->Children.empty());
   EXPECT_EQ(text.find("Under the book"), std::string::npos);

   // A root that writes no block leaves an empty file.
   EXPECT_EQ(Zem::Rovane::Organizer_Text(book), "");
   // A null root is no error and gives an empty text too.
   EXPECT_EQ(Zem::Rovane::Organizer_Text(nullptr), "");
}

TEST(Zem_Rovane_File, A_Hand_Made_Numbering_Is_Rewritten_As_The_Positions) {
   Loaded back(
       "UNIVERSE\n 7\n2024-03-01 09:15:00\nHome\n 2\n 0\n"
       "UNIVERSE\n 5\n2024-03-01 09:15:00\nA\n 0\n 0\n"
       "UNIVERSE\n 9\n2024-03-01 09:15:00\nB\n 0\n 0\n");
   // Loading keeps the numbers as they stand in the file; they are replaced only when the tree is
   // written. The root has no position among siblings, so its 7 stays.
   EXPECT_EQ(back.Tree.Root->Children[1]->Header.Index, 9);
   EXPECT_EQ(back.Text(),
             "UNIVERSE\n 7\n2024-03-01 09:15:00\nHome\n 2\n 0\n"
             "UNIVERSE\n 1\n2024-03-01 09:15:00\nA\n 0\n 0\n"
             "UNIVERSE\n 2\n2024-03-01 09:15:00\nB\n 0\n 0\n");
}

TEST(Zem_Rovane_File, A_Rewrite_That_Fails_Leaves_The_Old_Bytes) {
   Test_Support::Temp_Dir dir(true);
   Test_Support::Write_File("zem-organizer.txt", Home_And_Ann);
   Item_Trees trees;
   auto* home = trees.Item(u"Home");
   auto* nameless = trees.Item(u"", home);
   // A text the block must write is absent: nothing is written at all.
   nameless->Header.Name.reset();
   // The item at fault is the second one written, so the root's block alone would already be valid
   // output. Even so, none of it may reach the file.
   EXPECT_THROW(Zem::Rovane::Save_Organizer(home, "zem-organizer.txt"), Runtime::Constraint_Error);
   EXPECT_EQ(Test_Support::Read_File("zem-organizer.txt"), Home_And_Ann);
   // So is an attribute counted in use whose slot was never filled.
   nameless->Header.Name = u"named";
   nameless->Attributes.Last = 1;
   // Last says that one slot is in use while none was filled, so there is no attribute to write.
   EXPECT_THROW(Zem::Rovane::Save_Organizer(home, "zem-organizer.txt"), Runtime::Constraint_Error);
   EXPECT_EQ(Test_Support::Read_File("zem-organizer.txt"), Home_And_Ann);
   // The item is made valid again, so that the next failure can come only from the file system.
   nameless->Attributes.Last = 0;

   // The file system refuses: a directory stands at the name.
   std::filesystem::create_directory("taken");
   Item_Trees::Append(home, trees.Item(u"more"));
   home->Children.erase(home->Children.begin());
   EXPECT_THROW(Zem::Rovane::Save_Organizer(home, "taken"), Runtime::Error);
   EXPECT_TRUE(std::filesystem::is_directory("taken"));
   EXPECT_TRUE(std::filesystem::is_empty("taken"));
   // A working file left beside the target by a failed save would show up here as a third entry.
   EXPECT_EQ(Test_Support::Entries("."), (std::vector<std::string>{"taken", "zem-organizer.txt"}));
}

// A tree large enough to be saved in several pieces: the pieces join in
// order, and the numbering runs on across them past the items that are left
// out. A text missing past the first piece fails the save whole.
TEST(Zem_Rovane_File, A_Large_Tree_Is_Written_In_Order_With_Its_Positions) {
   Item_Trees trees;
   auto* home = trees.Item(u"Home");
   // The names and numbers in the order of the blocks, each parent before its children. The root
   // comes first with its own index, 1.
   std::vector<std::pair<std::u16string, std::int32_t>> expected{{u"Home", 1}};
   std::int32_t written = 0;
   for (int c = 0; c < 200; ++c) {
      const auto name = u"C" + Runtime::Widen(std::to_string(c));
      // Six of the 200 children, C5, C42 and so on up to C190, become BOOK items. They and the
      // item under each are not written and get no entry in expected.
      if (c % 37 == 5) {
         trees.Item(u"under " + name, trees.Item(name, home, Class_Enum::BOOK));
         continue;
      }
      auto* child = trees.Item(name, home);
      // The number grows only for children that are written: C4 gets 5, C5 is left out and C6 gets
      // 6. The leaves start again from 1 under each parent.
      expected.emplace_back(name, ++written);
      for (int g = 0; g < 199; ++g) {
         const auto leaf = name + u"." + Runtime::Widen(std::to_string(g));
         trees.Item(leaf, child);
         expected.emplace_back(leaf, g + 1);
      }
   }
   std::string text = Zem::Rovane::Organizer_Text(home);

   Loaded back(text);
   std::vector<std::pair<std::u16string, std::int32_t>> found;
   std::vector<const Abstract_Class*> waiting{back.Tree.Root};
   while (!waiting.empty()) {
      const Abstract_Class* item = waiting.back();
      waiting.pop_back();
      found.emplace_back(*item->Header.Name, item->Header.Index);
      // The children are pushed last to first, so the first one is popped next and the walk meets
      // the items in file order.
      for (auto child = item->Children.rbegin(); child != item->Children.rend(); ++child)
         waiting.push_back(*child);
   }
   EXPECT_EQ(found, expected);
   // The loaded tree has no BOOK items and is already numbered by position, yet it must give the
   // same text as the tree it came from.
   EXPECT_EQ(back.Text(), text);
   Test_Support::Temp_Dir dir(true);
   // Guards the test itself: if the tree became smaller, the joins between pieces would no longer
   // be exercised.
   ASSERT_GT(text.size(), 1'500'000U);  // more than one piece
   Zem::Rovane::Save_Organizer(home, "zem-organizer.txt");
   EXPECT_EQ(Test_Support::Read_File("zem-organizer.txt"), text);

   // A text missing far into the tree fails the whole text.
   home->Children[150]->Children[7]->Header.Name.reset();
   // Position 150 holds C150. As 150 % 37 is 2 it is not a BOOK, so it has leaves, and losing one
   // leaf's name must fail the whole text.
   EXPECT_THROW(Zem::Rovane::Organizer_Text(home), Runtime::Constraint_Error);
   EXPECT_THROW(Zem::Rovane::Save_Organizer(home, "zem-organizer.txt"), Runtime::Constraint_Error);
   EXPECT_EQ(Test_Support::Read_File("zem-organizer.txt"), text);
   EXPECT_EQ(Test_Support::Entries("."), std::vector<std::string>{"zem-organizer.txt"});
}

TEST(Zem_Rovane_File, Every_Walk_Works_At_A_Thousand_Levels_And_A_Deeper_File_Is_Refused) {
   Item_Trees trees;
   // A single line of items from L1 down to L1000, each the only child of the one before, so the
   // depth is exactly the limit.
   auto chain = trees.Chain(Zem::Rovane::Max_Level);
   std::string text = Zem::Rovane::Organizer_Text(chain.front());

   Loaded back(text);
   EXPECT_EQ(back.Text(), text);
   Organizer_Tree& tree = back.Tree;
   // The search moves Current to the deepest item and fills Path with its 999 ancestors. The level
   // is the length of that path plus one.
   ASSERT_TRUE(Zem::Rovane::Search_Tree(tree, u"L1000"));
   EXPECT_EQ(Zem::Rovane::Current_Level(tree), Zem::Rovane::Max_Level);
   EXPECT_EQ(tree.Path.size(), 999U);
   Zem::Strings::Wide_String_Set lines(Zem::Rovane::Max_Level * 2);
   // The thousand items take 1999 lines: one for each item and 999 more. The set has room for
   // 2000.
   EXPECT_EQ(Zem::Rovane::Print_Tree(tree.Root, 0, lines, 0), 1999);
   // Each level indents by three columns, so the mark of L1000 stands at index 3 * 999 - 1, which
   // is 2996.
   EXPECT_EQ(lines.Item(1999)->find(u"+  1 UNIVERSE L1000"), std::size_t{3 * 999 - 1});
   Release_Subtree(tree.Root);
   // Current still points at L1000, so its missing name shows that the release went down to the
   // bottom.
   EXPECT_FALSE(tree.Current->Header.Name);

   // One level more: the file is malformed.
   trees.Item(u"L1001", chain.back());
   // Writing sets no limit on depth: the text of 1001 levels is produced without error, and only
   // the loader refuses it.
   auto deeper = Reader(Zem::Rovane::Organizer_Text(chain.front()));
   Heap_Area heap;
   Organizer_Tree refused;
   EXPECT_THROW(Zem::Rovane::Load_Organizer_Tree(refused, deeper, heap), Runtime::Constraint_Error);
   EXPECT_EQ(refused.Root, nullptr);
}

TEST(Zem_Rovane_File, Reads_An_Organizer_File_As_UTF8) {
   Test_Support::Temp_Dir dir(true);
   Test_Support::Write_File(
       "zem-organizer.txt",
       "UNIVERSE\n 1\n2024-03-01 09:15:00\nK\xc3\xb6ln \xe2\x82\xac\n 0\n 0\n");
   auto file = Runtime::Open_Wide_Lines("zem-organizer.txt");
   Heap_Area heap;
   Organizer_Tree tree;
   Zem::Rovane::Load_Organizer_Tree(tree, file, heap);
   // The two bytes of one letter and the three of the euro sign each become a single character of
   // the name.
   EXPECT_EQ(tree.Root->Header.Name, u"K\u00f6ln \u20ac");
}

// One empty line counts as the end, just like no line at all. Two empty lines do not: the loader
// refuses them as malformed.
TEST(Zem_Rovane_File, An_Empty_File_Or_One_Empty_Line_Is_At_Its_End) {
   for (const char* content : {"", "\n"}) {
      Test_Support::Temp_Dir dir(true);
      Test_Support::Write_File("zem-organizer.txt", content);
      EXPECT_TRUE(Runtime::Open_Wide_Lines("zem-organizer.txt").End_Of_File());
   }
}

TEST(Zem_Rovane_File, Finalize_Empties_The_Path_And_Leaves_The_Items_To_The_Heap) {
   Test_Support::Recording_Sink out;
   auto back = std::make_unique<Loaded>(Sample);
   EXPECT_EQ(out.Text(), "Name :Week\n");
   // The loader leaves the path empty, so it is filled by hand here to give the call something to
   // clear.
   back->Tree.Path = {back->Tree.Root, back->Tree.Root};
   Zem::Rovane::Finalize_Organizer_Tree(back->Tree);
   EXPECT_TRUE(back->Tree.Path.empty());
   // Emptying is not enough, as a cleared vector may keep its storage; the storage must be given
   // back too.
   EXPECT_EQ(back->Tree.Path.capacity(), 0U);
   // The six items of Sample: Home, Ann, Dentist, Week, the BOOK and Pen. The tree only points at
   // them, so finishing the tree removes none.
   EXPECT_EQ(back->Heap.Size(), 6U);
   EXPECT_EQ(back->Tree.Root->Header.Name, u"Home");
   // From here on the heap holds no items, so the pointers still in the tree must not be followed.
   back->Heap.Finalize();
   EXPECT_EQ(back->Heap.Size(), 0U);
}

}  // namespace
