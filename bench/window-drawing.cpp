// The cost of assembling what the window layer writes: a full-screen window
// (82 x 340) and a screenful of placed texts, each written into a sink that
// copies and counts the bytes, beside a baseline that hands the same bytes
// to the same sink in the same writes, assembled beforehand. A placed
// text's colour, cursor and text (and, after a text with sequences, the
// reset and the colour again) are one write of several parts, which the
// baseline hands over as the same parts, so that both pay the sink's
// gathering alike. The ratio of the two is the price of building the
// sequences and lines. The screenful is placed with a few texts carrying
// colour sequences, and all plain. It is also placed with the output lock
// turned off: against the same placements with it, that ratio is the
// lock's price (one thread draws, as nearly always in the workbench, so
// the lock is free whenever it is taken).

#include <benchmark/benchmark.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/output.hpp"
#include "terminal/ansi_windows.hpp"

namespace {

using Zem::ANSI::Console::Color_Enum;
using Zem::ANSI::Windows::Instance;
using Zem::ANSI::Windows::Metrics_Record;

constexpr int Lines = 82;
constexpr int Columns = 340;

// Copies every write into a buffer it reuses and counts bytes and writes,
// standing in for standard output while it lives.
class Counting_Sink final : public Runtime::Sink {
 public:
   Counting_Sink() : buffer_(1 << 16) { previous_ = Runtime::Set_Standard_Output(this); }
   ~Counting_Sink() override { Runtime::Set_Standard_Output(previous_); }
   void Write(std::string_view bytes) override {
      if (used_ + bytes.size() > buffer_.size()) used_ = 0;
      std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
      bytes_ += bytes.size();
      ++writes_;
   }
   // The parts copied one after the other, as writev gathers them: one write.
   void Write_Parts(std::initializer_list<std::string_view> parts) override {
      std::size_t size = 0;
      for (std::string_view part : parts) size += part.size();
      if (used_ + size > buffer_.size()) used_ = 0;
      for (std::string_view part : parts) {
         std::memcpy(buffer_.data() + used_, part.data(), part.size());
         used_ += part.size();
      }
      bytes_ += size;
      ++writes_;
   }
   std::size_t Bytes() const { return bytes_; }
   std::size_t Writes() const { return writes_; }

 private:
   std::vector<char> buffer_;
   std::size_t used_ = 0;
   std::size_t bytes_ = 0;
   std::size_t writes_ = 0;
   Runtime::Sink* previous_;
};

// One write as a drawing made it: its bytes, or the parts it handed over
// together.
struct Captured_Write {
   std::vector<std::string> Parts;
   bool Gathered;
};

// Keeps every write apart, and the parts of each, to build the baseline
// from.
class Capturing_Sink final : public Runtime::Sink {
 public:
   Capturing_Sink() { previous_ = Runtime::Set_Standard_Output(this); }
   ~Capturing_Sink() override { Runtime::Set_Standard_Output(previous_); }
   void Write(std::string_view bytes) override { writes.push_back({{std::string(bytes)}, false}); }
   void Write_Parts(std::initializer_list<std::string_view> parts) override {
      writes.push_back({{parts.begin(), parts.end()}, true});
   }
   std::vector<Captured_Write> writes;

 private:
   Runtime::Sink* previous_;
};

const Metrics_Record Full_Screen{1, 1, Lines, Columns, 0, Color_Enum::BLUE, Color_Enum::WHITE};

void Draw_Full_Screen(const Instance& ansi_windows) {
   ansi_windows.Draw_Window(Full_Screen);
}

enum class Colours { SOME, NONE };

// One text per interior line, each filling the line; with SOME, every
// fourth with a colour sequence inside.
std::vector<std::u16string> Screenful_Of_Texts(Colours colours = Colours::SOME) {
   std::vector<std::u16string> texts;
   for (int line = 1; line <= Lines - 2; ++line) {
      const bool coloured = colours == Colours::SOME && line % 4 == 0;
      std::u16string text;
      if (coloured) text = u"\x1b[01;36m";
      while (text.size() < static_cast<std::size_t>(Columns - 2)) {
         text.push_back(static_cast<char16_t>(u'a' + (text.size() + line) % 26));
      }
      if (coloured) text += u"\x1b[0m";
      texts.push_back(std::move(text));
   }
   return texts;
}

void Put_Screenful(const Instance& ansi_windows, const std::vector<std::u16string>& texts) {
   for (std::size_t i = 0; i < texts.size(); ++i) {
      ansi_windows.Put_Text_At(Full_Screen, static_cast<int>(i) + 1, 1, Color_Enum::GREEN,
                               texts[i]);
   }
}

template <typename Draw>
void Assembled(benchmark::State& state, Draw draw) {
   Counting_Sink sink;
   for (auto _ : state) draw();
   state.SetBytesProcessed(static_cast<std::int64_t>(sink.Bytes()));
   state.counters["writes/iteration"] =
       static_cast<double>(sink.Writes()) / static_cast<double>(state.iterations());
}

// The writes one drawing makes.
template <typename Draw>
std::vector<Captured_Write> Writes_Of(Draw draw) {
   Capturing_Sink capture;
   draw();
   return std::move(capture.writes);
}

// The writes again, each as it was made: its bytes, or its parts through
// Write_Parts. A placement hands over three parts, or five after a text
// with sequences.
void Write_All(const std::vector<Captured_Write>& writes) {
   Runtime::Sink& out = Runtime::Standard_Output();
   for (const Captured_Write& w : writes) {
      const std::vector<std::string>& p = w.Parts;
      if (!w.Gathered) {
         out.Write(p[0]);
      } else if (p.size() == 3) {
         out.Write_Parts({p[0], p[1], p[2]});
      } else if (p.size() == 5) {
         out.Write_Parts({p[0], p[1], p[2], p[3], p[4]});
      } else {
         throw std::logic_error("a write of " + std::to_string(p.size()) + " parts");
      }
   }
}

template <typename Draw>
void Baseline(benchmark::State& state, Draw draw) {
   const std::vector<Captured_Write> writes = Writes_Of(draw);
   Counting_Sink sink;
   for (auto _ : state) Write_All(writes);
   state.SetBytesProcessed(static_cast<std::int64_t>(sink.Bytes()));
   state.counters["writes/iteration"] =
       static_cast<double>(sink.Writes()) / static_cast<double>(state.iterations());
}

void BM_Draw_Window_Full_Screen(benchmark::State& state) {
   const Instance ansi_windows(Lines, Columns);
   Assembled(state, [&] { Draw_Full_Screen(ansi_windows); });
}

void BM_Draw_Window_Full_Screen_Baseline(benchmark::State& state) {
   const Instance ansi_windows(Lines, Columns);
   Baseline(state, [&] { Draw_Full_Screen(ansi_windows); });
}

void BM_Put_Text_At_Screenful(benchmark::State& state) {
   const Instance ansi_windows(Lines, Columns);
   const auto texts = Screenful_Of_Texts();
   Assembled(state, [&] { Put_Screenful(ansi_windows, texts); });
}

void BM_Put_Text_At_Screenful_Baseline(benchmark::State& state) {
   const Instance ansi_windows(Lines, Columns);
   const auto texts = Screenful_Of_Texts();
   Baseline(state, [&] { Put_Screenful(ansi_windows, texts); });
}

void BM_Put_Text_At_Plain_Screenful(benchmark::State& state) {
   const Instance ansi_windows(Lines, Columns);
   const auto texts = Screenful_Of_Texts(Colours::NONE);
   Assembled(state, [&] { Put_Screenful(ansi_windows, texts); });
}

void BM_Put_Text_At_Plain_Screenful_Baseline(benchmark::State& state) {
   const Instance ansi_windows(Lines, Columns);
   const auto texts = Screenful_Of_Texts(Colours::NONE);
   Baseline(state, [&] { Put_Screenful(ansi_windows, texts); });
}

// The screenful and its baseline in turn, each timed apart, so that their
// ratio, the figure the goal bounds, holds while the load of a shared
// machine changes from one benchmark to the next. Eight of each at a time
// keep the clock's own cost out of it.
void Screenful_Ratio(benchmark::State& state, Colours colours) {
   using Clock = std::chrono::steady_clock;
   constexpr int Rounds = 8;
   const Instance ansi_windows(Lines, Columns);
   const auto texts = Screenful_Of_Texts(colours);
   const auto writes = Writes_Of([&] { Put_Screenful(ansi_windows, texts); });
   Counting_Sink sink;
   Clock::duration drawn{};
   Clock::duration copied{};
   for (auto _ : state) {
      const auto start = Clock::now();
      for (int round = 0; round < Rounds; ++round) Put_Screenful(ansi_windows, texts);
      const auto between = Clock::now();
      for (int round = 0; round < Rounds; ++round) Write_All(writes);
      const auto stop = Clock::now();
      drawn += between - start;
      copied += stop - between;
   }
   const double iterations = static_cast<double>(state.iterations());
   state.counters["screenful_ns"] =
       std::chrono::duration<double, std::nano>(drawn).count() / (Rounds * iterations);
   state.counters["copy_ns"] =
       std::chrono::duration<double, std::nano>(copied).count() / (Rounds * iterations);
   state.counters["ratio"] =
       std::chrono::duration<double>(drawn).count() / std::chrono::duration<double>(copied).count();
}

void BM_Put_Text_At_Screenful_Ratio(benchmark::State& state) {
   Screenful_Ratio(state, Colours::SOME);
}

void BM_Put_Text_At_Plain_Screenful_Ratio(benchmark::State& state) {
   Screenful_Ratio(state, Colours::NONE);
}

// Data texts go through the fitting call before they are placed: the
// screenful fitted to its lines and placed, timed in turn with the same
// placements alone. The texts fit as they are, so the ratio is the price
// of the check that they need no change, which plain ASCII passes many
// characters at a time.
void BM_Put_Fitted_Text_Screenful_Ratio(benchmark::State& state) {
   using Clock = std::chrono::steady_clock;
   constexpr int Rounds = 8;
   const Instance ansi_windows(Lines, Columns);
   const auto texts = Screenful_Of_Texts();
   const long room = ansi_windows.Room_At(Full_Screen, 1);
   std::u16string scratch;
   auto put_fitted = [&] {
      for (std::size_t i = 0; i < texts.size(); ++i) {
         ansi_windows.Put_Text_At(Full_Screen, static_cast<int>(i) + 1, 1, Color_Enum::GREEN,
                                  Zem::ANSI::Windows::Fitted_Text(texts[i], room, scratch));
      }
   };
   Counting_Sink sink;
   Clock::duration fitted{};
   Clock::duration placed{};
   for (auto _ : state) {
      const auto start = Clock::now();
      for (int round = 0; round < Rounds; ++round) put_fitted();
      const auto between = Clock::now();
      for (int round = 0; round < Rounds; ++round) Put_Screenful(ansi_windows, texts);
      const auto stop = Clock::now();
      fitted += between - start;
      placed += stop - between;
   }
   const double iterations = static_cast<double>(state.iterations());
   state.counters["fitted_ns"] =
       std::chrono::duration<double, std::nano>(fitted).count() / (Rounds * iterations);
   state.counters["placed_ns"] =
       std::chrono::duration<double, std::nano>(placed).count() / (Rounds * iterations);
   state.counters["ratio"] = std::chrono::duration<double>(fitted).count() /
                             std::chrono::duration<double>(placed).count();
}

void BM_Put_Text_At_Screenful_Without_Lock(benchmark::State& state) {
   const Instance ansi_windows(Lines, Columns);
   const auto texts = Screenful_Of_Texts();
   const bool was = Runtime::Set_Output_Locking(false);
   Assembled(state, [&] { Put_Screenful(ansi_windows, texts); });
   Runtime::Set_Output_Locking(was);
}

// What a mode does when it wakes up: its window, then a page of text in it.
void BM_Window_With_Screenful(benchmark::State& state) {
   const Instance ansi_windows(Lines, Columns);
   const auto texts = Screenful_Of_Texts();
   Assembled(state, [&] {
      Draw_Full_Screen(ansi_windows);
      Put_Screenful(ansi_windows, texts);
   });
}

void BM_Window_With_Screenful_Baseline(benchmark::State& state) {
   const Instance ansi_windows(Lines, Columns);
   const auto texts = Screenful_Of_Texts();
   Baseline(state, [&] {
      Draw_Full_Screen(ansi_windows);
      Put_Screenful(ansi_windows, texts);
   });
}

// A terminal that is read as fast as it is written: a pseudo-terminal whose
// other side a thread drains, put on standard output while it lives, with
// the outputs opened as the main procedure opens them. Placements then go
// the way they go in the workbench: through standard output's non-blocking
// description of its own, waiting for room in poll.
class Drained_Terminal {
 public:
   Drained_Terminal() {
      if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
      termios mode{};
      ::tcgetattr(slave_, &mode);
      ::cfmakeraw(&mode);
      ::tcsetattr(slave_, TCSANOW, &mode);
      reader_ = std::thread([this] {
         char buffer[1 << 16];
         while (::read(master_, buffer, sizeof buffer) > 0) {
         }
      });
      // The report so far goes where it was going before the terminal takes
      // its place.
      std::cout.flush();
      std::fflush(stdout);
      saved_ = ::dup(STDOUT_FILENO);
      if (saved_ < 0 || ::dup2(slave_, STDOUT_FILENO) < 0) {
         Close_Terminal();
         return;
      }
      Runtime::Open_Standard_Outputs();
      open_ = true;
   }
   ~Drained_Terminal() {
      if (open_) {
         Runtime::Close_Standard_Outputs();
         ::dup2(saved_, STDOUT_FILENO);
      }
      Close_Terminal();
   }
   Drained_Terminal(const Drained_Terminal&) = delete;
   Drained_Terminal& operator=(const Drained_Terminal&) = delete;
   bool Open() const { return open_; }

 private:
   void Close_Terminal() {
      if (saved_ >= 0) ::close(saved_);
      saved_ = -1;
      if (slave_ < 0) return;
      ::close(slave_);  // with standard output put back, the reader reads an end
      slave_ = -1;
      if (reader_.joinable()) reader_.join();
      ::close(master_);
   }

   int master_ = -1;
   int slave_ = -1;
   int saved_ = -1;
   bool open_ = false;
   std::thread reader_;
};

// The screenful placed on a terminal, against the same bytes written to it
// in the same writes: what a placement costs once its system calls count.
void BM_Put_Text_At_Screenful_To_Terminal(benchmark::State& state) {
   const Instance ansi_windows(Lines, Columns);
   const auto texts = Screenful_Of_Texts();
   Drained_Terminal terminal;
   if (!terminal.Open()) {
      state.SkipWithError("no pseudo-terminal");
      return;
   }
   for (auto _ : state) Put_Screenful(ansi_windows, texts);
}

void BM_Put_Text_At_Screenful_To_Terminal_Baseline(benchmark::State& state) {
   const Instance ansi_windows(Lines, Columns);
   const auto texts = Screenful_Of_Texts();
   const auto writes = Writes_Of([&] { Put_Screenful(ansi_windows, texts); });
   Drained_Terminal terminal;
   if (!terminal.Open()) {
      state.SkipWithError("no pseudo-terminal");
      return;
   }
   std::vector<std::string_view> parts;
   for (auto _ : state) {
      for (const Captured_Write& w : writes) {
         if (!w.Gathered) {
            Runtime::Write_All(STDOUT_FILENO, w.Parts[0]);
            continue;
         }
         parts.assign(w.Parts.begin(), w.Parts.end());
         Runtime::Write_All(STDOUT_FILENO, parts);
      }
   }
}

}  // namespace

BENCHMARK(BM_Draw_Window_Full_Screen);
BENCHMARK(BM_Draw_Window_Full_Screen_Baseline);
BENCHMARK(BM_Put_Text_At_Screenful);
BENCHMARK(BM_Put_Text_At_Screenful_Baseline);
BENCHMARK(BM_Put_Text_At_Plain_Screenful);
BENCHMARK(BM_Put_Text_At_Plain_Screenful_Baseline);
BENCHMARK(BM_Put_Text_At_Screenful_Ratio);
BENCHMARK(BM_Put_Text_At_Plain_Screenful_Ratio);
BENCHMARK(BM_Put_Fitted_Text_Screenful_Ratio);
BENCHMARK(BM_Put_Text_At_Screenful_Without_Lock);
BENCHMARK(BM_Window_With_Screenful);
BENCHMARK(BM_Window_With_Screenful_Baseline);
BENCHMARK(BM_Put_Text_At_Screenful_To_Terminal);
BENCHMARK(BM_Put_Text_At_Screenful_To_Terminal_Baseline);
