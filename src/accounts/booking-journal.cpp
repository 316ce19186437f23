#include "accounts/booking-journal.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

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
constexpr char Hex_Digits[] = "0123456789abcdef";

std::string_view Kind_Name(Write_Kind_Enum kind) {
   return kind == Write_Kind_Enum::WHOLE ? "WHOLE" : "APPEND";
}

int Hex_Value(char digit) {
   if (digit >= '0' && digit <= '9') return digit - '0';
   if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
   throw Runtime::Data_Error();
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

Journal_Write Write_Of(std::string_view line) {
   const auto first_blank = line.find(' ');
   const auto second_blank = line.find(' ', first_blank == line.npos ? 0 : first_blank + 1);
   if (second_blank == line.npos) throw Runtime::Data_Error();
   const std::string_view kind = line.substr(0, first_blank);
   Journal_Write write;
   if (kind == Kind_Name(Write_Kind_Enum::WHOLE)) {
      write.Kind = Write_Kind_Enum::WHOLE;
   } else if (kind == Kind_Name(Write_Kind_Enum::APPEND)) {
      write.Kind = Write_Kind_Enum::APPEND;
   } else {
      throw Runtime::Data_Error();
   }
   write.File_Name = line.substr(first_blank + 1, second_blank - first_blank - 1);
   write.Content = Bytes_Of(line.substr(second_blank + 1));
   if (!Is_Booking_Write(write)) throw Runtime::Data_Error();
   return write;
}

// Makes the write unless its file holds it already.
void Make_Again(const Journal_Write& write) {
   const bool there = Runtime::Files::Is_Regular_File(write.File_Name);
   if (write.Kind == Write_Kind_Enum::WHOLE) {
      if (there && Runtime::Files::Read_All(write.File_Name) == write.Content) return;
      Runtime::Files::Write_Whole(write.File_Name, write.Content);
   } else {
      if (there && Runtime::Files::Read_All(write.File_Name).ends_with(write.Content)) return;
      Runtime::Files::Append_Whole(write.File_Name, write.Content);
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
      for (char byte : write.Content) {
         const auto bits = static_cast<unsigned char>(byte);
         text += Hex_Digits[bits >> 4];
         text += Hex_Digits[bits & 0xF];
      }
      text += '\n';
   }
   text += Last_Line;
   text += '\n';
   return text;
}

Journal_Record Journal_Value(std::string_view Image) {
   const std::vector<std::string> lines = Runtime::Files::Split_Lines(Image);
   std::size_t at = 0;  // the line being read, from 0
   try {
      if (lines.empty() || lines.front() != First_Line) throw Runtime::Data_Error();
      Journal_Record journal;
      for (at = 1; at < lines.size() && lines[at] != Last_Line; ++at) {
         journal.push_back(Write_Of(lines[at]));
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

void Write_Journal(const Journal_Record& Journal) {
   // A journal the next start would refuse is never written.
   for (const Journal_Write& write : Journal) {
      if (!Is_Booking_Write(write)) throw Runtime::Data_Error();
   }
   Runtime::Files::Write_Whole(std::string(Journal_File_Name), Journal_Image(Journal));
}

void Remove_Journal() {
   const std::string name(Journal_File_Name);
   if (::unlink(name.c_str()) != 0 && errno != ENOENT) {
      throw Runtime::Use_Error(Runtime::Files::Error_Message(name, errno));
   }
}

Journal_Record Read_Journal() {
   const std::string name(Journal_File_Name);
   if (!Runtime::Files::Exists(name)) return {};
   const std::string image = Runtime::Files::Read_All(name);
   return Runtime::In_Data_File(name, [&] { return Journal_Value(image); });
}

Journal_Record Stock_Writes(const Journal_Record& Journal) {
   Journal_Record tables;
   std::copy_if(Journal.begin(), Journal.end(), std::back_inserter(tables), Is_Stock_Write);
   return tables;
}

void Keep_In_Journal(const Journal_Record& Writes) {
   if (Writes.empty()) {
      Remove_Journal();
   } else {
      Write_Journal(Writes);
   }
}

void Stock_Table_Written(std::string_view File_Name) {
   if (!Runtime::Files::Exists(std::string(Journal_File_Name))) return;
   const Journal_Record journal = Read_Journal();
   Journal_Record left = Stock_Writes(journal);
   std::erase_if(left, [&](const Journal_Write& write) { return write.File_Name == File_Name; });
   if (left != journal) Keep_In_Journal(left);
}

void Finish_Journal() {
   if (!Runtime::Files::Exists(std::string(Journal_File_Name))) return;
   Journal_Record journal = Read_Journal();
   std::stable_partition(journal.begin(), journal.end(), Is_Stock_Write);
   for (const Journal_Write& write : journal) Make_Again(write);
   Remove_Journal();
}

}  // namespace Zem::Booking
