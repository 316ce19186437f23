#include "accounts/booking-journal.hpp"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <iterator>
#include <map>

#include "accounts/zem-accountant.hpp"
#include "accounts/zem-balance.hpp"
#include "accounts/zem-stocks_manager.hpp"
#include "runtime/errors.hpp"
#include "runtime/files.hpp"
#include "runtime/line-reader.hpp"
#include "runtime/whole-append.hpp"

namespace Zem::Booking {

namespace {

constexpr std::string_view First_Line = "BOOKING";
constexpr std::string_view Last_Line = "END";
constexpr std::string_view Checksum_Word = "CHECKSUM ";
constexpr char Hex_Digits[] = "0123456789abcdef";
// Far beyond any voice file, and within every file offset.
constexpr std::uint64_t At_Last = std::uint64_t{1} << 48;

std::string_view Kind_Name(Write_Kind_Enum kind) {
   return kind == Write_Kind_Enum::WHOLE ? "WHOLE" : "APPEND";
}

int Hex_Value(char digit) {
   if (digit >= '0' && digit <= '9') return digit - '0';
   if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
   throw Runtime::Data_Error();
}

void Put_Hex(std::string& text, unsigned char byte) {
   text += Hex_Digits[byte >> 4];
   text += Hex_Digits[byte & 0xF];
}

std::uint32_t Checksum_Of(std::string_view bytes) {
   return static_cast<std::uint32_t>(::crc32_z(
       ::crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

std::string Checksum_Line(std::string_view bytes) {
   const std::uint32_t checksum = Checksum_Of(bytes);
   std::string line(Checksum_Word);
   for (int shift = 24; shift >= 0; shift -= 8) {
      Put_Hex(line, static_cast<unsigned char>(checksum >> shift));
   }
   return line;
}

std::string Bytes_Of(std::string_view hex) {
   if (hex.size() % 2 != 0) throw Runtime::Data_Error();
   std::string bytes;
   bytes.reserve(hex.size() / 2);
   for (std::size_t i = 0; i < hex.size(); i += 2) {
      bytes += static_cast<char>(Hex_Value(hex[i]) * 16 + Hex_Value(hex[i + 1]));
   }
   return bytes;
}

// Whether the bytes are one voice header, as the voice files are read: seven
// ended lines that the voice reader takes.
bool Is_Voice_Header(const std::string& bytes) {
   if (!bytes.ends_with('\n') || std::count(bytes.begin(), bytes.end(), '\n') != 7) return false;
   try {
      Runtime::Wide_Line_Reader lines = Runtime::Wide_Lines_Of(bytes);
      Accountant::Abstracted_Voice voice;
      Accountant::Read_Voice_Header(voice, lines);
      return true;
   } catch (const Runtime::Error&) {
      return false;
   }
}

bool Is_Money(std::int32_t amount) {
   return amount >= Accountant::Money_First && amount <= Accountant::Money_Last;
}

bool Is_Balance(const std::string& bytes) {
   using Codec = Runtime::Image_Codec<Balance::Balance_Record>;
   if (bytes.size() != Codec::Size) return false;
   const Balance::Balance_Record balance =
       Codec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()));
   return Is_Money(balance.Capital) && Is_Money(balance.Material) && Is_Money(balance.TVA_In) &&
          Is_Money(balance.TVA_Out);
}

// A counter a booking has stepped: the first voice is numbered 1.
bool Is_Counter(const std::string& bytes) {
   using Codec = Runtime::Image_Codec<std::int32_t>;
   return bytes.size() == Codec::Size &&
          Codec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data())) >= 1;
}

// Whether the write is one that a booking makes.
bool Is_Booking_Write(const Journal_Write& write) {
   const std::string& name = write.File_Name;
   const std::string& bytes = write.Content;
   if (write.Kind == Write_Kind_Enum::APPEND) {
      return (name == Accountant::Invoices_File_Name || name == Accountant::Outvoices_File_Name) &&
             Is_Voice_Header(bytes);
   }
   if (name == Balance::Balance.File_Name()) return Is_Balance(bytes);
   if (name == Balance::Invoice_Num.File_Name() || name == Balance::Outvoice_Num.File_Name()) {
      return Is_Counter(bytes);
   }
   // A stock table by the loader's rule and nothing more: a booking writes
   // what the program loaded, whatever its records hold.
   if (name == Stocks_Manager::Hardware_File_Name) {
      return Stocks_Manager::Is_Stock_File(Stocks_Manager::Hardware_Stocks, bytes);
   }
   if (name == Stocks_Manager::Software_File_Name) {
      return Stocks_Manager::Is_Stock_File(Stocks_Manager::Software_Stocks, bytes);
   }
   return false;
}

bool Is_Stock_Write(const Journal_Write& write) {
   return write.Kind == Write_Kind_Enum::WHOLE &&
          (write.File_Name == Stocks_Manager::Hardware_File_Name ||
           write.File_Name == Stocks_Manager::Software_File_Name);
}

// The blank-separated fields of a line, empty ones included.
std::vector<std::string_view> Fields_Of(std::string_view line) {
   std::vector<std::string_view> fields;
   for (;;) {
      const auto blank = line.find(' ');
      fields.push_back(line.substr(0, blank));
      if (blank == line.npos) return fields;
      line.remove_prefix(blank + 1);
   }
}

// A size in decimal digits, no sign and no leading zero.
std::uint64_t Size_Of(std::string_view digits) {
   std::uint64_t size = 0;
   const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
   if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
       (digits.size() > 1 && digits.front() == '0') || size > At_Last) {
      throw Runtime::Data_Error();
   }
   return size;
}

// Whether no two writes of the journal are of one file: each write is then
// made again safely, whatever the others made before a kill (a second
// append to a voice file would find the first one's voice where its own
// should go).
bool One_Write_Per_File(const Journal_Record& journal) {
   for (auto write = journal.begin(); write != journal.end(); ++write) {
      if (std::any_of(journal.begin(), write, [&](const Journal_Write& earlier) {
             return earlier.File_Name == write->File_Name;
          })) {
         return false;
      }
   }
   return true;
}

Journal_Write Write_Of(std::string_view line) {
   const std::vector<std::string_view> fields = Fields_Of(line);
   Journal_Write write;
   if (fields.size() == 3 && fields[0] == Kind_Name(Write_Kind_Enum::WHOLE)) {
      write.Kind = Write_Kind_Enum::WHOLE;
   } else if ((fields.size() == 3 || fields.size() == 4) &&
              fields[0] == Kind_Name(Write_Kind_Enum::APPEND)) {
      write.Kind = Write_Kind_Enum::APPEND;
      if (fields.size() == 4) write.At = Size_Of(fields[2]);
   } else {
      throw Runtime::Data_Error();
   }
   write.File_Name = fields[1];
   write.Content = Bytes_Of(fields.back());
   if (!Is_Booking_Write(write)) throw Runtime::Data_Error();
   return write;
}

// Where the voice file stands against an append made again: the voice at
// its size before the append, only a first part of it (none at all when the
// file has that size), or neither.
enum class Append_State { MADE, TO_MAKE, FOREIGN };

Append_State State_Of(const Journal_Write& write, const std::string& held) {
   if (!write.At) return held.ends_with(write.Content) ? Append_State::MADE : Append_State::TO_MAKE;
   const std::uint64_t at = *write.At;
   if (held.size() < at) return Append_State::FOREIGN;
   const std::string_view after = std::string_view(held).substr(at);
   if (after.starts_with(write.Content)) {
      return after.size() == write.Content.size() ? Append_State::MADE : Append_State::FOREIGN;
   }
   return write.Content.starts_with(after) ? Append_State::TO_MAKE : Append_State::FOREIGN;
}

// What a file holds; empty when it is not there. A file the system cannot
// tell is there is Use_Error naming it, never taken for an empty one.
std::string Held_By(const std::string& name) {
   return Runtime::Files::Exists(name).Yes_Or_No() ? Runtime::Files::Read_All(name) : std::string();
}

Runtime::Use_Error Foreign_Voice_File(const std::string& name) {
   return Runtime::Use_Error(Runtime::Quoting(name, "not as the booking's journal left it"));
}

// Use_Error, naming File_Name, when the directory a write puts a new entry
// in (a rewrite's temporary file, a voice file made, the journal removed)
// and syncs cannot be read, written and searched.
void Check_Directory(const std::string& file_name, const std::string& target) {
   const std::string directory = Runtime::Files::Directory_Part(target);
   try {
      Runtime::Files::Check_Access(directory, R_OK | W_OK | X_OK);
   } catch (const Runtime::Use_Error& error) {
      throw Runtime::Use_Error(file_name + ": " + error.Message());
   }
}

// Checks the write along the path it takes (through links to the file
// they lead to, that file's directory included), against the files as the
// writes before it in the journal leave them: Voices holds what each voice
// file will hold then.
void Check_Write(const Journal_Write& write, std::map<std::string, std::string>& voices) {
   const std::string target = Runtime::Files::Final_Target(write.File_Name);
   Check_Directory(write.File_Name, target);
   // Not there, or a regular file; anything else, or a file the system
   // cannot tell, is refused by name.
   // Both follow the links, and name the file as the journal does.
   if (Runtime::Files::Size_If_There(write.File_Name)) {
      // Read to compare; an append writes into the file itself, a rewrite
      // only replaces it.
      Runtime::Files::Check_Access(write.File_Name,
                                   write.Kind == Write_Kind_Enum::APPEND ? R_OK | W_OK : R_OK);
   }
   if (write.Kind != Write_Kind_Enum::APPEND) return;
   if (!voices.contains(write.File_Name)) voices[write.File_Name] = Held_By(write.File_Name);
   std::string& held = voices[write.File_Name];
   switch (State_Of(write, held)) {
      case Append_State::FOREIGN:
         throw Foreign_Voice_File(write.File_Name);
      case Append_State::TO_MAKE:
         held.resize(write.At.value_or(held.size()));
         held += write.Content;
         break;
      case Append_State::MADE:
         break;
   }
}

}  // namespace

std::string Journal_Image(const Journal_Record& Journal) {
   std::string text(First_Line);
   text += '\n';
   for (const Journal_Write& write : Journal) {
      text += Kind_Name(write.Kind);
      text += ' ';
      text += write.File_Name;
      text += ' ';
      if (write.Kind == Write_Kind_Enum::APPEND && write.At) {
         text += std::to_string(*write.At);
         text += ' ';
      }
      for (char byte : write.Content) Put_Hex(text, static_cast<unsigned char>(byte));
      text += '\n';
   }
   text += Last_Line;
   text += '\n';
   text += Checksum_Line(text);
   text += '\n';
   return text;
}

Journal_Record Journal_Value(std::string_view Image) {
   std::vector<std::string> lines = Runtime::Files::Split_Lines(Image);
   std::size_t at = 0;  // the line being read, from 0
   try {
      // The checksum first, so that a damaged byte is found as damage
      // before it can read as other data.
      if (Image.ends_with('\n') && lines.size() > 1 && lines.back().starts_with(Checksum_Word)) {
         at = lines.size() - 1;
         const std::string_view body = Image.substr(0, Image.size() - lines.back().size() - 1);
         if (lines.back() != Checksum_Line(body)) throw Runtime::Data_Error();
         lines.pop_back();
         at = 0;
      }
      if (lines.empty() || lines.front() != First_Line) throw Runtime::Data_Error();
      Journal_Record journal;
      for (at = 1; at < lines.size() && lines[at] != Last_Line; ++at) {
         journal.push_back(Write_Of(lines[at]));
         if (!One_Write_Per_File(journal)) throw Runtime::Data_Error();
      }
      // The last line, ended, and nothing after it.
      if (at + 1 != lines.size() || !Image.ends_with('\n')) {
         if (at + 1 < lines.size()) ++at;
         throw Runtime::Data_Error();
      }
      return journal;
   } catch (Runtime::Error& error) {
      error.Set_Line(static_cast<long>(at + 1));
      throw;
   }
}

void Place_Journal(const Journal_Record& Journal) {
   // A journal the next start would refuse is never written.
   if (!std::all_of(Journal.begin(), Journal.end(), Is_Booking_Write) ||
       !One_Write_Per_File(Journal)) {
      throw Runtime::Data_Error();
   }
   Runtime::Files::Replace_Whole(std::string(Journal_File_Name), Journal_Image(Journal));
}

void Sync_Journal_Entry() {
   Runtime::Files::Sync_Directory_Of(Runtime::Files::Final_Target(std::string(Journal_File_Name)));
}

void Remove_Journal() {
   // A link at the name stays, leading nowhere: the file it led to is
   // the journal, and no link put back can bring it again.
   Runtime::Files::Remove_File(Runtime::Files::Final_Target(std::string(Journal_File_Name)));
}

void Keep_In_Journal(const Journal_Record& Writes) {
   if (Writes.empty()) {
      Remove_Journal();
   } else {
      Place_Journal(Writes);
      Sync_Journal_Entry();
   }
}

Journal_Record Read_Journal() {
   const std::string name(Journal_File_Name);
   if (!Runtime::Files::Exists(name).Yes_Or_No()) return {};
   const std::string image = Runtime::Files::Read_All(name);
   return Runtime::In_Data_File(name, [&] { return Journal_Value(image); });
}

Journal_Record Stock_Writes(const Journal_Record& Journal) {
   Journal_Record tables;
   std::copy_if(Journal.begin(), Journal.end(), std::back_inserter(tables), Is_Stock_Write);
   return tables;
}

void Make_Write(const Journal_Write& Write) {
   const std::string& name = Write.File_Name;
   if (Write.Kind == Write_Kind_Enum::WHOLE) {
      if (Runtime::Files::Is_Regular_File(name).Yes_Or_No() &&
          Runtime::Files::Read_All(name) == Write.Content) {
         Runtime::Files::Sync_File(name);
      } else {
         Runtime::Files::Write_Whole(name, Write.Content);
      }
      return;
   }
   switch (State_Of(Write, Held_By(name))) {
      case Append_State::MADE:
         Runtime::Files::Sync_File(name);
         break;
      case Append_State::TO_MAKE:
         if (Write.At) {
            Runtime::Files::Append_Whole_At(name, *Write.At, Write.Content);
         } else {
            Runtime::Files::Append_Whole(name, Write.Content);
         }
         break;
      case Append_State::FOREIGN:
         throw Foreign_Voice_File(name);
   }
}

void Check_Writes(const Journal_Record& Journal) {
   // The journal goes from where it lives at the end.
   const std::string journal(Journal_File_Name);
   Check_Directory(journal, Runtime::Files::Final_Target(journal));
   std::map<std::string, std::string> voices;
   for (const Journal_Write& write : Journal) Check_Write(write, voices);
}

Journal_Record Make_Writes_But_Tables() {
   const Journal_Record journal = Read_Journal();
   for (const Journal_Write& write : journal) {
      if (!Is_Stock_Write(write)) Make_Write(write);
   }
   return Stock_Writes(journal);
}

void Write_Through_Journal(const std::string& File_Name, std::string_view Content) {
   Journal_Record journal = Read_Journal();
   auto of_file = [&](const Journal_Write& write) {
      return write.Kind == Write_Kind_Enum::WHOLE && write.File_Name == File_Name;
   };
   const auto held = std::find_if(journal.begin(), journal.end(), of_file);
   if (held == journal.end()) {
      Runtime::Files::Write_Whole(File_Name, Content);
      return;
   }
   for (Journal_Write& write : journal) {
      if (of_file(write)) write.Content = Content;
   }
   Place_Journal(journal);
   // From here the journal holds the new content: the file's write is made
   // whatever fails, now or by the next start, and the caller hears of
   // its failure alone.
   Runtime::First_Failure failure;
   failure.Attempt(Sync_Journal_Entry);
   failure.Attempt([&] { Make_Write(*held); });
   if (failure.Failed()) failure.Rethrow();
   // The journal's other writes too, so that it can go; one that still
   // cannot be made keeps it whole, for a later write or start.
   try {
      for (const Journal_Write& write : journal) Make_Write(write);
      Remove_Journal();
   } catch (const std::exception&) {
   }
}

void Finish_Journal() {
   if (!Runtime::Files::Exists(std::string(Journal_File_Name)).Yes_Or_No()) return;
   const Journal_Record journal = Read_Journal();
   Check_Writes(journal);
   for (const Journal_Write& write : journal) Make_Write(write);
   Remove_Journal();
}

}  // namespace Zem::Booking
