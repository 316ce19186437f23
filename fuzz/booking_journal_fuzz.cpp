// Feeds arbitrary bytes, as "zem-booking.txt", to the start's finishing of
// a booking's journal, in a scratch directory emptied before each input: it
// must either make the journal's writes and remove it, or refuse it with one
// of the program's own errors and every file as it was. Only the files a
// booking writes ever appear in the directory, and a journal made once and
// then again leaves the same files: nothing is appended twice.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "accounts/booking-journal.hpp"
#include "fuzz-files.hpp"
#include "runtime/errors.hpp"

namespace {

using Files = std::map<std::string, std::string>;

// The directory's entries; traps on one a booking never writes.
Files Entries() {
   static const std::set<std::string> allowed = {"zem-booking.txt",
                                                 "zem.balance.balance",
                                                 "zem.balance.invoice_num",
                                                 "zem.balance.outvoice_num",
                                                 "billed.txt",
                                                 "charged.txt",
                                                 "hardstock.txt",
                                                 "softstock.txt"};
   Files files;
   for (const auto& entry : std::filesystem::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      if (!allowed.contains(name) || !entry.is_regular_file()) __builtin_trap();
      files[name] = Fuzz::Get_File(name.c_str());
   }
   return files;
}

bool Finish() {
   try {
      Zem::Booking::Finish_Journal();
      return true;
   } catch (const Runtime::Error&) {
      return false;
   }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
   Fuzz::In_Private_Directory here;
   for (const auto& entry : std::filesystem::directory_iterator(".")) {
      std::filesystem::remove_all(entry.path());
   }
   const char* journal = "zem-booking.txt";
   Fuzz::Put_File(journal, data, size);
   const Files before = Entries();
   if (!Finish()) {
      // Refused: in a directory where every write can be made, only a
      // refusal before the first write fails a start.
      if (Entries() != before) __builtin_trap();
      return 0;
   }
   Files made = Entries();
   if (made.contains(journal)) __builtin_trap();
   // Made again from the same journal, nothing changes.
   Fuzz::Put_File(journal, data, size);
   if (!Finish() || Entries() != made) __builtin_trap();
   return 0;
}
