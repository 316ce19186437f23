/*
 * Checks how one constant's value is replaced in a source file: the text goes to a ".tmp" copy
 * beside the file, which is then renamed over it. The first tests call Change_Value directly, with
 * a clock that records pauses, a sink that collects messages and a hook that can fail or log file
 * calls. The project tests go through the functions that build the file's path from a project's
 * base and name, inside a temporary tree. The hook and the terminal setting outlive a call, so the
 * tests that set them put them back.
 */
#include "kest/kest-versions-editting.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "kest/kest-versions.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "support/event-log.hpp"
#include "support/recording-sink.hpp"
#include "support/temp-dir.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace E = Kest::Versions::Editting;
using Test_Support::Read_File;
using Test_Support::Recording_Sink;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;

using Noting_Clock = Test_Support::Fake_Clock;

TEST(Kest_Versions_Editting, Only_The_First_Key_Line_Is_Cut_After_The_Character_Past_Its_Equal) {
   // In "   Current_Major : constant := 3;" the text up to the blank after "=" is kept, then come
   // "4" and " ; ", and the old rest is dropped, a trailing comment included. The key is found
   // anywhere in a line, even inside a longer word. The first line holding it uses up the edit,
   // also when that line has no equal or nothing behind it and is copied as it stands.
   struct Case {
      const char* Name;
      const char* Key;
      const char* Value;
      std::string Before;
      std::string After;
   } cases[] = {
       {"the example", "Current_Major", "4", "   Current_Major : constant := 3;\n",
        "   Current_Major : constant := 4 ; \n"},
       {"key on lines 3 and 7", "Current_Minor", "12",
        "package V is\n"
        "   --  numbers\n"
        "   Current_Minor : constant := 11;\n"
        "   X : constant := 1;\n"
        "   Y : constant := 2;\n"
        "   Z : constant := 3;\n"
        "   Current_Minor : constant := 11;\n"
        "end V;\n",
        "package V is\n"
        "   --  numbers\n"
        "   Current_Minor : constant := 12 ; \n"
        "   X : constant := 1;\n"
        "   Y : constant := 2;\n"
        "   Z : constant := 3;\n"
        "   Current_Minor : constant := 11;\n"
        "end V;\n"},
       {"a longer word holding the key", "Date", "\"2026-12-15\"",
        "   Update_Date_Format : constant String := \"iso\";\n   Date : constant String := "
        "\"x\";\n",
        "   Update_Date_Format : constant String := \"2026-12-15\" ; \n"
        "   Date : constant String := \"x\";\n"},
       {"the key after the equal", "Current_Revision", "9",
        "   Count : Natural := 7; -- follows Current_Revision\n", "   Count : Natural := 9 ; \n"},
       {"release letter", "Current_Release", "'b'",
        "   Current_Release : constant Character := 'a';\n",
        "   Current_Release : constant Character := 'b' ; \n"},
       {"empty file", "Current_Major", "4", "", ""},
       {"no key: only the last line end is gained", "Current_Major", "4", "a\n\nb = 1;",
        "a\n\nb = 1;\n"},
       {"empty lines at the end are kept", "K", "1", "x\n\n\n", "x\n\n\n"},
       {"8-bit text kept byte for byte", "Caf\xe9", "2", "-- \xe9t\xe9\nCaf\xe9 := 1;\n",
        "-- \xe9t\xe9\nCaf\xe9 := 2 ; \n"},
       {"key line without equal copied", "Key", "1", "Key here\nKey := 5;\n",
        "Key here\nKey := 5;\n"},
       {"key line with equal last copied", "Key", "1", "Key =\nKey := 5;\n", "Key =\nKey := 5;\n"},
   };
   Temp_Dir dir;
   const std::string file = (dir / "v.ads").string();
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      // The cases share one path, so each starts by putting its own text over the result of the
      // case before.
      Write_File(file, c.Before);
      Noting_Clock clock;
      Recording_Sink sink;
      E::Change_Value(file, c.Key, c.Value, clock);
      EXPECT_EQ(Read_File(file), c.After);
      // This message ends in " ; " without a line end, and it names the file itself.
      EXPECT_EQ(sink.Text(),
                std::string("Change value of ") + c.Key + " to " + c.Value + " in " + file + " ; ");
      // The count is the same for an empty file and for one without the key, so the pauses belong
      // to the copying and not to the edit.
      EXPECT_EQ(clock.Pauses(), (std::vector<Runtime::Clock::Duration>(3, 200ms)));
      EXPECT_FALSE(fs::exists(file + ".tmp"));
   }
}

TEST(Kest_Versions_Editting, The_Copy_Keeps_The_Permission_Bits_And_Replaces_A_Stale_Copy) {
   Temp_Dir dir;
   const std::string file = (dir / "v.ads").string();
   Write_File(file, "A := 1;\n");
   // The leftover has 48 bytes and the new text 10: a copy opened without being emptied or
   // replaced would carry the old tail into the file.
   Write_File(file + ".tmp", "a much longer stale copy left by an earlier run\n");
   // Set after the file is written and different from the common default of 0644, so that bits
   // left to the creation default would normally show up in the comparison below.
   fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
   Noting_Clock clock;
   Recording_Sink sink;
   E::Change_Value(file, "A", "2", clock);
   EXPECT_EQ(Read_File(file), "A := 2 ; \n");
   EXPECT_EQ(fs::status(file).permissions(),
             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
   EXPECT_FALSE(fs::exists(file + ".tmp"));
}

TEST(Kest_Versions_Editting, No_Regular_File_Means_Messages_Only) {
   Temp_Dir dir;
   fs::create_directory(dir / "directory");
   for (const std::string& file : {(dir / "missing").string(), (dir / "directory").string()}) {
      SCOPED_TRACE(file);
      Noting_Clock clock;
      Recording_Sink sink;
      E::Change_Value(file, "K", "1", clock);
      EXPECT_EQ(sink.Text(), "Change value of K to 1 in " + file + " ; ");
      // No pause means that the call ended before any copying began, although its message was
      // already out.
      EXPECT_TRUE(clock.Pauses().empty());
      EXPECT_FALSE(fs::exists(file + ".tmp"));
   }
   EXPECT_TRUE(fs::is_directory(dir / "directory"));
}

TEST(Kest_Versions_Editting, A_Link_At_The_Copy_Name_Is_Refused_And_Nothing_Changes) {
   Temp_Dir dir;
   const std::string file = (dir / "v.ads").string();
   Write_File(file, "K := 1;\n");
   Write_File(dir / "elsewhere", "not to be written\n");
   // Opening the copy's name for writing in the plain way would follow this link and overwrite the
   // file it leads to. A regular leftover is replaced, but a link has to stop the rewrite.
   fs::create_symlink(dir / "elsewhere", file + ".tmp");
   Noting_Clock clock;
   Recording_Sink sink;
   EXPECT_THROW(E::Change_Value(file, "K", "2", clock), Runtime::Use_Error);
   EXPECT_EQ(Read_File(dir / "elsewhere"), "not to be written\n");
   EXPECT_EQ(Read_File(file), "K := 1;\n");
   EXPECT_TRUE(fs::is_symlink(file + ".tmp"));
}

// Takes the test seam back whatever the test's end.
struct Call_Hook_Reset {
   // The hooks set in these tests capture local variables by reference, so one left in place after
   // its test would reach into variables that are gone.
   ~Call_Hook_Reset() { Runtime::Files::Testing::Call_Hook = nullptr; }
};

TEST(Kest_Versions_Editting, Whatever_Else_Is_At_The_Copy_Name_Fails_The_Rewrite_Named) {
   struct Case {
      const char* Name;
      bool Directory;     // a directory at the copy's name, else a link
      bool Target_There;  // the link leads to a file that is there
   } cases[] = {
       {"a link to a file", false, true},
       {"a link to nothing", false, false},
       {"a directory", true, false},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      Temp_Dir dir;
      const std::string file = (dir / "p.adb").string();
      const std::string copy = file + ".tmp";
      Write_File(file, "Date := 1;\n");
      if (c.Directory) {
         fs::create_directory(copy);
      } else {
         if (c.Target_There) Write_File(dir / "elsewhere", "not to be written\n");
         fs::create_symlink(dir / "elsewhere", copy);
      }
      Noting_Clock clock;
      Recording_Sink sink;
      // The exception is caught by hand because its message is compared too; one of another type
      // leaves the test and fails it.
      try {
         E::Change_Value(file, "Date", "2", clock);
         ADD_FAILURE() << "the rewrite did not fail";
      } catch (const Runtime::Use_Error& error) {
         // The error names the copy, not the file being edited, so the user learns which entry is
         // in the way.
         EXPECT_EQ(error.Message(), copy + ": File exists");
      }
      EXPECT_EQ(Read_File(file), "Date := 1;\n");
      if (c.Directory) {
         // symlink_status looks at the entry itself, where status would follow a link and accept
         // one that leads to a directory.
         EXPECT_TRUE(fs::is_directory(fs::symlink_status(copy)));
         EXPECT_TRUE(fs::is_empty(copy));
      } else {
         EXPECT_TRUE(fs::is_symlink(copy));
         if (c.Target_There) {
            EXPECT_EQ(Read_File(dir / "elsewhere"), "not to be written\n");
         } else {
            // Creating a file through a dangling link would make its target appear, so the target
            // must still be absent.
            EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "elsewhere")));
         }
      }
   }
}

TEST(Kest_Versions_Editting, A_File_The_System_Cannot_Tell_About_Is_A_Failure_Never_Missing) {
   using Runtime::Files::Testing::File_Call;
   Temp_Dir dir;
   const std::string file = (dir / "p.adb").string();
   Write_File(file, "Version := 1;\n");
   // These errors leave open whether the file is there. A missing file ends in messages only, but
   // treating these the same way would drop the edit without a word.
   for (const int error : {EIO, EACCES, ELOOP}) {
      SCOPED_TRACE(error);
      Call_Hook_Reset reset;
      Runtime::Files::Testing::Call_Hook = [&](File_Call call, const std::string& name) {
         // A value other than 0 makes the call fail with that error, and 0 lets it go ahead. Only
         // the status query on the edited file is hit.
         return call == File_Call::Stat && name == file ? error : 0;
      };
      Noting_Clock clock;
      Recording_Sink sink;
      try {
         E::Change_Value(file, "Version", "2", clock);
         ADD_FAILURE() << "the rewrite passed over a file it could not tell about";
      } catch (const Runtime::Use_Error& failure) {
         EXPECT_EQ(failure.Message(), file + ": " + std::strerror(error));
      }
      // Taken off before the checks below, so that they see the file without the injected error.
      Runtime::Files::Testing::Call_Hook = nullptr;
      EXPECT_EQ(Read_File(file), "Version := 1;\n");
      EXPECT_FALSE(fs::exists(file + ".tmp"));
   }
}

TEST(Kest_Versions_Editting, The_Rewrite_Syncs_The_Directory_After_Its_Rename) {
   using Runtime::Files::Testing::File_Call;
   Temp_Dir dir;
   const std::string file = (dir / "p.adb").string();
   Write_File(file, "Version := 1;\n");
   Call_Hook_Reset reset;
   std::vector<std::string> calls;
   Runtime::Files::Testing::Call_Hook = [&](File_Call call, const std::string& name) {
      // The name logged for a rename is the file replaced, not the copy that is moved.
      if (call == File_Call::Rename) calls.push_back("rename " + name);
      if (call == File_Call::Sync) calls.push_back("sync " + name);
      return 0;
   };
   Noting_Clock clock;
   Recording_Sink sink;
   E::Change_Value(file, "Version", "2", clock);
   Runtime::Files::Testing::Call_Hook = nullptr;
   // The order is what matters. The copy's content must reach the disk before the rename, or a
   // crash could leave the file's name on incomplete data; the directory is synced last, because
   // the rename is itself a change to the directory.
   EXPECT_EQ(calls, (std::vector<std::string>{"sync " + file + ".tmp", "rename " + file,
                                              "sync " + Runtime::Files::Directory_Part(file)}));
   EXPECT_EQ(Read_File(file), "Version := 2 ; \n");
}

// Two rewrites of one file at once, as two workbenches updating one
// project make them: the first holds its copy while it pauses, the second
// starts then. Both complete, each editing what the other wrote.
TEST(Kest_Versions_Editting, Two_Rewrites_Of_One_File_At_Once_Both_Complete_And_Keep_Both_Edits) {
   Temp_Dir dir;
   const std::string file = (dir / "p.adb").string();
   Write_File(file, "Date := 0;\nVersion := 0;\n");
   Recording_Sink sink;
   std::promise<void> first_in_copy;
   // A promise can be fulfilled only once and a second set_value throws, while the clock pauses
   // several times in one rewrite. Only the first thread uses this clock, so the flag needs no
   // lock.
   bool told = false;
   Noting_Clock slow_clock([&](std::chrono::milliseconds) {
      if (!told) {
         told = true;
         first_in_copy.set_value();
      }
      // Really sleeping here, in place of a noted pause, keeps the first copy in existence long
      // enough for the second rewrite to run into it.
      std::this_thread::sleep_for(50ms);
   });
   Noting_Clock clock;
   // An exception that leaves a thread's function ends the whole program, so each thread stores
   // its own for the checks after the joins.
   std::exception_ptr first_failure;
   std::exception_ptr second_failure;
   std::thread first([&] {
      try {
         E::Change_Value(file, "Date", "1", slow_clock);
      } catch (...) {
         first_failure = std::current_exception();
      }
   });
   // The second rewrite starts only once the first has reached a pause; without this wait the two
   // might simply run one after the other.
   first_in_copy.get_future().wait();
   std::thread second([&] {
      try {
         E::Change_Value(file, "Version", "2", clock);
      } catch (...) {
         second_failure = std::current_exception();
      }
   });
   first.join();
   second.join();
   EXPECT_FALSE(first_failure);
   EXPECT_FALSE(second_failure);
   // Had the second rewrite read the file before the first one's rename, its own rename would have
   // brought "Date := 0;" back.
   EXPECT_EQ(Read_File(file), "Date := 1 ; \nVersion := 2 ; \n");
   EXPECT_FALSE(fs::exists(fs::symlink_status(file + ".tmp")));
}

// The project files live below a directory of the test's own.
class Kest_Versions_Editting_Project : public ::testing::Test {
 protected:
   // The member dir_ is built before this body runs, so the relative directories made here and the
   // paths used by the tests lie inside it.
   Kest_Versions_Editting_Project() {
      Kest::Versions::Version().Assign({2026, 3, 17, 'b'});
      fs::create_directories("foo/Bar-versions/src/lib");
      fs::create_directories("foo/Bar-tools/src");
   }
   // The four values all differ from the version set in the constructor, so a component that was
   // not written shows. It is not part of the constructor because one test needs the spec to be
   // missing.
   void Write_Spec() {
      Write_File(spec_,
                 "package Bar.Versions is\n"
                 "   Current_Major : constant := 1;\n"
                 "   Current_Minor : constant := 2;\n"
                 "   Current_Revision : constant := 3;\n"
                 "   Current_Release : constant Character := 'a';\n"
                 "end Bar.Versions;\n");
   }

   Temp_Dir dir_{true};
   const std::string spec_ = "foo/Bar-versions/src/lib/bar-versions.ads";
};

TEST_F(Kest_Versions_Editting_Project, The_Version_Components_Go_Into_The_Versions_Spec) {
   Write_Spec();
   Recording_Sink sink;
   // The four calls rewrite the same file in turn, each starting from the text the one before has
   // left.
   E::Change_Current_Major("foo", "Bar");
   E::Change_Current_Minor("foo", "Bar");
   E::Change_Current_Revision("foo", "Bar");
   E::Change_Current_Release("foo", "Bar");
   EXPECT_EQ(Read_File(spec_),
             "package Bar.Versions is\n"
             "   Current_Major : constant := 2026 ; \n"
             "   Current_Minor : constant := 3 ; \n"
             "   Current_Revision : constant := 17 ; \n"
             "   Current_Release : constant Character := 'b' ; \n"
             "end Bar.Versions;\n");
   // These functions print the unit in place of the path and add a second line with the file name,
   // closed by a line end. The release letter appears with its single quotes, as it goes into the
   // source.
   EXPECT_EQ(sink.Text(),
             "Change value of Current_Major to 2026 in versions ; \n"
             "with filename : foo/Bar-versions/src/lib/bar-versions.ads\n"
             "Change value of Current_Minor to 3 in versions ; \n"
             "with filename : foo/Bar-versions/src/lib/bar-versions.ads\n"
             "Change value of Current_Revision to 17 in versions ; \n"
             "with filename : foo/Bar-versions/src/lib/bar-versions.ads\n"
             "Change value of Current_Release to 'b' in versions ; \n"
             "with filename : foo/Bar-versions/src/lib/bar-versions.ads\n");
}

TEST_F(Kest_Versions_Editting_Project, The_Body_File_Is_Named_After_Base_And_Suffix) {
   Write_File("foo/Bar-tools/src/foo.adb", "   Date : constant String := \"old\";\n");
   Recording_Sink sink;
   // The suffix brings its own hyphen: "Bar" and "-tools" give the directory Bar-tools, and the
   // file takes the base's name. For a spec the hyphen is added, so the unit is passed as plain
   // "versions".
   E::Change_Body_Value("foo", "Bar", "Date", "\"new\"", "-tools");
   EXPECT_EQ(Read_File("foo/Bar-tools/src/foo.adb"), "   Date : constant String := \"new\" ; \n");
   EXPECT_EQ(sink.Text(),
             "Change value of Date to \"new\" in -tools ; \n"
             "with filename : foo/Bar-tools/src/foo.adb\n");
   // Only the file name is put in small letters, while the directory keeps the project's spelling.
   // The byte C9, a capital E with acute in Latin-1, becomes E9, so the conversion goes beyond
   // ASCII.
   EXPECT_EQ(E::Spec_File_Name("Base", "MiXed\xc9", "Unit"),
             "Base/MiXed\xc9-Unit/src/lib/mixed\xe9-unit.ads");
}

// On a terminal the file names, which come from the project's directory
// and files, are shown as outside texts on standard output are, each part
// from outside on its own, so that a colour one switches on ends with it;
// the file itself is the one named. A path found by the walk (the last
// line) is cut at its "/" only.
TEST_F(Kest_Versions_Editting_Project, Each_Outside_Part_Of_A_File_Name_Is_Shown_On_Its_Own) {
   const std::string base = "f\x1b[7mo";  // a reversing colour
   const std::string name = "B\x1b[4mr";  // an underline
   const std::string file = base + "/" + name + "-t\x0e/src/" + base + ".adb";
   fs::create_directories(base + "/" + name + "-t\x0e/src");
   Write_File(file, "   Date : constant String := \"old\";\n");
   Recording_Sink sink;
   // Control characters are shown in their terminal form only while this is set. It is switched
   // back before the checks, so that later tests get the plain form again.
   Runtime::Set_Terminal(Runtime::Shown_On_Enum::OUTPUT, true);
   E::Change_Body_Value(base, name, "Date", "\"new\"", "-t\x0e");
   // A library's name holds the project's: that is a part of its own.
   E::Change_Spec_Value(base, base + "-l\x1b[1mib", "Current_Major", "4", "versions");
   Noting_Clock clock;  // no pauses
   E::Change_Value(file, "Date", "\"newer\"", clock);
   Runtime::Set_Terminal(Runtime::Shown_On_Enum::OUTPUT, false);
   // The place of the reset tells the two kinds of path apart. In a built path it follows the
   // project's name at once and stands before "-t^N"; in a path handed over whole it comes after
   // "-t^N", at the end of the component. A part that switches no colour on, such as the suffix,
   // gets no reset.
   EXPECT_EQ(sink.Text(),
             "Change value of Date to \"new\" in -t^N ; \n"
             "with filename : f\x1b[7mo\x1b[0m/B\x1b[4mr\x1b[0m-t^N/src/f\x1b[7mo\x1b[0m.adb\n"
             "Change value of Current_Major to 4 in versions ; \n"
             "with filename : f\x1b[7mo\x1b[0m/f\x1b[7mo\x1b[0m-l\x1b[1mib\x1b[0m-versions/src/lib/"
             "f\x1b[7mo\x1b[0m-l\x1b[1mib\x1b[0m-versions.ads\n"
             "Change value of Date to \"newer\" in "
             "f\x1b[7mo\x1b[0m/B\x1b[4mr-t^N\x1b[0m/src/f\x1b[7mo.adb\x1b[0m ; ");
   // Both edits reached the file whose name holds the raw control bytes, so only the display was
   // altered and not the path that is opened.
   EXPECT_EQ(Read_File(file), "   Date : constant String := \"newer\" ; \n");
}

// A project's name is 8-bit text: the body's line, built from the name, and
// the line of a path the walk found in the project show it alike.
TEST_F(Kest_Versions_Editting_Project, A_Name_Above_127_Shows_Alike_In_Built_And_Found_Paths) {
   // These two bytes are one accented letter in UTF-8. Read as 8-bit text they are two characters,
   // U+00C3 and U+00A9, and that is what both lines must show.
   const std::string base = "caf\xc3\xa9";
   const std::string file = base + "/" + base + "-t/src/" + base + ".adb";
   fs::create_directories(base + "/" + base + "-t/src");
   Write_File(file, "   Date : constant String := \"old\";\n");
   Recording_Sink sink;
   Runtime::Set_Terminal(Runtime::Shown_On_Enum::OUTPUT, true);
   E::Change_Body_Value(base, base, "Date", "\"new\"", "-t");
   Noting_Clock clock;
   E::Change_Value(file, "Date", "\"newer\"", clock);
   Runtime::Set_Terminal(Runtime::Shown_On_Enum::OUTPUT, false);
   EXPECT_EQ(sink.Text(),
             "Change value of Date to \"new\" in -t ; \n"
             "with filename : caf\u00c3\u00a9/caf\u00c3\u00a9-t/src/caf\u00c3\u00a9.adb\n"
             "Change value of Date to \"newer\" in "
             "caf\u00c3\u00a9/caf\u00c3\u00a9-t/src/caf\u00c3\u00a9.adb ; ");
}

TEST_F(Kest_Versions_Editting_Project, A_Missing_Spec_Prints_Its_Lines_And_Leaves_No_Copy) {
   Recording_Sink sink;
   // The constructor has made the directories, so the spec itself is the only thing missing from
   // the path.
   E::Change_Spec_Value("foo", "Bar", "Current_Major", "4", "versions");
   EXPECT_EQ(sink.Text(),
             "Change value of Current_Major to 4 in versions ; \n"
             "with filename : foo/Bar-versions/src/lib/bar-versions.ads\n");
   EXPECT_FALSE(fs::exists(spec_ + ".tmp"));
   EXPECT_FALSE(fs::exists(spec_));
}

TEST_F(Kest_Versions_Editting_Project, Names_That_Leave_The_Project_Touch_No_File) {
   // Each pair names a file that is there, yet only through "." or a "/".
   fs::create_directories("Bar-versions/src/lib");
   fs::create_directories("foo/x/Bar-versions/src/lib");
   fs::create_directories("foo/Bar");
   // The third name passes through "bar/..", and the system resolves ".." only behind a directory
   // that exists. Without this one the path would lead to no file.
   fs::create_directories("foo/Bar-versions/src/lib/bar");
   const std::string content = "   Current_Major : constant := 1;\n";
   struct Case {
      const char* Base;
      const char* Name;
      std::string File;
   } cases[] = {
       {".", "Bar", "./Bar-versions/src/lib/bar-versions.ads"},
       {"foo/x", "Bar", "foo/x/Bar-versions/src/lib/bar-versions.ads"},
       {"foo", "Bar/../Bar", "foo/Bar/../Bar-versions/src/lib/bar/../bar-versions.ads"},
   };
   Write_File("Bar-versions/src/lib/bar-versions.ads", content);
   Write_File("foo/x/Bar-versions/src/lib/bar-versions.ads", content);
   Write_File(spec_, content);
   for (const auto& c : cases) {
      SCOPED_TRACE(c.File);
      // Both conditions have to hold before the call: for a path that leads to no file the rewrite
      // would do nothing anyway, and the unchanged content would prove nothing about the names.
      ASSERT_EQ(E::Spec_File_Name(c.Base, c.Name, "versions"), c.File);
      ASSERT_TRUE(fs::is_regular_file(c.File));
      Recording_Sink sink;
      E::Change_Spec_Value(c.Base, c.Name, "Current_Major", "4", "versions");
      EXPECT_EQ(Read_File(c.File), content);
      EXPECT_FALSE(fs::exists(c.File + ".tmp"));
      // The messages are the same as for a rewrite that goes through, so a refusal shows only in
      // the untouched file.
      EXPECT_EQ(sink.Text(), "Change value of Current_Major to 4 in versions ; \nwith filename : " +
                                 c.File + "\n");
   }
   // An empty Base names a path from the root: only the messages appear.
   Recording_Sink sink;
   // The body is named after the base, so an empty base leaves ".adb" alone as the file name,
   // below a path that starts at the root.
   E::Change_Body_Value("", "Bar", "Date", "1", "-tools");
   EXPECT_EQ(sink.Text(),
             "Change value of Date to 1 in -tools ; \nwith filename : /Bar-tools/src/.adb\n");
}

}  // namespace
