/*
 * Passes the text "Bank" to Greeting_Mode, which supplies the behaviour.
 */
#include "accounts/bank-process.hpp"

namespace Brackmoor {

Bank_Process::Bank_Process(All_Mode& owner, App_Record& state)
    : Greeting_Mode(owner, state, u"Bank") {}

}  // namespace Brackmoor
