// The fixture's own guarantee: a sanitizer report written by a program a
// test started fails that test, even when the program ends as if all were
// well.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>

#include "support/e2e-fixture.hpp"

namespace {

using Test_Support::Tmux_Session;
using Test_Support::Workbench_Fixture;

std::optional<int> status;

// Runs the faulty program through a fixture of its own, which is gone when
// this returns: its teardown has had its say.
void Run_Faulty(const char* fault) {
   Workbench_Fixture fixture;
   Tmux_Session session(fixture.Program_Session(FAULTY_PROGRAM, {fault}));
   status = session.Wait_For_Exit();
}

#if defined(__SANITIZE_ADDRESS__)
TEST(Sanitizer_Reports, A_Leak_Fails_The_Test_That_Started_The_Program) {
   EXPECT_NONFATAL_FAILURE(Run_Faulty("leak"), "LeakSanitizer: detected memory leaks");
   EXPECT_NE(status, std::optional<int>(0));
}
#elif defined(__SANITIZE_THREAD__)
TEST(Sanitizer_Reports, A_Race_Fails_The_Test_That_Started_The_Program) {
   EXPECT_NONFATAL_FAILURE(Run_Faulty("race"), "ThreadSanitizer: data race");
   EXPECT_NE(status, std::optional<int>(0));
}
#else
// Without a sanitizer the same faults go unseen and nothing fails: the
// teardown reports only what a sanitizer wrote.
TEST(Sanitizer_Reports, Without_A_Sanitizer_The_Faults_Go_Unreported) {
   for (const char* fault : {"leak", "race"}) {
      SCOPED_TRACE(fault);
      Run_Faulty(fault);
      EXPECT_EQ(status, std::optional<int>(0));
   }
}
#endif

}  // namespace
