/*
 * Checks the conversions between times and their texts, and the arithmetic on days and spans
 * beneath them. Times are counted in nanoseconds from the start of 2150, so the present lies on
 * the negative side, where rounding toward zero would give wrong days and fractions. Texts cover
 * 1901 to 2399, while the count itself reaches further both ways.
 */
#include "runtime/calendar.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/errors.hpp"

namespace {

using namespace std::chrono;
using namespace Runtime::Calendar;

TEST(Calendar, Value_And_Image_Agree_Across_The_Whole_Span) {
   // Both ends of the span, the epochs of the system clock and of ours, and
   // times before and after each.
   const char* texts[] = {
       "1901-01-01 00:00:00.00", "1969-12-31 23:59:59.99", "1970-01-01 00:00:00.00",
       "2024-02-29 10:00:00.50", "2149-12-31 23:59:59.99", "2150-01-01 00:00:00.01",
       "2399-12-31 23:59:59.99",
   };
   for (const char* text : texts) {
      SCOPED_TRACE(text);
      Time time = Value(text);
      EXPECT_EQ(Image(time, true), text);
      EXPECT_EQ(Image(time), std::string(text).substr(0, 19));
      // The fraction comes from the time since midnight, which is not negative even before the
      // epoch: 23:59:59.99 loses 0.99 s and becomes 23:59:59.
      EXPECT_EQ(Value(std::string(text).substr(0, 19)), time - Since_Midnight(time) % seconds{1});
   }
}

TEST(Calendar, Value_Refuses_Every_Other_Form) {
   const char* texts[] = {
       "2023-02-29 10:00:00",  // no such day
       "2024-02-29",           // the date alone
       "1900-12-31 23:59:59",
       "2400-01-01 00:00:00",
       " 2024-02-29 10:00:00",
       "2024-02-29 10:00:00 ",
       "2024-02-29 24:00:00",
       "2024-02-29 10:60:00",
       "2024-02-29 10:00:60",
       "2024-02-29 10:00:00.5",
       "2024-02-29 10:00:00,50",
       "2024-02-29T10:00:00",
       "2024-2-29 10:00:00",
       "+024-02-29 10:00:00",
       "2024-02-29 10:00:0a",
       "2024-13-01 10:00:00",
       "2024-00-10 10:00:00",
       "",
   };
   for (const char* text : texts) {
      SCOPED_TRACE(text);
      // Both readers must refuse the same texts, one with an empty result and the other by
      // throwing.
      EXPECT_FALSE(Try_Value(text).has_value());
      EXPECT_THROW(Value(text), Runtime::Constraint_Error);
   }
}

TEST(Calendar, Image_Cuts_The_Fraction_And_Reads_The_System_Clock_As_UTC) {
   // Rounding to hundredths would give 1.00 and need a carry into the seconds, so the digits are
   // cut to .99.
   Time almost_a_second = Time_Of(sys_days{year{2024} / 3 / 1}, nanoseconds{999'999'999});
   EXPECT_EQ(Image(almost_a_second, true), "2024-03-01 00:00:00.99");
   EXPECT_EQ(Image(From_System(sys_days{year{2024} / 3 / 1} + hours{1} + minutes{2})),
             "2024-03-01 01:02:00");
   // Noon lies half a day past a day boundary on the negative side; division toward zero would
   // answer 16 June.
   EXPECT_EQ(Day_Of(Value("1950-06-15 12:00:00")), sys_days{year{1950} / 6 / 15});
   EXPECT_EQ(Since_Midnight(Value("1950-06-15 12:00:00")), hours{12});
}

TEST(Calendar, Image_Reaches_Both_Ends_Of_The_Count) {
   // Beyond the years a text can give, but times all the same.
   EXPECT_EQ(Image(Time::min(), true), "1857-09-22 00:12:43.14");
   EXPECT_EQ(Image(Time::max(), true), "2442-04-11 23:47:16.85");
   // A count of -1 must borrow from the day before, not collapse to zero.
   EXPECT_EQ(Image(Time{} - nanoseconds{1}, true), "2149-12-31 23:59:59.99");
   EXPECT_EQ(Image(Time{}, true), "2150-01-01 00:00:00.00");
   // Appended, and written in place up to the end it returns.
   std::string text = "at ";
   Append_Image(text, Time{});
   EXPECT_EQ(text, "at 2150-01-01 00:00:00");
   // The buffer needs no terminating zero, as the string is built from its start and the returned
   // end.
   char image[Max_Image_Length];
   EXPECT_EQ(std::string(image, Put_Image(image, Time::max(), true)), "2442-04-11 23:47:16.85");
}

TEST(Calendar, The_Last_Mark_Of_2399_Lies_After_Now) {
   Time mark = Time_Of(sys_days{year{2399} / 12 / 31}, seconds{86'399} + milliseconds{990});
   EXPECT_LT(Clock::now(), mark);
   EXPECT_LT(Value("1901-01-01 00:00:00"), Clock::now());
}

TEST(Calendar, Seconds_Between_Is_Exact_Over_The_Whole_Span) {
   Time first = Value("1901-01-01 00:00:00");
   Time last = Value("2399-12-31 23:59:59.99");
   // 64-bit nanoseconds cannot hold this span; an unsigned count can.
   auto day_count = static_cast<std::uint64_t>(
       (sys_days{year{2399} / 12 / 31} - sys_days{year{1901} / 1 / 1}).count());
   // 182,255 days and 86,399.99 s come to about 1.57e19 ns, between the signed limit of 9.22e18
   // and the unsigned one of 1.84e19.
   std::uint64_t whole = day_count * 86'400'000'000'000ULL + 86'399'990'000'000ULL;
   EXPECT_EQ(Seconds_Between(first, last), static_cast<long double>(whole) / 1.0e9L);
   // The minus applies after the conversion to long double; negating the unsigned count itself
   // would wrap.
   EXPECT_EQ(Seconds_Between(last, first), -static_cast<long double>(whole) / 1.0e9L);

   Time t = Value("2024-01-01 00:00:00");
   EXPECT_EQ(Seconds_Between(t, t + milliseconds{1500}), 1.5L);
}

TEST(Calendar, Checked_Time_Of_Refuses_Days_And_Spans_Out_Of_Range) {
   // A full 24 hours is accepted as the end of the day, although a text may not say 24:00:00.
   EXPECT_NO_THROW(Checked_Time_Of(year{2399} / 12 / 31, hours{24}));
   EXPECT_THROW(Checked_Time_Of(year{1900} / 12 / 31, hours{0}), Runtime::Constraint_Error);
   EXPECT_THROW(Checked_Time_Of(year{2400} / 1 / 1, hours{0}), Runtime::Constraint_Error);
   EXPECT_THROW(Checked_Time_Of(year{2023} / 2 / 29, hours{0}), Runtime::Constraint_Error);
   EXPECT_THROW(Checked_Time_Of(year{2024} / 2 / 29, hours{24} + nanoseconds{1}),
                Runtime::Constraint_Error);
   EXPECT_THROW(Checked_Time_Of(year{2024} / 2 / 29, -nanoseconds{1}), Runtime::Constraint_Error);
}

}  // namespace
