/*
 * Prepares one end-to-end test's surroundings, starts programs in them, and drives and reads the
 * terminal they run in. Sessions and direct runs take their directory and environment from the
 * same temporary directories, so sanitizer output from either lands where the destructor looks for
 * it. The key-pressing steps wait for the screen to change before they go on, and the screen
 * readers share one splitting into lines, counted from 1.
 */
#include "support/e2e-fixture.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "runtime/column-widths.hpp"
#include "runtime/wide-text.hpp"

namespace Test_Support {

namespace {
// Adds the report path to what the variable already holds for the sanitizer.
std::string Sanitizer_Options(const char* variable, const std::filesystem::path& reports) {
   const char* present = std::getenv(variable);
   std::string options = present ? present : "";
   // Sanitizer options are separated by colons, so "halt_on_error=1" becomes
   // "halt_on_error=1:log_path=<reports>/report". The sanitizer adds the process id to that path,
   // so several programs leave separate files.
   if (!options.empty()) options += ':';
   return options + "log_path=" + (reports / "report").string();
}
}  // namespace

Workbench_Fixture::Workbench_Fixture(Usage_Program usage_program) {
   if (usage_program == Usage_Program::NONE) return;
   std::filesystem::create_directories(home_ / "bin");
   Write_File(home_ / "bin" / "zem_cpu", "#!/bin/sh\necho 3.2\n");
   // The stub is a script and needs its execute bit. This replaces the whole mode with 0700,
   // leaving group and others no access.
   std::filesystem::permissions(home_ / "bin" / "zem_cpu", std::filesystem::perms::owner_all);
}

Workbench_Fixture::~Workbench_Fixture() {
   // The body runs before the members are destroyed, so the reports directory still exists here.
   // ADD_FAILURE does not return, so every report is shown.
   for (const std::string& report : Sanitizer_Reports()) {
      ADD_FAILURE() << "sanitizer report of a program the test started:\n" << report;
   }
}

std::map<std::string, std::string> Workbench_Fixture::Environment(const std::string& term) const {
   return {{"HOME", Home().string()},
           {"TERM", term},
           {"USER", "tester"},
           {"LANG", "en_US.UTF-8"},
           {"ASAN_OPTIONS", Sanitizer_Options("ASAN_OPTIONS", Reports())},
           {"UBSAN_OPTIONS", Sanitizer_Options("UBSAN_OPTIONS", Reports())},
           {"TSAN_OPTIONS", Sanitizer_Options("TSAN_OPTIONS", Reports())}};
}

void Workbench_Fixture::Allow_Tracing(std::map<std::string, std::string>& environment) {
   // Expects a map made by Environment, whose value is never empty. Coming last, this setting wins
   // over an earlier detect_leaks.
   environment["ASAN_OPTIONS"] += ":detect_leaks=0";
}

Tmux_Session::Options Workbench_Fixture::Session(const std::vector<std::string>& switches,
                                                 Geometry geometry, const std::string& term) const {
   Tmux_Session::Options options;
   options.Directory = Directory();
   options.Arguments = {BRACKMOOR_BINARY};
   if (geometry.Lines != Geometry::Default_Lines || geometry.Columns != Geometry::Default_Columns) {
      options.Arguments.push_back("-g");
      // Lines come first: 24 lines by 80 columns gives "-g 24x80".
      options.Arguments.push_back(std::to_string(geometry.Lines) + "x" +
                                  std::to_string(geometry.Columns));
   }
   options.Arguments.insert(options.Arguments.end(), switches.begin(), switches.end());
   options.Environment = Environment(term);
   options.Width = geometry.Columns;
   options.Height = geometry.Lines;
   return options;
}

Tmux_Session::Options Workbench_Fixture::Program_Session(
    const std::string& program, const std::vector<std::string>& arguments) const {
   Tmux_Session::Options options;
   options.Directory = Directory();
   options.Arguments = {program};
   options.Arguments.insert(options.Arguments.end(), arguments.begin(), arguments.end());
   options.Environment = Environment();
   options.Width = Geometry::Default_Columns;
   options.Height = Geometry::Default_Lines;
   return options;
}

Program_Result Workbench_Fixture::Run(const std::vector<std::string>& switches) const {
   return Run_Program(BRACKMOOR_BINARY, switches, Directory(), Environment());
}

std::vector<std::string> Workbench_Fixture::Sanitizer_Reports() const {
   std::vector<std::string> reports;
   for (const auto& name : Entries(Reports())) reports.push_back(Read_File(Reports() / name));
   return reports;
}

void Workbench_Fixture::Wait_For_Shell(const Tmux_Session& session) {
   // A failed ASSERT leaves only this step, not the calling test. The name in the greeting is the
   // USER that Environment sets.
   ASSERT_TRUE(session.Wait_For_Text("Greetings tester!")) << session.Screen();
}

void Workbench_Fixture::Quit(Tmux_Session& session) {
   // An empty result, from a question that never came or a program that did not end, also differs
   // from 0. The terminal mode is compared only after the exit.
   ASSERT_EQ(Confirm_Quit(session), std::optional<int>(0)) << session.Screen();
   EXPECT_EQ(session.Mode_After(), session.Mode_Before());
}

void Workbench_Fixture::Back_To_Shell(Tmux_Session& session) {
   Switch(session, "F10", "Main menu");
   session.Send_Keys({"Escape", "Escape"});
   ASSERT_TRUE(session.Wait_For([](const std::string& s) {
      // A "$" alone could already be on the screen beside the open menu, so the menu must be gone
      // too.
      return !Has(s, "Main menu") && Has(s, "$");
   })) << session.Screen();
}

void Workbench_Fixture::Switch(Tmux_Session& session, const std::string& key,
                               const std::string& shown) {
   session.Send_Keys({key});
   ASSERT_TRUE(session.Wait_For_Text(shown)) << key << "\n" << session.Screen();
}

std::vector<std::string> Workbench_Fixture::Lines(const std::string& screen) {
   std::vector<std::string> lines;
   std::istringstream in(screen);
   for (std::string line; std::getline(in, line);) {
      // For a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, leaving
      // an empty line. Such lines are kept, so line n stays at index n - 1.
      lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
   }
   return lines;
}

std::string Workbench_Fixture::Row(const std::string& screen, int line, int column,
                                   std::size_t width) {
   auto lines = Lines(screen);
   if (line < 1 || static_cast<std::size_t>(line) > lines.size()) return "";
   const std::string& text = lines[static_cast<std::size_t>(line) - 1];
   auto first = static_cast<std::size_t>(column - 1);
   // Column 0 has wrapped to a huge offset by now; this test turns it, and any start past the
   // text, into an empty result.
   if (column < 1 || first >= text.size()) return "";
   std::string part = text.substr(first, width);
   // Cutting to a width can expose new blanks: "ab cd" from column 1, width 3, gives "ab " and
   // then "ab".
   return part.substr(0, part.find_last_not_of(' ') + 1);
}

std::vector<std::string> Workbench_Fixture::Cells(const std::string& screen, int line) {
   std::vector<std::string> cells;
   const std::vector<std::string> lines = Lines(screen);
   if (line < 1 || static_cast<std::size_t>(line) > lines.size()) return cells;
   const Runtime::Column_Widths widths;
   for (char16_t c : Runtime::Decode_UTF8(lines[static_cast<std::size_t>(line) - 1])) {
      const int width = widths.Of(c);
      // A mark that starts the line has no cell to join and gets its own.
      if (width == 0 && !cells.empty()) {
         cells.back() += Runtime::Encode_UTF8(c);  // a combining mark joins its character
         continue;
      }
      cells.push_back(Runtime::Encode_UTF8(c));
      // The empty second cell keeps index and column in step: "a", a wide character and "b" put
      // "b" at index 3, column 4.
      if (width == 2) cells.emplace_back();
   }
   return cells;
}

std::optional<int> Confirm_Quit(Tmux_Session& session) {
   session.Send_Keys({"Escape", "Escape"});
   // The second pair of Escapes is held back until the question shows, so it answers the question.
   if (!session.Wait_For_Text("Realy quit ?")) return std::nullopt;
   session.Send_Keys({"Escape", "Escape"});
   return session.Wait_For_Exit();
}

void Give_To(const std::filesystem::path& directory, uid_t user) {
   if (::chown(directory.c_str(), user, user) != 0) Fixture_Failed("cannot give", directory, errno);
   for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
      // lchown changes a symbolic link itself, and the iterator does not descend through links to
      // directories, so targets outside the tree keep their owner.
      if (::lchown(entry.path().c_str(), user, user) != 0) {
         Fixture_Failed("cannot give", entry.path(), errno);
      }
   }
}

}  // namespace Test_Support
