/*
 * Keeps the accounts' voices and works out their money in whole hundredths, with results checked
 * against the range of Money. A line gets its totals from Compute_Totals before Add_Line adds them
 * to its voice, and the voices fill fixed tables from the front, with a count beside each. Files
 * hold voice headers alone, as text lines whose order the writer and the reader share. The balance
 * functions return a new balance and leave storing it to the caller. Changes to a voice or line
 * are computed in full before any field is assigned, so a failed check leaves the record as it
 * was.
 */
#include "accounts/zem-accountant.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

#include "base/zem.hpp"
#include "runtime/errors.hpp"
#include "runtime/hundredths.hpp"
#include "runtime/integer-text.hpp"
#include "runtime/output.hpp"
#include "runtime/whole-append.hpp"
#include "runtime/wide-text.hpp"

namespace Zem::Accountant {

namespace {
// The range check comes before the cast, which would otherwise cut a large value without notice.
Money Checked(std::int64_t value) {
   return static_cast<Money>(Runtime::Check_Range(value, Money_First, Money_Last));
}

template <typename Voice>
Voice Voice_Of_Account(std::int32_t acc_n) {
   Voice voice;
   voice.Acc_N = acc_n;
   return voice;
}
}  // namespace

// The sum is made in 64 bits so that a result too large for Money reaches the check instead of
// overflowing.
Money Add(Money Left, Money Right) {
   return Checked(std::int64_t{Left} + Right);
}

Money Subtract(Money Left, Money Right) {
   return Checked(std::int64_t{Left} - Right);
}

// Shorter text keeps the blanks of Blank_Name behind it, so the result has the full fixed length.
Name_String To_Name(std::u16string_view Text) {
   Name_String name = Blank_Name();
   // Cut by whole characters: never half a pair, which no file could hold.
   const std::u16string_view kept = Runtime::Whole_Prefix(Text, name.size());
   std::copy(kept.begin(), kept.end(), name.begin());
   return name;
}

// These fill the slot that a removal frees at the end of a table; account 607 marks invoices and
// 707 outvoices.
const Invoice_Record Null_Invoice = Voice_Of_Account<Invoice_Record>(607);
const Outvoice_Record Null_Outvoice = Voice_Of_Account<Outvoice_Record>(707);

Voice_Tables_Record Accounts;

// ---------------------------------------------------------------- lines

namespace {
// The quantity in hundredths of a unit, cut toward zero from its decimal
// value: the shortest text that reads back as the same float. A float holds
// 0.53 as 0.52999997, whose product with 100 would cut to 52; its shortest
// text is "0.53". A NaN or an infinity is no number to the parser.
std::int64_t Quantity_Hundredths(float quantity) {
   // The fixed format keeps exponents out of the text for the parser. The largest float has 39
   // digits before the point, so 64 characters are enough.
   char text[64];
   const auto [end, error] =
       std::to_chars(text, text + sizeof text, quantity, std::chars_format::fixed);
   if (error != std::errc{}) throw Runtime::Constraint_Error();
   return Runtime::Check_Range(Runtime::Parse_Hundredths(std::string_view(text, end - text)),
                               -Quantity_Hundredths_Last, Quantity_Hundredths_Last);
}
}  // namespace

// A unit price of 12.50 and a quantity of 3 give 1250 * 300 = 375000, so the total before tax is
// 3750, or 37.50. The tax is taken on whole units: 375000 / 10000 cuts to 37, and 37 * 2000 / 100
// at a rate of 20.00 gives 740, or 7.40. The total after tax is then 44.90. Changing the order of
// the divisions changes the cents.
void Compute_Totals(Line_Record& Line) {
   const std::int64_t q = Quantity_Hundredths(Line.Quantity);
   if (Line.TVA_Rate < 0 || Line.TVA_Rate > TVA_Rate_Last) throw Runtime::Constraint_Error();
   const std::int64_t product = std::int64_t{Line.Unit_HT} * q;
   const Money ht = Checked(product / 100);
   const Money tva = Checked(product / 10'000 * Line.TVA_Rate / 100);
   const Money ttc = Add(ht, tva);
   Line.Total_HT = ht;
   Line.Total_TVA = tva;
   Line.Total_TTC = ttc;
}

// The line's totals are added as they stand, so Compute_Totals must have run on it. The new sums
// are checked before the line is stored, and assigned after push_back, so a failure at either step
// leaves lines and totals in agreement.
void Add_Line(Abstracted_Voice& Voice, const Line_Record& Line) {
   if (Voice.Last() >= Lines_Max) throw Runtime::Constraint_Error();
   const Money ht = Add(Voice.Total_HT, Line.Total_HT);
   const Money ttc = Add(Voice.Total_TTC, Line.Total_TTC);
   const Money tva = Add(Voice.Total_TVA, Line.Total_TVA);
   Voice.Lines.push_back(Line);
   Voice.Total_HT = ht;
   Voice.Total_TTC = ttc;
   Voice.Total_TVA = tva;
}

void Remove_Line(Abstracted_Voice& Voice, int N) {
   // The guard compares the number with the count of lines, so a line
   // numbered above the count cannot be removed.
   if (N == 0 || N > Voice.Last()) throw Zem::Spec_Error();
   auto line = std::find_if(Voice.Lines.begin(), Voice.Lines.end(),
                            [N](const Line_Record& l) { return l.N == N; });
   if (line == Voice.Lines.end()) return;
   // The amounts are read before the erase, which ends the life of the line the iterator points
   // to.
   const Money ht = Subtract(Voice.Total_HT, line->Total_HT);
   const Money tva = Subtract(Voice.Total_TVA, line->Total_TVA);
   const Money ttc = Subtract(Voice.Total_TTC, line->Total_TTC);
   Voice.Lines.erase(line);
   Voice.Total_HT = ht;
   Voice.Total_TVA = tva;
   Voice.Total_TTC = ttc;
}

// ---------------------------------------------------------------- tables

namespace {
// A full table drops the voice without an error; the unchanged count is the sole sign of it.
template <typename Voice, typename Table>
void Append_Voice(Table& table, int& count, const Voice& voice) {
   if (count >= Voices_Max) return;
   table[static_cast<std::size_t>(count)] = voice;
   ++count;
}

// Later voices move down one slot, so the order stays and the used slots have no gap. Removing the
// second of three moves the third into its place, resets the third slot to the null voice and
// makes the count 2. An unknown number changes nothing, and of duplicates the first goes.
template <typename Table>
void Remove_Voice(Table& table, int& count, int voice_num,
                  const typename Table::value_type& null_voice) {
   auto first = table.begin();
   auto last = first + count;
   auto found = std::find_if(
       first, last, [voice_num](const auto& voice) { return voice.Voice_Num == voice_num; });
   if (found == last) return;
   std::move(found + 1, last, found);
   *(last - 1) = null_voice;
   --count;
}
}  // namespace

void Add_Voice(Voice_Tables_Record& Tables, const Invoice_Record& Voice) {
   Append_Voice(Tables.Invoices, Tables.Invoices_Count, Voice);
}

void Add_Voice(Voice_Tables_Record& Tables, const Outvoice_Record& Voice) {
   Append_Voice(Tables.Outvoices, Tables.Outvoices_Count, Voice);
}

void Remove_Invoice(Voice_Tables_Record& Tables, int Voice_Num) {
   Remove_Voice(Tables.Invoices, Tables.Invoices_Count, Voice_Num, Null_Invoice);
}

void Remove_Outvoice(Voice_Tables_Record& Tables, int Voice_Num) {
   Remove_Voice(Tables.Outvoices, Tables.Outvoices_Count, Voice_Num, Null_Outvoice);
}

// ---------------------------------------------------------------- files

std::string Header_Image(const Abstracted_Voice& Voice) {
   // The order here is the one Read_Voice_Header expects: number, account, three amounts, name,
   // date. Change both together. The name is written at full length with its blanks, because the
   // reader refuses any other length.
   std::string text;
   for (std::int32_t number : {Voice.Voice_Num, Voice.Acc_N}) {
      text += Runtime::Integer_Image(number);
      text += '\n';
   }
   for (Money amount : {Voice.Total_HT, Voice.Total_TVA, Voice.Total_TTC}) {
      text += Runtime::Image_Hundredths(amount);
      text += '\n';
   }
   text +=
       Runtime::Encode_UTF8(std::u16string_view(Voice.Peer_Name.data(), Voice.Peer_Name.size()));
   text += '\n';
   text += Runtime::Calendar::Image(Voice.Date);
   text += '\n';
   return text;
}

// The header is added at the file's end, so saving a voice twice leaves two entries.
void Write_Voice_Header(const Abstracted_Voice& Voice, const std::string& File_Name) {
   Runtime::Files::Append_Whole(File_Name, Header_Image(Voice));
}

namespace {
// Any failure to build or write the header becomes false, so the callers of Save get no exception
// and no reason.
bool Save_Voice(const Abstracted_Voice& voice, const std::string& file_name) {
   try {
      Write_Voice_Header(voice, file_name);
      return true;
   } catch (...) {
      return false;
   }
}

// The range is checked before the cast to 32 bits, so a larger number is refused rather than cut.
std::int32_t Integer_Line(Runtime::Wide_Line_Reader& file, std::int64_t first, std::int64_t last) {
   return static_cast<std::int32_t>(
       Runtime::Check_Range(Runtime::Integer_Value(Runtime::Narrow(file.Get_Line())), first, last));
}

Money Amount_Line(Runtime::Wide_Line_Reader& file) {
   return Checked(Runtime::Parse_Hundredths(Runtime::Narrow(file.Get_Line())));
}

// Voices are read straight into the table from slot 0. An error on the way leaves the earlier
// slots filled, but no count is returned to say how many.
template <typename Table>
int Load(Table& table, const std::string& file_name) {
   Runtime::Wide_Line_Reader file = Runtime::Open_Wide_Lines(file_name);
   int count = 0;
   while (!file.End_Of_File()) {
      try {
         // The test comes after the end-of-file test, so a file with exactly Voices_Max voices
         // loads and one more is refused.
         if (count == Voices_Max) {
            Runtime::Constraint_Error no_room;
            no_room.Set_Line(static_cast<long>(file.Line_Number()) + 1);
            throw no_room;
         }
         Read_Voice_Header(table[static_cast<std::size_t>(count)], file);
      } catch (Runtime::Error& error) {
         error.Set_Line(static_cast<long>(file.Line_Number()));
         // A bare throw passes on the same error object, with its own type and the line just set.
         throw;
      }
      ++count;
   }
   return count;
}
}  // namespace

bool Save(const Invoice_Record& Voice, const std::string& File_Name) {
   return Save_Voice(Voice, File_Name);
}

bool Save(const Outvoice_Record& Voice, const std::string& File_Name) {
   return Save_Voice(Voice, File_Name);
}

// All seven lines are read and checked before the first assignment, so a bad line leaves Voice
// untouched. The voice's Lines are not part of the header and stay as they are.
void Read_Voice_Header(Abstracted_Voice& Voice, Runtime::Wide_Line_Reader& File) {
   const std::int32_t voice_num = Integer_Line(File, 0, std::numeric_limits<std::int32_t>::max());
   const std::int32_t acc_n = Integer_Line(File, 10, 899'999);
   const Money total_ht = Amount_Line(File);
   const Money total_tva = Amount_Line(File);
   const Money total_ttc = Amount_Line(File);
   const std::u16string peer = File.Get_Line();
   // The length is counted in UTF-16 units, trailing blanks included.
   if (peer.size() != Name_Length) throw Runtime::Constraint_Error();
   const Runtime::Calendar::Time date = Runtime::Calendar::Value(Runtime::Narrow(File.Get_Line()));

   Voice.Voice_Num = voice_num;
   Voice.Acc_N = acc_n;
   Voice.Total_HT = total_ht;
   Voice.Total_TVA = total_tva;
   Voice.Total_TTC = total_ttc;
   Voice.Peer_Name = To_Name(peer);
   Voice.Date = date;
}

int Load_Invoices(Invoice_Table& Table, const std::string& File_Name) {
   return Runtime::In_Data_File(File_Name, [&] { return Load(Table, File_Name); });
}

int Load_Outvoices(Outvoice_Table& Table, const std::string& File_Name) {
   return Runtime::In_Data_File(File_Name, [&] { return Load(Table, File_Name); });
}

// ---------------------------------------------------------------- balance

namespace {
void Put_Refusal(Money capital, Money total_ttc) {
   Runtime::Put_Line(Runtime::Image_Hundredths(capital) + "<" +
                     Runtime::Image_Hundredths(total_ttc));
}
}  // namespace

Balance_Update Update_Balance(const Balance::Balance_Record& Balance, const Invoice_Record& Voice) {
   if (Voice.Total_TTC != 0) {
      Balance::Read_Balance();
      if (Balance::Balance.Value().Capital < Voice.Total_TTC) {
         Balance::Read_Balance();
         Put_Refusal(Balance::Balance.Value().Capital, Voice.Total_TTC);
         return {Balance, false};
      }
   }
   Balance::Read_Balance();
   const Money tax = Subtract(Voice.Total_TTC, Voice.Total_HT);
   const Money tva_out = Add(Balance::Balance.Value().TVA_Out, tax);
   const Money capital = Subtract(Balance.Capital, Voice.Total_TTC);
   return {{capital, Balance.Material, Balance.TVA_In, tva_out}, true};
}

// Capital stays as it is: the full total after tax goes to Material and its tax to TVA_In, until
// Close_Balance brings them into the capital.
Balance_Update Update_Balance(const Balance::Balance_Record& Balance,
                              const Outvoice_Record& Voice) {
   const Money tva_in = Add(Balance.TVA_In, Voice.Total_TVA);
   const Money material = Add(Balance.Material, Voice.Total_TTC);
   return {{Balance.Capital, material, tva_in, Balance.TVA_Out}, true};
}

Balance::Balance_Record Keep_Balance(const Balance::Balance_Record& Balance,
                                     const Outvoice_Record& /*Voice*/) {
   return Balance;
}

// Capital 880.00, Material 240.00, TVA_In 40.00 and TVA_Out 20.00 close to 880 + (240 - 40 + 20) =
// 1100.00, with the other three at zero. Each step is checked, so an intermediate sum outside
// Money throws even if the final one would fit.
Balance::Balance_Record Close_Balance(const Balance::Balance_Record& Balance,
                                      const Voice_Tables_Record& /*Tables*/) {
   const Money sum = Add(Subtract(Balance.Material, Balance.TVA_In), Balance.TVA_Out);
   return {Add(Balance.Capital, sum), 0, 0, 0};
}

Balance::Balance_Record Same_Balance(const Balance::Balance_Record& Balance,
                                     const Voice_Tables_Record& /*Tables*/) {
   return Balance;
}

// Changes no balance but prints the refusal line when the capital is short. A capital equal to the
// total is enough, and a total of zero passes without reading the balance.
bool Can_Pay(const Invoice_Record& Voice) {
   if (Voice.Total_TTC == 0) return true;
   Balance::Read_Balance();
   const Money capital = Balance::Balance.Value().Capital;
   if (capital >= Voice.Total_TTC) return true;
   Put_Refusal(capital, Voice.Total_TTC);
   return false;
}

// An outvoice takes nothing from the capital, so there is no balance to read.
bool Can_Pay(const Outvoice_Record& /*Voice*/) {
   return true;
}

}  // namespace Zem::Accountant
