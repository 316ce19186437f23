#pragma once
// A persistent variable: a value stored alone in a file of the current
// directory as its little-endian binary image. Users read before each use and
// write after each assignment; a missing file leaves the value in memory as it
// was, a file that cannot be told there or not is Use_Error, a short file is End_Error, and an
// image out of the variable's range is Constraint_Error with the value left as it was; both name
// the file. The value in memory is guarded, so tasks may share one variable.

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "runtime/errors.hpp"
#include "runtime/files.hpp"

namespace Runtime {

// How a type becomes bytes. Specialise for the record types that persist.
template <typename T>
struct Image_Codec;

template <>
struct Image_Codec<std::int32_t> {
   static constexpr std::size_t Size = 4;
   static void Encode(std::int32_t value, std::uint8_t* bytes) {
      auto bits = static_cast<std::uint32_t>(value);
      for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
   }
   static std::int32_t Decode(const std::uint8_t* bytes) {
      std::uint32_t bits = 0;
      for (std::size_t i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
      return static_cast<std::int32_t>(bits);
   }
};

template <>
struct Image_Codec<std::int64_t> {
   static constexpr std::size_t Size = 8;
   static void Encode(std::int64_t value, std::uint8_t* bytes) {
      auto bits = static_cast<std::uint64_t>(value);
      for (std::size_t i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
   }
   static std::int64_t Decode(const std::uint8_t* bytes) {
      std::uint64_t bits = 0;
      for (std::size_t i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
      return static_cast<std::int64_t>(bits);
   }
};

template <>
struct Image_Codec<bool> {
   static constexpr std::size_t Size = 1;
   static void Encode(bool value, std::uint8_t* bytes) { bytes[0] = value ? 1 : 0; }
   static bool Decode(const std::uint8_t* bytes) {
      if (bytes[0] > 1) throw Constraint_Error();
      return bytes[0] == 1;
   }
};

template <>
struct Image_Codec<char> {
   static constexpr std::size_t Size = 1;
   static void Encode(char value, std::uint8_t* bytes) {
      bytes[0] = static_cast<std::uint8_t>(value);
   }
   static char Decode(const std::uint8_t* bytes) { return static_cast<char>(bytes[0]); }
};

template <typename E, std::size_t N>
struct Image_Codec<std::array<E, N>> {
   static constexpr std::size_t Size = N * Image_Codec<E>::Size;
   static void Encode(const std::array<E, N>& value, std::uint8_t* bytes) {
      for (std::size_t i = 0; i < N; ++i)
         Image_Codec<E>::Encode(value[i], bytes + i * Image_Codec<E>::Size);
   }
   static std::array<E, N> Decode(const std::uint8_t* bytes) {
      std::array<E, N> value{};
      for (std::size_t i = 0; i < N; ++i)
         value[i] = Image_Codec<E>::Decode(bytes + i * Image_Codec<E>::Size);
      return value;
   }
};

template <typename T, typename Codec = Image_Codec<T>>
class Persistent {
 public:
   using Range_Check = std::function<bool(const T&)>;

   Persistent(std::string file_name, T initial, Range_Check in_range = nullptr)
       : file_name_(std::move(file_name)),
         value_(std::move(initial)),
         in_range_(std::move(in_range)) {}

   const std::string& File_Name() const { return file_name_; }

   // The value in memory, as last read or assigned.
   T Value() const {
      std::lock_guard lock(mutex_);
      return value_;
   }

   // The value in memory when it is one the file gave (a missing file
   // included) or one assigned; nothing while every read so far has failed,
   // so that the initial value is never taken for what the file holds.
   std::optional<T> Known_Value() const {
      std::lock_guard lock(mutex_);
      if (!known_) return std::nullopt;
      return value_;
   }

   // Reads the file into memory when it exists. An image that does not
   // read names the file in its error; so does a file the system cannot
   // tell is there (Use_Error), which is never taken for a missing one.
   void Read() {
      if (!Files::Exists(file_name_).Yes_Or_No()) {
         std::lock_guard lock(mutex_);
         known_ = true;
         return;
      }
      std::string content = Files::Read_All(file_name_);
      T stored = In_Data_File(file_name_, [&] {
         if (content.size() < Codec::Size) throw End_Error();
         T decoded = Codec::Decode(reinterpret_cast<const std::uint8_t*>(content.data()));
         if (in_range_ && !in_range_(decoded)) throw Constraint_Error();
         return decoded;
      });
      std::lock_guard lock(mutex_);
      value_ = std::move(stored);
      known_ = true;
   }

   // Writes the file, then assigns in memory: an out-of-range value, or a
   // file that cannot be written, changes nothing.
   void Assign(T value) {
      if (in_range_ && !in_range_(value)) throw Constraint_Error();
      Write_Image(value);
      std::lock_guard lock(mutex_);
      value_ = std::move(value);
      known_ = true;
   }

   void Write() const { Write_Image(Value()); }

   // Assigns in memory only, for a value whose file another writer makes
   // (a booking's journal).
   void Keep(T value) {
      std::lock_guard lock(mutex_);
      value_ = std::move(value);
      known_ = true;
   }

   // What the file holds for Value.
   static std::string Image(const T& value) {
      std::array<std::uint8_t, Codec::Size> bytes{};
      Codec::Encode(value, bytes.data());
      return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
   }

 private:
   void Write_Image(const T& value) const { Files::Write_Whole(file_name_, Image(value)); }

   std::string file_name_;
   T value_;
   bool known_ = false;  // value_ was read or assigned
   Range_Check in_range_;
   mutable std::mutex mutex_;  // the prompt task reads while the shell assigns
};

}  // namespace Runtime
