#pragma once
// The version state of the engineered project, kept across runs: nine
// persistent variables, each alone in a file of the working directory named
// "kest.versions." and the variable's name in lower case, holding its
// little-endian image without header or padding.
//
// Every user reads and assigns them by one discipline: before every read of
// a variable or of one of its components the whole variable is reloaded from
// its file (Current); every assignment of either rewrites the whole file
// (Assign, Persistent<T>::Assign), so three component assignments are three
// rewrites and a file rewritten between two reads is seen by the second.
// A missing file keeps the value in memory; a short one is End_Error; values
// are not range-checked beyond what their image can hold (a Boolean byte
// other than 0 or 1 is Constraint_Error). A write that fails changes nothing
// in memory.

#include <chrono>
#include <cstdint>
#include <type_traits>

#include "runtime/persistent.hpp"

namespace Kest::Versions {

struct Version_Type {
   std::int32_t Major = 0;     // 0 .. 2399, after the calendar year
   std::int32_t Minor = 0;     // 0 .. 366
   std::int32_t Revision = 0;  // 0 .. 86400
   char Release = 'a';

   bool operator==(const Version_Type&) const = default;
};

// A calendar date and a time of day (the calendar's own time).
struct Date_Type {
   std::int32_t Year = 1901;             // 1901 .. 2399
   std::int32_t Month = 1;               // 1 .. 12
   std::int32_t Day = 1;                 // 1 .. 31
   std::chrono::nanoseconds Seconds{0};  // since midnight, 0 .. 86399 s

   bool operator==(const Date_Type&) const = default;
};

struct Timer_Type {
   Date_Type Date;
   bool Flag = false;

   bool operator==(const Timer_Type&) const = default;
};

struct Alarm_Type {
   Date_Type First_Date;
   Date_Type Second_Date;
   bool Flag = false;

   bool operator==(const Alarm_Type&) const = default;
};

Version_Type Null_Version();  // 0.0.0a
Date_Type Init_Date();        // 1901-01-01, 0 s
Timer_Type Init_Timer();      // that date, False
Alarm_Type Init_Alarm();      // that date twice, False

}  // namespace Kest::Versions

namespace Runtime {

// Version, 13 bytes: Major, Minor, Revision (32-bit each), Release (1 byte).
template <>
struct Image_Codec<Kest::Versions::Version_Type> {
   using Field = Image_Codec<std::int32_t>;
   static constexpr std::size_t Size = 13;
   static void Encode(const Kest::Versions::Version_Type& value, std::uint8_t* bytes) {
      Field::Encode(value.Major, bytes);
      Field::Encode(value.Minor, bytes + 4);
      Field::Encode(value.Revision, bytes + 8);
      Image_Codec<char>::Encode(value.Release, bytes + 12);
   }
   static Kest::Versions::Version_Type Decode(const std::uint8_t* bytes) {
      return {Field::Decode(bytes), Field::Decode(bytes + 4), Field::Decode(bytes + 8),
              Image_Codec<char>::Decode(bytes + 12)};
   }
};

// Date, 20 bytes: Year, Month, Day (32-bit each), then the nanoseconds since
// midnight (64-bit).
template <>
struct Image_Codec<Kest::Versions::Date_Type> {
   using Field = Image_Codec<std::int32_t>;
   static constexpr std::size_t Size = 20;
   static void Encode(const Kest::Versions::Date_Type& value, std::uint8_t* bytes) {
      Field::Encode(value.Year, bytes);
      Field::Encode(value.Month, bytes + 4);
      Field::Encode(value.Day, bytes + 8);
      Image_Codec<std::int64_t>::Encode(value.Seconds.count(), bytes + 12);
   }
   static Kest::Versions::Date_Type Decode(const std::uint8_t* bytes) {
      return {Field::Decode(bytes), Field::Decode(bytes + 4), Field::Decode(bytes + 8),
              std::chrono::nanoseconds(Image_Codec<std::int64_t>::Decode(bytes + 12))};
   }
};

// Timer, 21 bytes: the date, then the flag.
template <>
struct Image_Codec<Kest::Versions::Timer_Type> {
   using Date = Image_Codec<Kest::Versions::Date_Type>;
   static constexpr std::size_t Size = Date::Size + 1;
   static void Encode(const Kest::Versions::Timer_Type& value, std::uint8_t* bytes) {
      Date::Encode(value.Date, bytes);
      Image_Codec<bool>::Encode(value.Flag, bytes + Date::Size);
   }
   static Kest::Versions::Timer_Type Decode(const std::uint8_t* bytes) {
      return {Date::Decode(bytes), Image_Codec<bool>::Decode(bytes + Date::Size)};
   }
};

// Alarm, 41 bytes: the two dates, then the flag.
template <>
struct Image_Codec<Kest::Versions::Alarm_Type> {
   using Date = Image_Codec<Kest::Versions::Date_Type>;
   static constexpr std::size_t Size = 2 * Date::Size + 1;
   static void Encode(const Kest::Versions::Alarm_Type& value, std::uint8_t* bytes) {
      Date::Encode(value.First_Date, bytes);
      Date::Encode(value.Second_Date, bytes + Date::Size);
      Image_Codec<bool>::Encode(value.Flag, bytes + 2 * Date::Size);
   }
   static Kest::Versions::Alarm_Type Decode(const std::uint8_t* bytes) {
      return {Date::Decode(bytes), Date::Decode(bytes + Date::Size),
              Image_Codec<bool>::Decode(bytes + 2 * Date::Size)};
   }
};

}  // namespace Runtime

namespace Kest::Versions {

// The nine variables with their defaults.
Runtime::Persistent<Version_Type>& Version();  // 3.6.14r
Runtime::Persistent<bool>& New_Action();       // False
Runtime::Persistent<bool>& New_Description();  // False
Runtime::Persistent<bool>& New_Version();      // True
Runtime::Persistent<Date_Type>& Shared_Date();
Runtime::Persistent<Date_Type>& Start_Date();
Runtime::Persistent<bool>& Date_Locked();  // False
Runtime::Persistent<Timer_Type>& Shared_Timer();
Runtime::Persistent<Alarm_Type>& Shared_Alarm();

// Reload a variable from its file, and store its value in memory into it.
void Read_Version();
void Write_Version();
void Read_New_Action();
void Write_New_Action();
void Read_New_Description();
void Write_New_Description();
void Read_New_Version();
void Write_New_Version();
void Read_Shared_Date();
void Write_Shared_Date();
void Read_Start_Date();
void Write_Start_Date();
void Read_Date_Locked();
void Write_Date_Locked();
void Read_Shared_Timer();
void Write_Shared_Timer();
void Read_Shared_Alarm();
void Write_Shared_Alarm();

// The variable's value, reloaded from its file first.
template <typename T, typename Codec>
T Current(Runtime::Persistent<T, Codec>& variable) {
   variable.Read();
   return variable.Value();
}

// One component of the variable, the whole variable reloaded first.
template <typename T, typename Codec, typename C>
C Current(Runtime::Persistent<T, Codec>& variable, C T::*component) {
   variable.Read();
   return variable.Value().*component;
}

// Assigns one component: the whole file is rewritten with the value in
// memory so changed; when the write fails, memory stays as it was.
template <typename T, typename Codec, typename C>
void Assign(Runtime::Persistent<T, Codec>& variable, C T::*component,
            std::type_identity_t<C> value) {
   T whole = variable.Value();
   whole.*component = std::move(value);
   variable.Assign(std::move(whole));
}

}  // namespace Kest::Versions
