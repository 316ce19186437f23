#pragma once
// One workbench per work directory. Two workbenches in one directory would
// each rewrite the data files from what they loaded, and the one that saves
// last would take back what the other wrote. The start takes an exclusive
// lock on the directory itself: no file of its own to make, none that a save
// could rename away, and the system lets it go when the process ends, however
// it ends (a kill -9 leaves nothing stale). The descriptor is close-on-exec,
// so a program the workbench starts and leaves running never holds it.
//
// The files are written into the current directory, so the lock moves with
// it: the shell's cd enters a directory through Enter, which takes the new
// directory's lock before it moves and lets the old one go after.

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

   // Makes the directory at `path` the current one, holding its lock: the
   // lock is taken first, the process moves into the very directory locked,
   // and only then is the old directory's lock let go. The directory held
   // now is entered without a second lock. When the directory cannot be
   // opened or entered, Name_Error ("DIR: REASON"); when its lock is held by
   // another or cannot be had, Use_Error as the constructor's. On every
   // failure the current directory and the lock held stay as they were.
   void Enter(const std::string& path);

 private:
   int descriptor_;
};

}  // namespace Runtime
