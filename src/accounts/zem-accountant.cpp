#include "accounts/zem-accountant.hpp"

#include <algorithm>
#include <limits>

#include "runtime/errors.hpp"
#include "runtime/hundredths.hpp"
#include "runtime/integer-text.hpp"
#include "runtime/wide-text.hpp"

namespace Zem::Accountant {

Invoice_Table Invoices;
int Invoices_Count = 0;
Outvoice_Table Outvoices;
int Outvoices_Count = 0;

namespace {
std::int32_t Integer_Line(Runtime::Wide_Line_Reader& file, std::int64_t first, std::int64_t last) {
   std::int64_t value = Runtime::Integer_Value(Runtime::Narrow(file.Get_Line()));
   if (value < first || value > last) throw Runtime::Constraint_Error();
   return static_cast<std::int32_t>(value);
}

Money Amount_Line(Runtime::Wide_Line_Reader& file) {
   return static_cast<Money>(Runtime::Check_Range(
       Runtime::Parse_Hundredths(Runtime::Narrow(file.Get_Line())), -Money_Last, Money_Last));
}

template <typename Table>
int Load(Table& table, const std::string& file_name) {
   Runtime::Wide_Line_Reader file = Runtime::Open_Wide_Lines(file_name);
   int count = 0;
   while (!file.End_Of_File()) {
      if (count == Voices_Max) throw Runtime::Constraint_Error();
      Read_Voice_Header(table[static_cast<std::size_t>(count)], file);
      ++count;
   }
   return count;
}
}  // namespace

void Read_Voice_Header(Abstracted_Voice& Voice, Runtime::Wide_Line_Reader& File) {
   Abstracted_Voice header;
   header.Voice_Num = Integer_Line(File, 0, std::numeric_limits<std::int32_t>::max());
   header.Acc_N = Integer_Line(File, 10, 899'999);
   header.Total_HT = Amount_Line(File);
   header.Total_TVA = Amount_Line(File);
   header.Total_TTC = Amount_Line(File);
   std::u16string peer = File.Get_Line();
   if (peer.size() != Name_Length) throw Runtime::Constraint_Error();
   std::copy(peer.begin(), peer.end(), header.Peer_Name.begin());
   header.Date = Runtime::Calendar::Value(Runtime::Narrow(File.Get_Line()));

   Voice.Voice_Num = header.Voice_Num;
   Voice.Acc_N = header.Acc_N;
   Voice.Total_HT = header.Total_HT;
   Voice.Total_TVA = header.Total_TVA;
   Voice.Total_TTC = header.Total_TTC;
   Voice.Peer_Name = header.Peer_Name;
   Voice.Date = header.Date;
}

int Load_Invoices(Invoice_Table& Table, const std::string& File_Name) {
   return Load(Table, File_Name);
}

int Load_Outvoices(Outvoice_Table& Table, const std::string& File_Name) {
   return Load(Table, File_Name);
}

}  // namespace Zem::Accountant
