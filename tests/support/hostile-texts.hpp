#pragma once
// Texts a data file or the user's typing may hold that are wider on the
// screen than their characters, or not text at all, and the check that a
// window's frame is still whole on the screen grid once a mode has drawn
// them: a text that ran past its room would have written over the frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen-grid.hpp"
#include "terminal/ansi_windows.hpp"

namespace Test_Support {

struct Hostile_Text {
   const char* Why;
   std::u16string Text;
};

inline const std::vector<Hostile_Text>& Hostile_Texts() {
   static const std::vector<Hostile_Text> texts{
       {"a Tab", u"Bolt\tM8"},
       {"300 characters after a Tab", u"\t" + std::u16string(299, u'w')},
       {"escape sequences only", u"\x1b[1m\x1b[7m\x1b[31m"},
       {"ending in half an escape sequence", u"Name\x1b[3"},
       {"300 characters ending in half an escape sequence",
        std::u16string(300, u'h') + u"\x1b[1;3"},
   };
   return texts;
}

// The frame of the window as the window layer draws it: the top line with
// its "[X]", the bottom line, and the side lines between them.
inline ::testing::AssertionResult Frame_Is_Whole(const Screen_Grid& grid,
                                                 const Zem::ANSI::Windows::Metrics_Record& window) {
   const std::size_t inside = static_cast<std::size_t>(window.Width - 2);
   const std::string top = "+" + std::string(inside - 3, '-') + "[X]+";
   const std::string bottom = "+" + std::string(inside, '-') + "+";
   auto differs = [&](int line, const std::string& found, const std::string& expected) {
      return ::testing::AssertionFailure()
             << "window at " << window.Line << ";" << window.Column << ", line " << line << ": \""
             << found << "\" where the frame has \"" << expected << "\"";
   };
   const int last = window.Line + window.Height - 1;
   if (grid.Text(window.Line, window.Column, window.Width) != top) {
      return differs(window.Line, grid.Text(window.Line, window.Column, window.Width), top);
   }
   if (grid.Text(last, window.Column, window.Width) != bottom) {
      return differs(last, grid.Text(last, window.Column, window.Width), bottom);
   }
   for (int line = window.Line + 1; line < last; ++line) {
      const std::string sides =
          grid.Text(line, window.Column, 1) + grid.Text(line, window.Column + window.Width - 1, 1);
      if (sides != "||") return differs(line, sides, "||");
   }
   return ::testing::AssertionSuccess();
}

}  // namespace Test_Support
