// Appending a record whole: on disk before the append returns, and never
// half of it kept.

#include "runtime/whole-append.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "support/run-program.hpp"
#include "support/temp-dir.hpp"

namespace {

using Runtime::Files::Append_Whole;
using Runtime::Files::Testing::Append_Hook;
using Runtime::Files::Testing::Append_Step;
using Test_Support::Read_File;
using Test_Support::Temp_Dir;
using Test_Support::Write_File;

struct Hook_Guard {
   ~Hook_Guard() {
      Append_Hook = nullptr;
      Runtime::Files::Testing::Call_Hook = nullptr;
   }
};

// The data is synced once it is all written, and the directory too when
// the append made the file: what each step finds in the file shows where
// it comes.
TEST(Files_Append_Whole, Syncs_The_Written_Data_And_The_Directory_Of_A_New_File) {
   struct Case {
      const char* What;
      const char* Before;  // nullptr: no file
      std::vector<std::string> Steps;
   } cases[] = {
       {"a new file", nullptr, {"sync new", "directory new"}},
       {"an existing file", "old+", {"sync old+new"}},
       {"an existing empty file", "", {"sync new"}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      Temp_Dir dir;
      const std::string name = (dir / "voices").string();
      if (c.Before) Write_File(name, c.Before);
      Hook_Guard guard;
      std::vector<std::string> steps;
      Append_Hook = [&](Append_Step step, const std::string& file) {
         EXPECT_EQ(file, name);
         steps.push_back((step == Append_Step::Sync ? "sync " : "directory ") + Read_File(file));
         return 0;
      };
      Append_Whole(name, "new");
      EXPECT_EQ(steps, c.Steps);
   }
}

// A sync that fails is a failed append: the file is cut back and the error
// names it.
TEST(Files_Append_Whole, A_Failed_Sync_Cuts_The_File_Back_And_Names_It) {
   Temp_Dir dir;
   const std::string name = (dir / "voices").string();
   Write_File(name, "kept\n");
   Hook_Guard guard;
   Append_Hook = [](Append_Step step, const std::string&) {
      return step == Append_Step::Sync ? EIO : 0;
   };
   try {
      Append_Whole(name, "lost\n");
      ADD_FAILURE() << "no error";
   } catch (const Runtime::Use_Error& error) {
      EXPECT_EQ(error.Message(), name + ": Input/output error");
   }
   EXPECT_EQ(Read_File(name), "kept\n");

   // The directory of a file the append made is part of the append: its
   // failed sync fails it, the content left in the file.
   const std::string made = (dir / "made").string();
   Append_Hook = [](Append_Step step, const std::string&) {
      return step == Append_Step::Sync_Directory ? EIO : 0;
   };
   EXPECT_THROW(Append_Whole(made, "made\n"), Runtime::Use_Error);
   EXPECT_EQ(Read_File(made), "made\n");
}

// An append made again at the size its file had before: a first part of
// it that reached the file is cut off and the whole put there; a file
// shorter than that size is refused, nothing changed.
TEST(Files_Append_Whole, An_Append_At_A_Size_Cuts_Back_What_Follows_It) {
   using Runtime::Files::Append_Whole_At;
   struct Case {
      const char* What;
      const char* Before;  // nullptr: no file
      std::uint64_t At;
      const char* After;  // nullptr: refused
   } cases[] = {
       {"no file", nullptr, 0, "voice\n"},
       {"nothing of it yet", "old\n", 4, "old\nvoice\n"},
       {"a first part of it", "old\nvo", 4, "old\nvoice\n"},
       {"a shorter file", "old", 4, nullptr},
       {"no file, a size above 0", nullptr, 4, nullptr},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      Temp_Dir dir;
      const std::string name = (dir / "voices").string();
      if (c.Before) Write_File(name, c.Before);
      if (c.After) {
         Append_Whole_At(name, c.At, "voice\n");
         EXPECT_EQ(Read_File(name), c.After);
      } else {
         EXPECT_THROW(Append_Whole_At(name, c.At, "voice\n"), Runtime::Use_Error);
         EXPECT_EQ(std::filesystem::exists(name), c.Before != nullptr);
         if (c.Before) {
            EXPECT_EQ(Read_File(name), c.Before);
         }
      }
   }
}

// A rewrite is on disk once its directory is: a directory that cannot be
// opened or synced fails it (the new content then in place), but for
// EINVAL, the answer of file systems that cannot sync a directory.
TEST(Files_Append_Whole, A_Directory_That_Cannot_Be_Synced_Fails_The_Write_But_For_EINVAL) {
   using Runtime::Files::Testing::File_Call;
   struct Case {
      const char* What;
      File_Call Call;
      int Error;
      bool Fails;
   } cases[] = {
       {"the directory not opened", File_Call::Open, EIO, true},
       {"the directory not synced", File_Call::Sync, EIO, true},
       {"a directory that cannot be synced", File_Call::Sync, EINVAL, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.What);
      Temp_Dir dir;
      const std::string name = (dir / "data").string();
      Hook_Guard guard;
      Runtime::Files::Testing::Call_Hook = [&](File_Call call, const std::string& file) {
         const bool directory = std::filesystem::is_directory(file);
         return directory && call == c.Call ? c.Error : 0;
      };
      const std::function<void()> writes[] = {[&] { Runtime::Files::Write_Whole(name, "new"); },
                                              [&] { Runtime::Files::Remove_File(name); }};
      for (const auto& write : writes) {
         if (c.Fails) {
            EXPECT_THROW(write(), Runtime::Use_Error);
         } else {
            EXPECT_NO_THROW(write());
         }
      }
      EXPECT_FALSE(std::filesystem::exists(name)) << "written, then removed, all the same";
   }
}

TEST(Files_Append_Existing, Appends_To_A_Regular_File_And_Never_Makes_One) {
   Temp_Dir dir(true);
   Write_File("there", "a\n");
   Runtime::Files::Append_Existing("there", "b\n");
   EXPECT_EQ(Read_File("there"), "a\nb\n");
   std::filesystem::create_directory("directory");
   ASSERT_EQ(::mkfifo("fifo", 0600), 0);
   struct Case {
      const char* Name;
      const char* Message;  // of a Name_Error for "gone", else of a Use_Error
   } cases[] = {
       {"gone", "gone: No such file or directory"},
       {"directory", "directory: Is a directory"},
       {"fifo", "fifo: Not a regular file"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      try {
         Runtime::Files::Append_Existing(c.Name, "x");
         ADD_FAILURE() << "no error";
      } catch (const Runtime::Name_Error& error) {
         EXPECT_EQ(std::string(c.Name), "gone");
         EXPECT_EQ(error.Message(), c.Message);
      } catch (const Runtime::Use_Error& error) {
         EXPECT_NE(std::string(c.Name), "gone");
         EXPECT_EQ(error.Message(), c.Message);
      }
   }
   EXPECT_FALSE(std::filesystem::exists("gone"));
}

}  // namespace
