// Feeds arbitrary bytes to the configuration-file reader: it must either
// return a kit or raise one of the program's own errors.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/zem-options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
   std::string_view content(reinterpret_cast<const char*>(data), size);
   try {
      auto kit = Zem::Options::Parse_File_Options(content);
      for (const auto& option : kit) {
         if (option.Parameter && !option.Has_Parameter) __builtin_trap();
         for (char16_t c : option.Parameter ? *option.Parameter : std::u16string()) {
            if (c > 0xFF) __builtin_trap();  // values hold 8-bit characters only
         }
      }
   } catch (const Runtime::Error&) {
   }
   return 0;
}
