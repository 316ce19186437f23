/*
 * Lays out the empty money box form and turns its typed texts into one voice line. The line is
 * built in steps that can each refuse their text, and whatever exception they throw leaves as one
 * kind of error. Nothing outside the returned line is changed, so the caller can append it or drop
 * it.
 */
#include "accounts/moneybox-form.hpp"

#include <exception>
#include <optional>
#include <string>

#include "base/zem.hpp"
#include "runtime/hundredths.hpp"
#include "runtime/real-text.hpp"
#include "runtime/wide-text.hpp"

namespace Zem::Rovane {

namespace {

constexpr std::int64_t Unit_HT_Last = 9'999'999;
constexpr float Quantity_Last = 100'000.0F;

const Forms::Form_Layout<8> Layout{std::nullopt,
                                   Forms::Field_Place{3, 13},
                                   Forms::Field_Place{5, 13},
                                   Forms::Field_Place{7, 13},
                                   Forms::Field_Place{9, 13},
                                   Forms::Field_Place{11, 13},
                                   Forms::Field_Place{13, 13},
                                   Forms::Field_Place{15, 13},
                                   std::nullopt};

std::string Field_Text(const Moneybox_Form& form, std::size_t k) {
   return Runtime::Narrow(form.Fields[k].Typed());
}

Accountant::Line_Record Build(const Moneybox_Form& form, int acc_n, int n) {
   Accountant::Line_Record line = Accountant::Null_Line;
   line.N = n;
   const std::u16string_view name = form.Fields[1].Typed();
   if (name.size() > static_cast<std::size_t>(Accountant::Name_Length)) {
      throw Runtime::Constraint_Error();
   }
   line.Name = Accountant::To_Name(name);
   line.Acc_N = acc_n;
   // The range is checked before the cast, so the value fits 32 bits. A typed 12.345 is read as
   // 1234 hundredths.
   line.Unit_HT = static_cast<std::int32_t>(Runtime::Check_Range(
       Runtime::Parse_Hundredths(Field_Text(form, 2)), -Unit_HT_Last, Unit_HT_Last));
   line.TVA_Rate = static_cast<std::int32_t>(Runtime::Check_Range(
       Runtime::Parse_Hundredths(Field_Text(form, 4)), 0, Accountant::TVA_Rate_Last));
   const std::optional<float> quantity = Runtime::Try_Float_Value(Field_Text(form, 3));
   if (!quantity || *quantity < -Quantity_Last || *quantity > Quantity_Last) {
      throw Runtime::Constraint_Error();
   }
   line.Quantity = *quantity;
   // Comes last, since the totals depend on the price, rate and quantity set above.
   Accountant::Compute_Totals(line);
   return line;
}

}  // namespace

void Reset_Moneybox_Form(Moneybox_Form& Form) {
   Forms::Reset(Form, Layout);
}

Accountant::Line_Record Build_Line(const Moneybox_Form& Form, int Acc_N, int N) {
   try {
      return Build(Form, Acc_N, N);
   } catch (const std::exception&) {
      throw Zem::Spec_Error();
   }
}

}  // namespace Zem::Rovane
