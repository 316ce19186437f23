#pragma once
// Values written into the narrow column windows of the activity and stocks
// lists. A value wider than its column cannot be written there; it shows as
// a column full of "*" instead, so the rest of the row still shows.

#include <string>
#include <string_view>

namespace Zem::Rovane {

// Text as wide text when it is at most Width characters, else Width "*"
// (nothing for a Width below 1).
std::u16string Column_Value(std::string_view Text, int Width);
std::u16string Column_Value(std::u16string_view Text, int Width);

}  // namespace Zem::Rovane
