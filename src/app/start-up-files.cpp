#include "app/start-up-files.hpp"

#include "accounts/booking-journal.hpp"
#include "accounts/zem-balance.hpp"
#include "accounts/zem-stocks_manager.hpp"
#include "base/zem-shared.hpp"
#include "base/zem.hpp"
#include "kest/kest-versions.hpp"
#include "runtime/rewrite-leftovers.hpp"

namespace Brackmoor {

std::vector<std::string> Rewritten_File_Names() {
   namespace Versions = Kest::Versions;
   return {std::string(Zem::Organizer_File_Name),
           "Projects.lst",
           "Archives/Projects.lst",
           "zem-logs.txt",
           std::string(Zem::Stocks_Manager::Hardware_File_Name),
           std::string(Zem::Stocks_Manager::Software_File_Name),
           std::string(Zem::Booking::Journal_File_Name),
           Zem::Balance::Balance.File_Name(),
           Zem::Balance::Invoice_Num.File_Name(),
           Zem::Balance::Outvoice_Num.File_Name(),
           Zem::Shared::Total_Sum().File_Name(),
           Versions::Version().File_Name(),
           Versions::New_Action().File_Name(),
           Versions::New_Description().File_Name(),
           Versions::New_Version().File_Name(),
           Versions::Shared_Date().File_Name(),
           Versions::Start_Date().File_Name(),
           Versions::Date_Locked().File_Name(),
           Versions::Shared_Timer().File_Name(),
           Versions::Shared_Alarm().File_Name()};
}

void Finish_Cut_Short_Writes() {
   Zem::Booking::Finish_Journal();
   Runtime::Files::Remove_Rewrite_Leftovers(Rewritten_File_Names());
}

}  // namespace Brackmoor
