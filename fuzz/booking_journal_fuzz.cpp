// Feeds arbitrary bytes to the start's finishing of a booking's journal, in
// a scratch directory emptied before each input. The input is the journal,
// then, each after a zero byte, what "billed.txt" and "charged.txt" hold
// before the start (a part left out: no such file). A journal that ends
// with a "CHECKSUM" line has its checksum made right, so that the replay is
// reached by journals of both forms, not only by those of the build before.
//
// The start must either make the journal's writes and remove it, or refuse
// it with one of the program's own errors and every file as it was. Only
// the files a booking writes ever appear in the directory. And a start
// that made the journal's first writes, any number of them, before a kill
// took it leaves, made again, the same files as one that made them all:
// nothing is appended twice and nothing made is refused.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "accounts/booking-journal.hpp"
#include "fuzz-files.hpp"
#include "runtime/errors.hpp"

namespace {

using Files = std::map<std::string, std::string>;

constexpr const char* Journal = "zem-booking.txt";

// The directory's entries; traps on one a booking never writes.
Files Entries() {
   static const std::set<std::string> allowed = {
       Journal,      "zem.balance.balance", "zem.balance.invoice_num", "zem.balance.outvoice_num",
       "billed.txt", "charged.txt",         "hardstock.txt",           "softstock.txt"};
   Files files;
   for (const auto& entry : std::filesystem::directory_iterator(".")) {
      const std::string name = entry.path().filename().string();
      if (!allowed.contains(name) || !entry.is_regular_file()) __builtin_trap();
      files[name] = Fuzz::Get_File(name.c_str());
   }
   return files;
}

void Put(const std::string& name, std::string_view content) {
   Fuzz::Put_File(name.c_str(), reinterpret_cast<const std::uint8_t*>(content.data()),
                  content.size());
}

// Makes the directory hold exactly these files.
void Restore(const Files& files) {
   for (const auto& entry : std::filesystem::directory_iterator(".")) {
      std::filesystem::remove_all(entry.path());
   }
   for (const auto& [name, content] : files) Put(name, content);
}

// The journal with its last line, when it is a checksum line, made right:
// "CHECKSUM", a blank and the CRC-32 of every byte before it in hex.
std::string With_Right_Checksum(std::string_view journal) {
   const bool ended = journal.ends_with('\n');
   std::string_view body = ended ? journal.substr(0, journal.size() - 1) : journal;
   const auto line_start = body.rfind('\n');
   if (line_start == std::string_view::npos) return std::string(journal);
   if (!body.substr(line_start + 1).starts_with("CHECKSUM")) return std::string(journal);
   std::string text(body.substr(0, line_start + 1));
   const auto checksum = static_cast<std::uint32_t>(::crc32_z(
       ::crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data()), text.size()));
   static constexpr char Digits[] = "0123456789abcdef";
   text += "CHECKSUM ";
   for (int shift = 28; shift >= 0; shift -= 4) text += Digits[(checksum >> shift) & 0xF];
   if (ended) text += '\n';
   return text;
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
   std::string_view input(reinterpret_cast<const char*>(data), size);
   Files start;
   const auto first_zero = input.find('\0');
   start[Journal] = With_Right_Checksum(input.substr(0, first_zero));
   if (first_zero != std::string_view::npos) {
      std::string_view voices = input.substr(first_zero + 1);
      const auto second_zero = voices.find('\0');
      start["billed.txt"] = std::string(voices.substr(0, second_zero));
      if (second_zero != std::string_view::npos) {
         start["charged.txt"] = std::string(voices.substr(second_zero + 1));
      }
   }
   Restore(start);
   const Files before = Entries();
   if (!Finish()) {
      // Refused: in a directory where every write can be made, only a
      // refusal before the first write fails a start.
      if (Entries() != before) __builtin_trap();
      return 0;
   }
   const Files made = Entries();
   if (made.contains(Journal)) __builtin_trap();
   // A kill after the first K writes, for every K (all of them included:
   // a kill before the journal's removal), then a start.
   const Zem::Booking::Journal_Record writes = Zem::Booking::Journal_Value(before.at(Journal));
   for (std::size_t k = 0; k <= writes.size(); ++k) {
      Restore(before);
      try {
         for (std::size_t i = 0; i < k; ++i) Zem::Booking::Make_Write(writes[i]);
      } catch (const Runtime::Error&) {
         __builtin_trap();  // the start made each of them
      }
      if (!Finish() || Entries() != made) __builtin_trap();
   }
   return 0;
}
