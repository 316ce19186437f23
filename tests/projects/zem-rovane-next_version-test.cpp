#include "projects/zem-rovane-next_version.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/zem-versions-version_io.hpp"
#include "base/zem.hpp"

namespace {

using Zem::Versions::Version_Record;

struct Step_Case {
   const char* From;
   bool Specifications;
   bool Implementations;
   const char* To;       // null when the step is refused
   const char* Refusal;  // the refusal's message
};

// Versions as their images, so the table reads as the user sees them.
Version_Record V(const char* image) {
   return Zem::Versions::Version_IO::Value(image);
}

const Step_Case Cases[] = {
    // The four cases on an ordinary version.
    {"1.2.3a", false, true, "1.2.4a", nullptr},
    {"1.2.3a", true, false, "1.3.0a", nullptr},
    {"1.2.3a", true, true, "1.3.0a", nullptr},
    {"1.2.3a", false, false, "1.3.0b", nullptr},
    {"1.2.3b", false, false, "1.2.4r", nullptr},
    {"1.2.3r", false, false, "1.2.4r", nullptr},
    {"1.2.3z", false, false, "1.2.4r", nullptr},
    // The letter: kept with bodies, 'a' for declarations alone.
    {"1.2.3q", false, true, "1.2.4q", nullptr},
    {"1.2.3q", true, true, "1.3.0q", nullptr},
    {"1.2.3q", true, false, "1.3.0a", nullptr},
    // The thresholds, just below and at them.
    {"1.253.5a", true, false, "1.254.0a", nullptr},
    {"1.254.5a", true, false, "1.254.6a", nullptr},
    {"1.254.1021c", true, true, "1.254.1022c", nullptr},
    {"1.254.1022c", true, true, "2.0.0c", nullptr},
    {"1.200.1021r", false, true, "1.200.1022r", nullptr},
    {"1.200.1022r", false, true, "2.0.0r", nullptr},
    {"1.254.1022a", false, false, "2.0.0b", nullptr},
    {"1.5.1022x", false, false, "1.6.0r", nullptr},
    {"1.254.1022x", false, false, "2.0.0r", nullptr},
    {"2397.254.1022a", true, false, "2398.0.0a", nullptr},
    // The major part at its limit, with room left elsewhere: no refusal.
    {"2398.3.1021b", false, true, "2398.3.1022b", nullptr},
    {"2398.253.1022a", true, true, "2398.254.0a", nullptr},
    {"2398.254.1021b", false, false, "2398.254.1022r", nullptr},
    // The five refusals.
    {"2398.3.1022b", false, true, nullptr, "zem-rovane:239 instantiated at brackmoor:152"},
    {"2398.254.1022a", true, true, nullptr, "zem-rovane:252 instantiated at brackmoor:152"},
    {"2399.254.1022b", true, false, nullptr, "zem-rovane:267 instantiated at brackmoor:152"},
    {"2398.254.1022a", false, false, nullptr, "zem-rovane:281 instantiated at brackmoor:152"},
    {"2398.254.1022r", false, false, nullptr, "zem-rovane:297 instantiated at brackmoor:152"},
};

std::string Image(const Version_Record& version) {
   return Zem::Versions::Version_IO::Image(version, '.');
}

TEST(Zem_Rovane_Next_Version, Steps_And_Refusals_Follow_The_Changes_And_The_Limits) {
   for (const auto& c : Cases) {
      SCOPED_TRACE(std::string(c.From) + " S=" + std::to_string(c.Specifications) +
                   " I=" + std::to_string(c.Implementations));
      const Version_Record from = V(c.From);
      ASSERT_EQ(Image(from), c.From);  // the table's own versions read whole
      if (c.To != nullptr) {
         EXPECT_EQ(Image(Zem::Rovane::Next_Version(from, c.Specifications, c.Implementations)),
                   c.To);
         continue;
      }
      try {
         Zem::Rovane::Next_Version(from, c.Specifications, c.Implementations);
         ADD_FAILURE() << "no refusal";
      } catch (const Zem::Impl_Limit& error) {
         EXPECT_EQ(error.Full_Name(), "ZEM.IMPL_LIMIT");
         EXPECT_EQ(error.Message(), c.Refusal);
      }
   }
}

// The one-argument form reads the two flags at the moment of the call.
TEST(Zem_Rovane_Next_Version, The_Short_Form_Reads_The_Flags_When_Called) {
   struct Flags_Restored {
      ~Flags_Restored() {
         Zem::Rovane::New_Specifications_Flag = false;
         Zem::Rovane::New_Implementations_Flag = false;
      }
   } restored;
   const Version_Record from = V("1.2.3b");
   EXPECT_EQ(Image(Zem::Rovane::Next_Version(from)), "1.2.4r");
   Zem::Rovane::New_Implementations_Flag = true;
   EXPECT_EQ(Image(Zem::Rovane::Next_Version(from)), "1.2.4b");
   Zem::Rovane::New_Specifications_Flag = true;
   EXPECT_EQ(Image(Zem::Rovane::Next_Version(from)), "1.3.0b");
   Zem::Rovane::New_Implementations_Flag = false;
   EXPECT_EQ(Image(Zem::Rovane::Next_Version(from)), "1.3.0a");
}

}  // namespace
