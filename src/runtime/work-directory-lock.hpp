#pragma once
// One workbench per work directory. Two workbenches in one directory would
// each rewrite the data files from what they loaded, and the one that saves
// last would take back what the other wrote. The start takes an exclusive
// lock on the directory itself: no file of its own to make, none that a save
// could rename away, and the system lets it go when the process ends, however
// it ends (a kill -9 leaves nothing stale). The descriptor is close-on-exec,
// so a program the workbench starts and leaves running never holds it.
//
// The files are written into the current directory, the one the workbench
// started in and holds the lock of: the process never leaves it (the
// shell's cd moves the shell's own directory alone).

#include <string>

namespace Runtime {

class Work_Directory_Lock {
 public:
   // Takes the lock on the directory at `path` without waiting. Raises
   // Use_Error when another holder has it ("DIR: in use by another
   // workbench"), and when the system cannot give it for any other reason
   // ("DIR: cannot be locked: REASON"): not knowing whether another
   // workbench runs there is never taken for "none does". DIR is the
   // current directory's absolute name when `path` is ".", else `path`.
   explicit Work_Directory_Lock(const std::string& path);
   // Lets the lock go.
   ~Work_Directory_Lock();
   Work_Directory_Lock(const Work_Directory_Lock&) = delete;
   Work_Directory_Lock& operator=(const Work_Directory_Lock&) = delete;

 private:
   int descriptor_;
};

}  // namespace Runtime
