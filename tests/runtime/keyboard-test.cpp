#include "runtime/keyboard.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/ending.hpp"
#include "runtime/errors.hpp"
#include "runtime/step-hook.hpp"
#include "support/ending-opened.hpp"

namespace {

// A pipe whose write end the test fills and closes; the keyboard reads the
// other end.
class Pipe {
 public:
   Pipe() {
      int fds[2];
      if (::pipe(fds) != 0) throw std::runtime_error("pipe");
      read_end_ = fds[0];
      write_end_ = fds[1];
   }
   ~Pipe() {
      Close_Writer();
      ::close(read_end_);
   }
   int Reader() const { return read_end_; }
   int Writer() const { return write_end_; }
   void Write(std::string_view bytes) {
      while (!bytes.empty()) {
         ssize_t n = ::write(write_end_, bytes.data(), bytes.size());
         if (n <= 0) throw std::runtime_error("write");
         bytes.remove_prefix(static_cast<std::size_t>(n));
      }
   }
   void Close_Writer() {
      if (write_end_ >= 0) ::close(write_end_);
      write_end_ = -1;
   }

 private:
   int read_end_ = -1;
   int write_end_ = -1;
};

// Every key up to the end of input.
std::u32string Read_All(Runtime::Keyboard& keyboard) {
   std::u32string keys;
   for (;;) {
      try {
         keys += keyboard.Get_Key();
      } catch (const Runtime::End_Error&) {
         return keys;
      }
   }
}

TEST(Keyboard, Decodes_UTF8_And_Turns_Broken_Bytes_Into_Replacement_Keys) {
   struct Case {
      const char* name;
      std::string bytes;
      std::u32string keys;
   } cases[] = {
       {"ascii and escape", "a\x1b[A\n", U"a\x1b[A\n"},
       {"two and three bytes", "\xc3\xa9\xe2\x82\xac", U"\u00e9\u20ac"},
       // Beyond 16 bits: one key, as any other character.
       {"beyond 16 bits", "\xf0\x9f\x98\x80z\xf3\xa0\x84\x81", U"\U0001F600z\U000E0101"},
       {"beyond U+10FFFF", "\xf4\x90\x80\x80z", U"\uFFFDz"},
       {"a surrogate's own bytes", "\xed\xa0\xbd\xed\xb8\x80", U"\uFFFD\uFFFD"},
       {"four bytes cut short by the end", "x\xf0\x9f\x98", U"x\uFFFD"},
       {"stray continuation", "\x80q", U"\uFFFDq"},
       {"broken sequence keeps the next byte",
        "\xc3"
        "ab",
        U"\uFFFDab"},
       {"broken by an escape",
        "\xe2\x82\x1b"
        "O",
        U"\uFFFD\x1bO"},
       {"broken by a new sequence", "\xc3\xc3\xa9", U"\uFFFD\u00e9"},
       {"cut short by the end", "x\xe2\x82", U"x\uFFFD"},
       {"overlong", "\xc0\xaf", U"\uFFFD"},
       {"empty input", "", U""},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      Pipe pipe;
      pipe.Write(c.bytes);
      pipe.Close_Writer();
      Runtime::Keyboard keyboard(pipe.Reader());
      EXPECT_EQ(Read_All(keyboard), c.keys);
   }
}

TEST(Keyboard, A_Line_Comes_Back_As_The_Bytes_Typed) {
   Pipe pipe;
   // After a key, a broken character holds back the line's first byte.
   pipe.Write(
       "x\xc3"
       "a \xe9\xf0\x9f\x98\x80\"b c\"\nnext\nrest");
   pipe.Close_Writer();
   Runtime::Keyboard keyboard(pipe.Reader());
   EXPECT_EQ(keyboard.Get_Key(), u'x');
   EXPECT_EQ(keyboard.Get_Key(), Runtime::Replacement_Character);
   EXPECT_EQ(keyboard.Get_Byte_Line(), "a \xe9\xf0\x9f\x98\x80\"b c\"");
   EXPECT_EQ(keyboard.Get_Byte_Line(), "next");
   EXPECT_THROW(keyboard.Get_Byte_Line(), Runtime::End_Error);
}

TEST(Keyboard, End_Of_Input_Is_End_Error_Every_Time_It_Is_Met) {
   Pipe pipe;
   pipe.Write("k");
   pipe.Close_Writer();
   Runtime::Keyboard keyboard(pipe.Reader());
   EXPECT_EQ(keyboard.Get_Key(), u'k');
   try {
      keyboard.Get_Key();
      FAIL() << "no End_Error";
   } catch (const Runtime::End_Error& error) {
      EXPECT_EQ(error.Full_Name(), "END_ERROR");
      EXPECT_EQ(error.Message().rfind("keyboard:", 0), 0u) << error.Message();
   }
   EXPECT_THROW(keyboard.Get_Key(), Runtime::End_Error);
}

TEST(Keyboard, A_Closed_Descriptor_Reads_As_End_Of_Input) {
   int fds[2];
   ASSERT_EQ(::pipe(fds), 0);
   ::close(fds[0]);
   ::close(fds[1]);
   Runtime::Keyboard keyboard(fds[0]);
   EXPECT_THROW(keyboard.Get_Key(), Runtime::End_Error);
}

// A read the system refuses (here a directory's, EISDIR) is no key and no
// end of input, each time it is met, whether a key or a line is read.
TEST(Keyboard, A_Failed_Read_Is_Device_Error_Never_A_Key_Nor_The_End) {
   const int directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
   ASSERT_GE(directory, 0);
   Runtime::Keyboard keyboard(directory);
   try {
      keyboard.Get_Key();
      ADD_FAILURE() << "no Device_Error";
   } catch (const Runtime::Device_Error& error) {
      EXPECT_EQ(error.Full_Name(), "DEVICE_ERROR");
      EXPECT_EQ(error.Message(), "standard input: Is a directory");
   } catch (const std::exception& error) {
      ADD_FAILURE() << "raised " << error.what();
   }
   EXPECT_THROW(keyboard.Get_Key(), Runtime::Device_Error);
   EXPECT_THROW(keyboard.Get_Byte_Line(), Runtime::Device_Error);
   ::close(directory);
}

// The keyboard's side, in a process of its own: it leads a new session on
// a terminal of its own and hands the terminal to another group, so that
// its read of the waiting key is refused (EIO) as a read from the
// background is. Its group has no parent in the session (an orphaned
// group): the system stops no such group, and its job is not stopped
// either. `between`, where given, runs between the refused read and its
// report, as the calls the keyboard makes there do. What the read gave is
// written to `told`: the error raised and its message, or what went wrong.
[[noreturn]] void Tell(int told, const std::string& outcome) {
   (void)!::write(told, outcome.data(), outcome.size());
   ::_exit(0);
}

[[noreturn]] void Read_Refused_By_The_Terminal(const std::function<void()>& between, int told) {
   ::setsid();
   int side = -1, terminal = -1;
   if (::openpty(&side, &terminal, nullptr, nullptr, nullptr) != 0) Tell(told, "no terminal");
   if (::ioctl(terminal, TIOCSCTTY, 0) != 0) Tell(told, "no controlling terminal");
   // As the workbench has them: blocked, taken by its signals' thread.
   sigset_t job_signals;
   sigemptyset(&job_signals);
   for (int signal_number : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}) {
      sigaddset(&job_signals, signal_number);
   }
   ::sigprocmask(SIG_BLOCK, &job_signals, nullptr);
   const pid_t foreground = ::fork();
   if (foreground == 0) {
      ::setpgid(0, 0);
      for (;;) ::pause();
   }
   ::setpgid(foreground, foreground);
   // Typed, so that the terminal is ready to be read.
   if (::tcsetpgrp(terminal, foreground) != 0 || ::write(side, "x\n", 2) != 2) {
      ::kill(foreground, SIGKILL);
      Tell(told, "the terminal not handed over");
   }
   int refused = 0;
   Runtime::Step_Hook::Testing::Hook = [&](Runtime::Step_Hook::Step_Enum step) {
      if (step != Runtime::Step_Hook::Step_Enum::READ_REFUSED) return;
      ++refused;
      if (between) between();
   };
   std::string outcome;
   Runtime::Keyboard keyboard(terminal);
   try {
      (void)keyboard.Get_Key();
      outcome = "a key";
   } catch (const Runtime::Device_Error& error) {
      outcome = "Device_Error " + error.Message();
   } catch (const Runtime::End_Error&) {
      outcome = "End_Error";
   }
   ::kill(foreground, SIGKILL);
   Tell(told, refused == 0 ? "no read refused: " + outcome : outcome);
}

// A read of the terminal that it refuses (EIO), where the job is not to be
// stopped for it, is no key and no end of input: Device_Error naming the
// read's own reason, even where a call made after it fails (the keyboard
// looks at the terminal's group and at the job before it reports).
TEST(Keyboard, A_Read_The_Terminal_Refuses_Is_Device_Error_Never_The_End) {
   const struct {
      const char* name;
      std::function<void()> between;
   } cases[] = {
       {"refused", {}},
       // A reason the keyboard takes for the end of input.
       {"a call failing with EBADF before the report", [] { (void)::close(-1); }},
       {"a call failing with ENOENT before the report",
        [] { (void)::open("", O_RDONLY | O_CLOEXEC); }},
   };
   for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      Pipe told;
      const pid_t reader = ::fork();
      if (reader == 0) Read_Refused_By_The_Terminal(c.between, told.Writer());
      ASSERT_GT(reader, 0);
      told.Close_Writer();
      // Within a bound: a read that never comes back fails the test.
      pollfd ready{told.Reader(), POLLIN, 0};
      const bool came_back = ::poll(&ready, 1, 10000) == 1;
      if (!came_back) ::kill(reader, SIGKILL);
      ASSERT_EQ(::waitpid(reader, nullptr, 0), reader);
      ASSERT_TRUE(came_back) << "the read never came back";
      char outcome[200];
      const ssize_t got = ::read(told.Reader(), outcome, sizeof outcome);
      EXPECT_EQ(std::string(outcome, got > 0 ? static_cast<std::size_t>(got) : 0),
                "Device_Error standard input: Input/output error");
   }
}

TEST(Keyboard, Waits_For_Bytes_On_A_Non_Blocking_Descriptor) {
   Pipe pipe;
   ASSERT_EQ(::fcntl(pipe.Reader(), F_SETFL, O_NONBLOCK), 0);
   Runtime::Keyboard keyboard(pipe.Reader());
   std::thread writer([&] {
      // Lets the reader find the pipe empty first; the result does not
      // depend on how long this takes.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      pipe.Write("\xe2\x82");
      pipe.Write("\xac");
      pipe.Close_Writer();
   });
   EXPECT_EQ(keyboard.Get_Key(), u'\u20ac');
   writer.join();
   EXPECT_THROW(keyboard.Get_Key(), Runtime::End_Error);
}

// Until the thread waits in the kernel for input: its system call, as
// /proc shows it, is a poll or a read.
void Wait_Until_Blocked_Reading(const std::atomic<pid_t>& thread_id) {
   const std::set<long> waits{SYS_poll, SYS_ppoll, SYS_read};
   for (;;) {
      if (pid_t id = thread_id.load()) {
         std::ifstream call("/proc/self/task/" + std::to_string(id) + "/syscall");
         long number = -1;
         if (call >> number && waits.count(number)) return;
      }
      std::this_thread::yield();
   }
}

// The ending, begun from another thread, ends the read that waits for a
// key, and every read after it, bytes typed or not.
TEST(Keyboard, The_Ending_Ends_The_Waiting_Read_And_Every_Later_One) {
   Test_Support::Ending_Opened opened;
   Pipe pipe;
   Runtime::Keyboard keyboard(pipe.Reader());
   EXPECT_FALSE(keyboard.Stopped());
   bool ended = false;
   std::atomic<pid_t> reader_id{0};
   auto reader = std::async(std::launch::async, [&] {
      reader_id = ::gettid();
      try {
         keyboard.Get_Key();
      } catch (const Runtime::End_Error&) {
         ended = true;
      }
   });
   Wait_Until_Blocked_Reading(reader_id);
   Runtime::Ending::Testing::End();
   // A bound of its own: a read the ending does not end fails here, let go
   // by the end of the input.
   const bool in_time = reader.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
   if (!in_time) pipe.Close_Writer();
   reader.get();
   ASSERT_TRUE(in_time) << "the ending did not end the waiting read";
   EXPECT_TRUE(ended);
   EXPECT_TRUE(keyboard.Stopped());
   pipe.Write("ab\n");
   EXPECT_THROW(keyboard.Get_Key(), Runtime::End_Error);
   EXPECT_THROW(keyboard.Get_Byte_Line(), Runtime::End_Error);
}

// Two readers sharing the keyboard each get whole characters: no key is lost,
// doubled or cut in two.
TEST(Keyboard, Concurrent_Readers_Share_Whole_Characters) {
   constexpr int Count = 2000;
   std::string bytes;
   std::u32string sent;
   for (int i = 0; i < Count; ++i) {
      // Three bytes and four bytes in turn.
      const auto key = static_cast<char32_t>(i % 2 == 0 ? 0x0800 + i : 0x10000 + i);
      bytes += Runtime::Encode_UTF8(key);
      sent += key;
   }
   Pipe pipe;
   Runtime::Keyboard keyboard(pipe.Reader());
   std::u32string got[2];
   std::vector<std::thread> readers;
   for (auto& keys : got) {
      readers.emplace_back([&keyboard, &keys] { keys = Read_All(keyboard); });
   }
   for (std::size_t at = 0; at < bytes.size(); at += 7) pipe.Write(bytes.substr(at, 7));
   pipe.Close_Writer();
   for (auto& reader : readers) reader.join();

   std::u32string all = got[0] + got[1];
   std::sort(all.begin(), all.end());
   std::sort(sent.begin(), sent.end());
   EXPECT_EQ(all, sent);
}

}  // namespace
