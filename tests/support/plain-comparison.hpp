#pragma once
// Runs of the workbench with a data text and with a plain text of the same
// display width, step by step, and the check that every cell outside the
// plain text's places is the same in both screens, in the same rendition:
// what the data text holds changes nothing but its own cells.

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/wide-text.hpp"
#include "support/e2e-fixture.hpp"
#include "support/screen-grid.hpp"

namespace Test_Support {

using Screen_Check = std::function<bool(const std::string&)>;

// A step of a run: keys sent (names tmux knows), the data text typed where
// the step Types_Data (a text the user types, not one read from a file),
// and text typed, then a wait for what the screen must show once the step
// is done, the same with plain data and with the data under test.
struct Step {
   const char* What;
   std::vector<std::string> Keys;
   std::string Typed;
   Screen_Check Shown;
   bool Types_Data = false;
   // What the step shows is drawn before the rest of its screen: the
   // screen is taken once it has stopped changing.
   bool Settles = false;
};

// Puts the data text where the program reads it.
using Prepare =
    std::function<void(const Workbench_Fixture&, Tmux_Session::Options&, const std::string&)>;

// The screen after each step, with the renditions of its cells.
// A run that Ends_With a status ends by itself once its last step is
// shown (a report at start-up): it is not greeted, and not quit.
inline std::vector<std::unique_ptr<Screen_Grid>> Run(const Prepare& prepare,
                                                     const std::string& data,
                                                     const std::vector<Step>& steps,
                                                     std::optional<int> ends_with = std::nullopt) {
   std::vector<std::unique_ptr<Screen_Grid>> grids;
   Workbench_Fixture fixture;
   auto options = fixture.Session();
   prepare(fixture, options, data);
   Tmux_Session session(options);
   if (!ends_with) {
      [&] { ASSERT_TRUE(session.Wait_For_Text("Greetings ")) << session.Screen(); }();
   }
   for (const Step& step : steps) {
      SCOPED_TRACE(step.What);
      if (!step.Keys.empty()) session.Send_Keys(step.Keys);
      if (step.Types_Data) session.Type(data);
      if (!step.Typed.empty()) session.Type(step.Typed);
      const bool shown = session.Wait_For(step.Settles ? Settled(step.Shown) : step.Shown);
      EXPECT_TRUE(shown) << session.Screen();
      const Workbench_Fixture::Geometry geometry;
      grids.push_back(std::make_unique<Screen_Grid>(geometry.Lines + 1, geometry.Columns,
                                                    Screen_Grid::Output::Apart));
      grids.back()->Feed(session.Screen_With_Attributes());
      if (!shown) break;
   }
   if (ends_with) {
      EXPECT_EQ(session.Wait_For_Exit(), ends_with) << session.Screen();
      return grids;
   }
   Workbench_Fixture::Back_To_Shell(session);
   Workbench_Fixture::Quit(session);
   return grids;
}

struct Span {
   int Line;
   int First;
   int Last;
};

// Every place the screen shows the text (its characters in cells in a row,
// the second cell of a wide character included).
inline std::vector<Span> Places(const Screen_Grid& grid, const std::string& text) {
   std::u32string wanted;
   for (char16_t c : Runtime::Decode_UTF8(text)) wanted += c;
   std::vector<Span> places;
   for (int line = 1; line <= grid.Lines(); ++line) {
      for (int column = 1; column <= grid.Columns(); ++column) {
         int at = column;
         std::size_t k = 0;
         while (k < wanted.size() && at <= grid.Columns() && grid.At(line, at).Char == wanted[k]) {
            ++k;
            ++at;
            while (at <= grid.Columns() && grid.At(line, at).Char == Screen_Grid::Wide_Tail) ++at;
         }
         if (k == wanted.size()) places.push_back({line, column, at - 1});
      }
   }
   return places;
}

inline bool Is_Digit(char32_t c) {
   return c >= U'0' && c <= U'9';
}

// Every cell outside the places of the plain text holds the same character
// (any digit for a digit: clocks go on between two runs) in the same
// rendition in both screens. Returns how often the plain text is shown.
inline std::size_t Expect_Same_Around(const Screen_Grid& plain, const Screen_Grid& data,
                                      const std::string& plain_text) {
   const std::vector<Span> skipped = Places(plain, plain_text);
   for (int line = 1; line <= plain.Lines(); ++line) {
      for (int column = 1; column <= plain.Columns(); ++column) {
         bool skip = false;
         for (const Span& span : skipped) {
            skip = skip || (span.Line == line && column >= span.First && column <= span.Last);
         }
         if (skip) continue;
         const auto& a = plain.At(line, column);
         const auto& b = data.At(line, column);
         const bool same = (a.Char == b.Char || (Is_Digit(a.Char) && Is_Digit(b.Char))) &&
                           a.Marks == b.Marks && a.Same_Rendition(b);
         EXPECT_TRUE(same) << "line " << line << ", column " << column << ": "
                           << testing::PrintToString(a) << " with plain data, "
                           << testing::PrintToString(b) << "\nplain:  " << plain.Row(line)
                           << "\nshown:  " << data.Row(line);
         if (!same) return skipped.size();
      }
   }
   return skipped.size();
}

// The screens of a run with plain data and of one with the data text,
// screen for screen. Returns the screens of the run with the data text.
inline std::vector<std::unique_ptr<Screen_Grid>> Expect_Same_Screens(
    const std::vector<std::unique_ptr<Screen_Grid>>& plain_grids,
    std::vector<std::unique_ptr<Screen_Grid>> data_grids, const std::string& plain,
    const std::vector<Step>& steps) {
   EXPECT_EQ(plain_grids.size(), steps.size());
   if (plain_grids.size() != steps.size()) return {};
   EXPECT_EQ(data_grids.size(), steps.size());
   if (data_grids.size() != steps.size()) return {};
   std::size_t shown = 0;
   for (std::size_t k = 0; k < steps.size(); ++k) {
      SCOPED_TRACE(steps[k].What);
      shown += Expect_Same_Around(*plain_grids[k], *data_grids[k], plain);
   }
   EXPECT_GT(shown, 0u) << "the plain text was never on the screen";
   return data_grids;
}

// The run with the data text and with plain data, screen for screen.
// Returns the screens of the run with the data text.
inline std::vector<std::unique_ptr<Screen_Grid>> Expect_As_With_Plain_Data(
    const Prepare& prepare, const std::string& plain, const std::string& data,
    const std::vector<Step>& steps, std::optional<int> ends_with = std::nullopt) {
   const auto plain_grids = Run(prepare, plain, steps, ends_with);
   auto data_grids = Run(prepare, data, steps, ends_with);
   return Expect_Same_Screens(plain_grids, std::move(data_grids), plain, steps);
}

// The same with the two runs side by side, each with a workbench, a
// terminal and directories of its own: a run spends most of its time
// waiting for the workbench's pauses and the screen's polls, so the two
// together take the time of one. What names the case (the scoped trace of
// the caller's thread, which the other thread's failures would not show).
inline std::vector<std::unique_ptr<Screen_Grid>> Expect_As_With_Plain_Data_Side_By_Side(
    const Prepare& prepare, const std::string& plain, const std::string& data,
    const std::vector<Step>& steps, std::optional<int> ends_with, const std::string& what) {
   // An exception fails the test, as it would out of a run of its own,
   // and never leaves the other thread unjoined.
   const auto run = [&](const std::string& text, const std::string& which) {
      SCOPED_TRACE(which);
      try {
         return Run(prepare, text, steps, ends_with);
      } catch (const std::exception& error) {
         ADD_FAILURE() << which << ": " << error.what();
         return std::vector<std::unique_ptr<Screen_Grid>>{};
      }
   };
   std::vector<std::unique_ptr<Screen_Grid>> plain_grids;
   std::thread plain_run([&] { plain_grids = run(plain, what + ", the run with plain data"); });
   auto data_grids = run(data, "the run with the data text");
   plain_run.join();
   return Expect_Same_Screens(plain_grids, std::move(data_grids), plain, steps);
}

inline Screen_Check Row_Has(int line, const std::string& text) {
   return [=](const std::string& s) {
      return Workbench_Fixture::Has(Workbench_Fixture::Row(s, line, 1), text);
   };
}

inline Screen_Check Screen_Has(const std::string& text) {
   return [=](const std::string& s) { return Workbench_Fixture::Has(s, text); };
}

}  // namespace Test_Support
