// Feeds arbitrary bytes, as the content of a voice file, to the voice-header
// reader: each header must either come out within its fields' ranges or
// raise one of the program's own errors, and the voice's lines stay as they
// were.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "accounts/zem-accountant.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
   using namespace Zem::Accountant;
   Runtime::Wide_Line_Reader file =
       Runtime::Wide_Lines_Of(std::string_view(reinterpret_cast<const char*>(data), size));
   Outvoice_Record voice;
   Line_Record line;
   line.N = 1;
   Add_Line(voice, line);
   try {
      for (int count = 0; !file.End_Of_File() && count < Voices_Max; ++count) {
         Read_Voice_Header(voice, file);
         if (voice.Voice_Num < 0) __builtin_trap();
         if (voice.Acc_N < 10 || voice.Acc_N > 899'999) __builtin_trap();
         for (Money total : {voice.Total_HT, voice.Total_TVA, voice.Total_TTC}) {
            if (total < Money_First || total > Money_Last) __builtin_trap();
         }
         if (voice.Last() != 1) __builtin_trap();
      }
   } catch (const Runtime::Error&) {
      if (voice.Last() != 1) __builtin_trap();
   }
   return 0;
}
