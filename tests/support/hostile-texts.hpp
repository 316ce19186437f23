#pragma once
// Texts a data file or the user's typing may hold that are wider on the
// screen than their characters, or not text at all (control characters and
// escape sequences other than colours), and the check that a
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

inline std::u16string Repeated(std::u16string_view text, int times) {
   std::u16string repeated;
   for (int k = 0; k < times; ++k) repeated += text;
   return repeated;
}

inline const std::vector<Hostile_Text>& Hostile_Texts() {
   static const std::vector<Hostile_Text> texts{
       {"a Tab", u"Bolt\tM8"},
       {"300 characters after a Tab", u"\t" + std::u16string(299, u'w')},
       {"escape sequences only", u"\x1b[1m\x1b[7m\x1b[31m"},
       {"ending in half an escape sequence", u"Name\x1b[3"},
       {"300 characters ending in half an escape sequence",
        std::u16string(300, u'h') + u"\x1b[1;3"},
       // Two columns each: the characters alone would fit where they do not.
       {"14 CJK characters, 28 columns",
        u"\u5927\u962a\u5e9c\u5927\u962a\u5e02\u5317\u533a"
        u"\u6885\u7530\u4e00\u4e01\u76ee\u5546"},
       {"a letter, then wide kana, hangul and full-width forms",
        u"a" + Repeated(u"\u3042\ud55c\uff21\u2615", 40)},
       {"a terminal title request between two long runs",
        std::u16string(100, u'a') + u"\x1b]0;t\a" + std::u16string(100, u'z')},
       {"cursor moves and a screen clear", u"\x1b[2J\x1b[1;1Hgone\x1b[5A\r\n\b"},
       {"C1 controls and DEL", u"\u009b2J\u0085\u009d0;t\u009c\x7f" + std::u16string(50, u'c')},
       {"a combining mark on every letter", Repeated(u"e\u0301", 150)},
       {"a combining mark first", u"\u0301" + std::u16string(30, u'k')},
   };
   return texts;
}

// A text from outside as bytes, with a plain text as wide on the screen as
// it shows there: its colour, its control characters in caret form, its
// wide characters. Each starts with "Q", so that a completion of "Q" finds
// the file named by it; a plain text holds a character the system shell
// reads specially where its text does, so that a completion quotes both.
struct Outside_Bytes {
   const char* Why;
   std::string Bytes;
   std::string Plain;  // as many columns as Bytes shows in
};

// Read as UTF-8 (a file's name).
inline const std::vector<Outside_Bytes>& Hostile_UTF8_Texts() {
   static const std::vector<Outside_Bytes> texts{
       {"a colour that reverses", "Q\x1b[7mrv", "Q;v"},
       {"a title request", "Q\x1b]0;T\a", "Qabcdef;h"},  // Q^[]0;T^G
       {"a shift-out", "Q\x0eR", "QabR"},                // Q^NR
       {"CJK", "Q\u4e2d\u6587", "Qabcd"},
       {"U+1F600", "Q\U0001F600R", "QabR"},
   };
   return texts;
}

// Read one byte a character (a project's name).
inline const std::vector<Outside_Bytes>& Hostile_Latin1_Texts() {
   static const std::vector<Outside_Bytes> texts{
       {"a colour that reverses", "Q\x1b[7mrv", "Q;v"},
       {"a title request", "Q\x1b]0;T\a", "Qabcdef;h"},
       {"a shift-out", "Q\x0eR", "QabR"},
       {"a byte above 127", "Q\xc3\xa9R", "QabR"},  // Q\u00c3\u00a9R
       // The bytes of U+1F600: a letter and three C1 controls, M-^_M-^XM-^@.
       {"the bytes of U+1F600", "Q\xf0\x9f\x98\x80R", "Q" + std::string(13, 'a') + "R"},
   };
   return texts;
}

// Whether every cell of the window's frame still holds a frame character,
// with nothing joined to it. Windows that meet share frame cells, so any of
// "+-|" (and "[X]" on the top line) counts; a text that ran past its
// window's interior would have left a character of its own there, and a
// text that starts with a combining mark, placed next to the frame, would
// have joined the mark to it.
inline ::testing::AssertionResult Frame_Is_Whole(const Screen_Grid& grid,
                                                 const Zem::ANSI::Windows::Metrics_Record& window) {
   const int last_line = window.Line + window.Height - 1;
   const int last_column = window.Column + window.Width - 1;
   for (int line = window.Line; line <= last_line; ++line) {
      const bool across = line == window.Line || line == last_line;
      for (int column = window.Column; column <= last_column; ++column) {
         if (!across && column != window.Column && column != last_column) continue;
         const char32_t c = grid.At(line, column).Char;
         const bool mark = line == window.Line && column >= last_column - 3;
         if ((c == u'+' || c == u'-' || c == u'|' ||
              (mark && (c == u'[' || c == u'X' || c == u']'))) &&
             grid.At(line, column).Marks.empty()) {
            continue;
         }
         return ::testing::AssertionFailure()
                << "the frame of the window at " << window.Line << ";" << window.Column
                << " holds \"" << grid.Text(line, column, 1)
                << Runtime::Encode_UTF8(grid.At(line, column).Marks) << "\" at " << line << ";"
                << column;
      }
   }
   return ::testing::AssertionSuccess();
}

}  // namespace Test_Support
