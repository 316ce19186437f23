#pragma once
// An open wide text file: characters go out and come in as UTF-8. It is the
// file that the File variants of the console operations write to and read
// from, and standard input is one of them. Each Write is one write(2), so a
// control sequence handed over whole stays whole in the file too.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/output.hpp"
#include "runtime/wide-text.hpp"

namespace Terminal {

class Wide_Text_File final : public Runtime::Sink {
 public:
   enum class Mode { In, Out, Append };

   Wide_Text_File() = default;  // closed
   ~Wide_Text_File() override;
   Wide_Text_File(Wide_Text_File&& other) noexcept;
   Wide_Text_File& operator=(Wide_Text_File&& other) noexcept;
   Wide_Text_File(const Wide_Text_File&) = delete;
   Wide_Text_File& operator=(const Wide_Text_File&) = delete;

   // Out truncates or creates, Append creates or appends, In reads an
   // existing file. Name_Error when the file cannot be opened; Use_Error when
   // this file is already open.
   void Open(const std::string& name, Mode mode);
   void Close();
   bool Is_Open() const { return fd_ >= 0; }

   // Writes the bytes with one call. Use_Error on a closed file or a failed write.
   void Write(std::string_view bytes) override;

   // The next character, whole (a character beyond U+FFFF is one), waiting
   // for it: End_Error at the end of the input,
   // Use_Error on a closed file or a failed read.
   char32_t Get();
   // The next character if one is waiting now; nothing otherwise (also at the
   // end of the input). Never waits.
   std::optional<char32_t> Get_Immediate();

   // The process's standard input, not owned: closing it does nothing.
   static Wide_Text_File& Standard_Input();

 private:
   Wide_Text_File(int fd, bool owned, std::string name)
       : fd_(fd), owned_(owned), name_(std::move(name)) {}
   std::optional<char32_t> Read_Character(bool wait);

   int fd_ = -1;
   bool owned_ = true;
   std::string name_;  // what its errors are told by
   // A byte that broke a UTF-8 sequence is kept for the next character.
   Runtime::UTF8_Decoder decoder_;
};

}  // namespace Terminal
