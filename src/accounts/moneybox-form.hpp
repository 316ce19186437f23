#pragma once
// The money box form and the voice line built from it. The form has fields
// 0 .. 8: the name, the unit price before tax, the quantity and the tax rate
// are typed into fields 1 .. 4; fields 5 .. 7 (the totals) keep their place
// but are never typed into; fields 0 and 8 are placeholders.

#include "accounts/zem-accountant.hpp"
#include "workbench/form-records.hpp"

namespace Zem::Rovane {

using Moneybox_Form = Forms::Form_Record<8>;

// At most this many characters are typed into a field of the money box form.
inline constexpr int Moneybox_Field_Limit = 32;

// Every field empty, fields 1 .. 7 at lines 3, 5, .. 15 of the form's window
// from column 13 (right after their 12-character labels), field 1 selected.
void Reset_Moneybox_Form(Moneybox_Form& Form);

// A line numbered N on account Acc_N from the typed texts of fields 1 .. 4:
// - the name, at most 32 characters, blank-padded;
// - the unit price and the tax rate, read as amounts with two decimals
//   (digits beyond the second are cut), the price within +-9_999_999
//   hundredths and the rate within 0 .. 100_000 (0.00 .. 1000.00 %);
// - the quantity, read as a real or integer literal within +-100_000.0;
// - the totals as the line invariant gives them.
// Every character outside Latin-1 reads as a blank. Any failure, an empty
// or unreadable text or a value out of range, is Zem.Spec_Error.
Accountant::Line_Record Build_Line(const Moneybox_Form& Form, int Acc_N, int N);

}  // namespace Zem::Rovane
