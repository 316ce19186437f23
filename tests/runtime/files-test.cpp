#include "runtime/files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "runtime/errors.hpp"
#include "runtime/output.hpp"
#include "runtime/whole-append.hpp"
#include "support/run-program.hpp"
#include "support/temp-dir.hpp"

namespace {

namespace fs = std::filesystem;
using Runtime::Files::Write_Whole;
using Runtime::Files::Testing::Rewrite_Hook;
using Runtime::Files::Testing::Rewrite_Step;
using Test_Support::Entries;
using Test_Support::Read_File;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;

struct stat Stat_Of(const fs::path& path) {
   struct stat info {};
   EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
   return info;
}

unsigned Mode_Of(const fs::path& path) {
   return Stat_Of(path).st_mode & 07777;
}

// Clears the test seam whatever the test did with it.
struct Hook_Guard {
   ~Hook_Guard() { Rewrite_Hook = nullptr; }
};

// The message an error carries.
template <typename Error, typename Action>
std::string Message_Of(Action&& action) {
   try {
      action();
   } catch (const Error& error) {
      return error.Message();
   }
   ADD_FAILURE() << "no error raised";
   return "";
}

TEST(Files_Write_Whole, Keeps_The_Permission_Bits_Of_The_Old_File) {
   for (unsigned mode : {0600U, 0444U, 0640U, 0755U, 02755U}) {
      SCOPED_TRACE(mode);
      Temp_Dir dir;
      Write_File(dir / "data", "old content");
      ASSERT_EQ(::chmod((dir / "data").c_str(), mode), 0);
      Write_Whole((dir / "data").string(), "new");
      EXPECT_EQ(Read_File(dir / "data"), "new");
      EXPECT_EQ(Mode_Of(dir / "data"), mode);
      EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"data"});
   }
}

TEST(Files_Write_Whole, A_New_File_Gets_The_Mode_Of_A_Plain_Create) {
   Temp_Dir dir;
   mode_t old_mask = ::umask(027);
   Write_Whole((dir / "fresh").string(), "x");
   ::umask(old_mask);
   EXPECT_EQ(Mode_Of(dir / "fresh"), 0640U);
   EXPECT_EQ(Read_File(dir / "fresh"), "x");
}

TEST(Files_Write_Whole, Keeps_Owner_And_Group_Where_The_Process_May) {
   if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process may give a file away";
   Temp_Dir dir;
   Write_File(dir / "data", "old");
   ASSERT_EQ(::chown((dir / "data").c_str(), 1234, 5678), 0);
   ASSERT_EQ(::chmod((dir / "data").c_str(), 0600), 0);
   Write_Whole((dir / "data").string(), "new");
   auto info = Stat_Of(dir / "data");
   EXPECT_EQ(info.st_uid, 1234U);
   EXPECT_EQ(info.st_gid, 5678U);
   EXPECT_EQ(info.st_mode & 07777, 0600U);
}

TEST(Files_Write_Whole, Rewrites_The_Target_Of_A_Symbolic_Link_And_Keeps_The_Link) {
   struct Case {
      const char* What;
      std::vector<std::pair<std::string, std::string>> Links;  // link name, what it holds
      std::string Target;                                      // relative to the directory
   } cases[] = {
       {"a relative link into a subdirectory", {{"data", "real/target"}}, "real/target"},
       {"a chain of two links", {{"data", "middle"}, {"middle", "real/target"}}, "real/target"},
       {"an absolute link", {{"data", ""}}, "real/target"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Temp_Dir dir;
      fs::create_directory(dir / "real");
      Write_File(dir / c.Target, "old content");
      ASSERT_EQ(::chmod((dir / c.Target).c_str(), 0600), 0);
      for (const auto& [link, holds] : c.Links)
         fs::create_symlink(holds.empty() ? dir / c.Target : fs::path(holds), dir / link);

      Write_Whole((dir / "data").string(), "new");
      EXPECT_TRUE(fs::is_symlink(dir / "data"));
      EXPECT_EQ(Read_File(dir / "data"), "new");
      EXPECT_EQ(Read_File(dir / c.Target), "new");
      EXPECT_EQ(Mode_Of(dir / c.Target), 0600U);
      // The temporary file was made beside the target and is gone.
      EXPECT_EQ(Entries(dir / "real"), std::vector<std::string>{"target"});
   }
}

TEST(Files_Write_Whole, A_Dangling_Link_Has_Its_Target_Made) {
   Temp_Dir dir;
   fs::create_directory(dir / "real");
   fs::create_symlink("real/target", dir / "data");
   Write_Whole((dir / "data").string(), "new");
   EXPECT_TRUE(fs::is_symlink(dir / "data"));
   EXPECT_EQ(Read_File(dir / "real" / "target"), "new");
}

// An attacker who has guessed the temporary name plants a link there that
// leads out of the directory: the rewrite must neither write through it nor
// rename it over the data file.
TEST(Files_Write_Whole, Never_Writes_Through_A_Link_Planted_At_A_Temporary_Name) {
   struct Case {
      const char* What;
      int Planted;  // how many names in a row are taken
      bool Fails;
   } cases[] = {
       {"the first name", 1, false},
       {"several names in a row", 5, false},
       {"every name", 1'000, true},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.What);
      Temp_Dir dir;
      Temp_Dir outside;
      Write_File(dir / "data", "old content");
      Write_File(outside / "victim", "the victim's own");
      Hook_Guard guard;
      int planted = 0;
      std::vector<std::string> names;
      Rewrite_Hook = [&](Rewrite_Step step, const std::string& temporary) {
         if (step == Rewrite_Step::Create) {
            names.push_back(temporary);
            if (planted < c.Planted) {
               ++planted;
               // Half lead to an existing file, half to one not yet made.
               fs::create_symlink(planted % 2 ? outside / "victim" : outside / "new", temporary);
            }
         }
         return 0;
      };
      if (c.Fails) {
         EXPECT_THROW(Write_Whole((dir / "data").string(), "new"), Runtime::Use_Error);
         EXPECT_EQ(Read_File(dir / "data"), "old content");
      } else {
         Write_Whole((dir / "data").string(), "new");
         EXPECT_EQ(Read_File(dir / "data"), "new");
         EXPECT_EQ(planted, c.Planted);
      }
      EXPECT_FALSE(fs::is_symlink(dir / "data"));
      EXPECT_EQ(Read_File(outside / "victim"), "the victim's own");
      EXPECT_EQ(Entries(outside.Path()), std::vector<std::string>{"victim"});
      // Every name tried was a fresh one in the data file's directory.
      std::set<std::string> distinct(names.begin(), names.end());
      EXPECT_EQ(distinct.size(), names.size());
      for (const auto& name : names) EXPECT_EQ(fs::path(name).parent_path(), dir.Path()) << name;
   }
}

TEST(Files_Write_Whole, A_Failed_Step_Leaves_The_Old_File_And_No_Temporary_File) {
   struct Case {
      Rewrite_Step Step;
      int Error;
      const char* Reason;
   } cases[] = {
       {Rewrite_Step::Create, EACCES, "Permission denied"},
       {Rewrite_Step::Write, ENOSPC, "No space left on device"},
       {Rewrite_Step::Sync, EIO, "Input/output error"},
       {Rewrite_Step::Rename, EXDEV, "Invalid cross-device link"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Reason);
      Temp_Dir dir;
      Write_File(dir / "data", "old content");
      ASSERT_EQ(::chmod((dir / "data").c_str(), 0600), 0);
      Hook_Guard guard;
      Rewrite_Hook = [&](Rewrite_Step step, const std::string&) {
         return step == c.Step ? c.Error : 0;
      };
      std::string name = (dir / "data").string();
      EXPECT_EQ(Message_Of<Runtime::Use_Error>([&] { Write_Whole(name, "new content"); }),
                name + ": " + c.Reason);
      EXPECT_EQ(Read_File(dir / "data"), "old content");
      EXPECT_EQ(Mode_Of(dir / "data"), 0600U);
      EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"data"});
   }
}

TEST(Files_Write_Whole, Pieces_Are_Written_In_Order_And_A_Failing_Maker_Leaves_The_Old_File) {
   Temp_Dir dir;
   const std::string name = (dir / "data").string();
   Write_File(name, "old content");
   Runtime::Files::Write_Whole_In_Pieces(name, [](const Runtime::Files::Piece_Writer& write) {
      write("new ");
      write("");
      write("content");
   });
   EXPECT_EQ(Read_File(name), "new content");

   // The maker's own error comes back as it was raised, after a piece was
   // written; nothing of the new content is left.
   EXPECT_THROW(
       Runtime::Files::Write_Whole_In_Pieces(name,
                                             [](const Runtime::Files::Piece_Writer& write) {
                                                write("half");
                                                throw Runtime::Constraint_Error("maker");
                                             }),
       Runtime::Constraint_Error);
   EXPECT_EQ(Read_File(name), "new content");
   EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"data"});
}

TEST(Files_Write_Whole, A_Target_That_Is_No_Regular_File_Is_Refused_By_Name) {
   Temp_Dir dir(true);
   fs::create_directory("Projects.lst");
   ASSERT_EQ(::mkfifo("fifo", 0600), 0);
   EXPECT_EQ(Message_Of<Runtime::Use_Error>([] { Write_Whole("Projects.lst", "x"); }),
             "Projects.lst: Is a directory");
   EXPECT_EQ(Message_Of<Runtime::Use_Error>([] { Write_Whole("fifo", "x"); }),
             "fifo: Not a regular file");
   EXPECT_EQ(Message_Of<Runtime::Use_Error>([] { Write_Whole("no-such-dir/x", "x"); }),
             "no-such-dir/x: No such file or directory");
   EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"Projects.lst", "fifo"}));
   EXPECT_TRUE(fs::is_empty("Projects.lst"));
}

// A FIFO or a directory where a data file is expected is an error at once:
// opening a FIFO for reading would wait for a writer for ever.
TEST(Files_Read, A_Data_File_That_Is_No_Regular_File_Is_An_Error_Not_A_Wait) {
   Temp_Dir dir(true);
   ASSERT_EQ(::mkfifo("fifo", 0600), 0);
   fs::create_directory("directory");
   fs::create_symlink("fifo", "link-to-fifo");
   struct Case {
      const char* Name;
      const char* Message;
   } cases[] = {
       {"fifo", "fifo: Not a regular file"},
       {"link-to-fifo", "link-to-fifo: Not a regular file"},
       {"directory", "directory: Is a directory"},
       {"missing", "missing: No such file or directory"},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      EXPECT_EQ(Message_Of<Runtime::Name_Error>([&] { Runtime::Files::Read_All(c.Name); }),
                c.Message);
   }
}

TEST(Files_Read, A_Stream_The_User_Names_Is_Read_To_Its_End) {
   Temp_Dir dir(true);
   ASSERT_EQ(::mkfifo("fifo", 0600), 0);
   std::thread writer([] {
      int fd = ::open("fifo", O_WRONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, "g 20x80\n", 8), 8);
      ::close(fd);
   });
   EXPECT_EQ(Runtime::Files::Read_Stream("fifo"), "g 20x80\n");
   writer.join();
}

TEST(Files_Read, A_Stream_Or_A_File_Longer_Than_Its_First_Buffer_Is_Read_Whole) {
   Temp_Dir dir(true);
   std::string content;
   for (int i = 0; content.size() < 300'000; ++i) content += std::to_string(i) + ' ';
   ASSERT_EQ(::mkfifo("fifo", 0600), 0);
   std::thread writer([&content] {
      int fd = ::open("fifo", O_WRONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      for (std::string_view rest = content; !rest.empty();) {
         ssize_t n = ::write(fd, rest.data(), std::min<std::size_t>(rest.size(), 10'000));
         ASSERT_GT(n, 0);
         rest.remove_prefix(static_cast<std::size_t>(n));
      }
      ::close(fd);
   });
   EXPECT_EQ(Runtime::Files::Read_Stream("fifo"), content);
   writer.join();
   Write_File("file", content);
   EXPECT_EQ(Runtime::Files::Read_All("file"), content);
   Write_File("empty", "");
   EXPECT_EQ(Runtime::Files::Read_All("empty"), "");
}

}  // namespace

namespace {

using Runtime::Files::Answer_Enum;

// Every question has three answers, and an error of the system other than
// "no such name" is never read as no: it is a failed check naming the file
// and the system's reason.
TEST(Files_Questions, An_Error_Is_Could_Not_Tell_Never_No) {
   Temp_Dir dir(true);
   Write_File("file", "12345");
   fs::create_directory("directory");
   ASSERT_EQ(::mkfifo("fifo", 0600), 0);
   fs::create_symlink("file", "link");
   fs::create_symlink("nowhere", "dangling");
   struct Case {
      const char* Name;
      bool Failing;  // the stat fails with EIO
      Answer_Enum Exists, Regular, Directory;
      long Size;  // -1: none (not there); -2: Use_Error
   } cases[] = {
       {"file", false, Answer_Enum::YES, Answer_Enum::YES, Answer_Enum::NO, 5},
       {"link", false, Answer_Enum::YES, Answer_Enum::YES, Answer_Enum::NO, 5},
       {"directory", false, Answer_Enum::YES, Answer_Enum::NO, Answer_Enum::YES, -2},
       {"fifo", false, Answer_Enum::YES, Answer_Enum::NO, Answer_Enum::NO, -2},
       {"missing", false, Answer_Enum::NO, Answer_Enum::NO, Answer_Enum::NO, -1},
       {"dangling", false, Answer_Enum::NO, Answer_Enum::NO, Answer_Enum::NO, -1},
       {"file/under", false, Answer_Enum::NO, Answer_Enum::NO, Answer_Enum::NO, -1},
       {"file", true, Answer_Enum::COULD_NOT_TELL, Answer_Enum::COULD_NOT_TELL,
        Answer_Enum::COULD_NOT_TELL, -2},
       {"missing", true, Answer_Enum::COULD_NOT_TELL, Answer_Enum::COULD_NOT_TELL,
        Answer_Enum::COULD_NOT_TELL, -2},
   };
   namespace Testing = Runtime::Files::Testing;
   struct Guard {
      ~Guard() { Testing::Call_Hook = nullptr; }
   } guard;
   for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (c.Failing ? ", failing" : ""));
      Testing::Call_Hook = [&](Testing::File_Call call, const std::string&) {
         return c.Failing && call == Testing::File_Call::Stat ? EIO : 0;
      };
      EXPECT_EQ(Runtime::Files::Exists(c.Name).Answer, c.Exists);
      EXPECT_EQ(Runtime::Files::Is_Regular_File(c.Name).Answer, c.Regular);
      EXPECT_EQ(Runtime::Files::Is_Directory(c.Name).Answer, c.Directory);
      if (c.Size == -2) {
         EXPECT_THROW(Runtime::Files::Size_If_There(c.Name), Runtime::Use_Error);
      } else {
         EXPECT_EQ(Runtime::Files::Size_If_There(c.Name).value_or(-1), c.Size);
      }
      // Yes and no are told as they are; could not tell is a failed check.
      const Runtime::Files::Answer_Record exists = Runtime::Files::Exists(c.Name);
      if (c.Failing) {
         EXPECT_EQ(Message_Of<Runtime::Use_Error>([&] { exists.Yes_Or_No(); }),
                   std::string(c.Name) + ": Input/output error");
      } else {
         EXPECT_EQ(exists.Yes_Or_No(), c.Exists == Answer_Enum::YES);
      }
   }
}

// A link whose kind cannot be told is not taken for a plain file: the
// rewrite would replace the link instead of the file it leads to.
TEST(Files_Questions, A_Rewrite_Through_A_Link_It_Cannot_Tell_Fails_And_Changes_Nothing) {
   Temp_Dir dir(true);
   Write_File("target", "old");
   fs::create_symlink("target", "link");
   namespace Testing = Runtime::Files::Testing;
   struct Guard {
      ~Guard() { Testing::Call_Hook = nullptr; }
   } guard;
   Testing::Call_Hook = [](Testing::File_Call call, const std::string& name) {
      return call == Testing::File_Call::Stat && name == "link" ? EIO : 0;
   };
   EXPECT_EQ(Message_Of<Runtime::Use_Error>([] { Write_Whole("link", "new"); }),
             "link: Input/output error");
   EXPECT_THROW(Runtime::Files::Final_Target("link"), Runtime::Use_Error);
   Testing::Call_Hook = nullptr;
   EXPECT_TRUE(fs::is_symlink("link"));
   EXPECT_EQ(Read_File("target"), "old");
   EXPECT_EQ(Entries(dir.Path()).size(), 2U);
}

}  // namespace

namespace {

// An open interrupted by a signal is made again, as reads and writes are:
// every way a file is opened (read, rewritten, synced, appended to) gets
// there after one EINTR, and the file holds what it should.
TEST(Files, An_Interrupted_Open_Is_Made_Again) {
   Test_Support::Temp_Dir dir(true);
   namespace Testing = Runtime::Files::Testing;
   struct Guard {
      ~Guard() { Testing::Call_Hook = nullptr; }
   } guard;
   Test_Support::Write_File(dir / "data", "old");
   struct Case {
      const char* Name;
      std::function<void()> Act;
      std::string Expected;
   };
   const Case cases[] = {
       {"read", [] { EXPECT_EQ(Runtime::Files::Read_All("data"), "old"); }, "old"},
       {"read as a stream", [] { EXPECT_EQ(Runtime::Files::Read_Stream("data"), "old"); }, "old"},
       {"rewritten", [] { Runtime::Files::Write_Whole("data", "new"); }, "new"},
       {"synced", [] { Runtime::Files::Sync_File("data"); }, "new"},
       {"appended to", [] { Runtime::Files::Append_Whole("data", "+"); }, "new+"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      int interrupted = 0;
      Testing::Call_Hook = [&](Testing::File_Call call, const std::string&) {
         if (call != Testing::File_Call::Open || interrupted > 0) return 0;
         ++interrupted;
         return EINTR;
      };
      EXPECT_NO_THROW(c.Act());
      EXPECT_EQ(interrupted, 1);
      EXPECT_EQ(Test_Support::Read_File(dir / "data"), c.Expected);
   }
}

// A write the system takes nothing of is a failed write, never a loop: the
// file layer's loop says EIO, and a descriptor written as it is (a regular
// file through Write_All) is given up, whatever the next write would take.
TEST(Files_Write_Loop, A_Write_That_Takes_Nothing_Fails_Every_Writer) {
   Temp_Dir dir(true);
   struct Guard {
      ~Guard() { Runtime::Files::Testing::Write_Takes_Nothing = nullptr; }
   } guard;
   const int fd = ::open("data", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
   ASSERT_GE(fd, 0);
   int writes = 0;
   Runtime::Files::Testing::Write_Takes_Nothing = [&](int) { return writes++ == 0; };
   EXPECT_EQ(Runtime::Files::Write_Fully(fd, "data", "abc"), EIO);
   writes = 0;
   Runtime::Write_All(fd, "abc");
   EXPECT_EQ(writes, 1);
   Runtime::Files::Testing::Write_Takes_Nothing = nullptr;
   EXPECT_EQ(Read_File("data"), "");
   EXPECT_EQ(Runtime::Files::Write_Fully(fd, "data", "ab"), 0);
   Runtime::Write_All(fd, "c");
   ::close(fd);
   EXPECT_EQ(Read_File("data"), "abc");
}

}  // namespace
