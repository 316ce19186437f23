#pragma once
// A directory held as the system holds a process's own: by an open
// descriptor of the directory itself, never by a name looked up again. A
// rename of it, or of a directory above it, is followed; a removed one
// still leads by ".." to the directory it was in; a directory made later
// at its old name is never taken for it; and it may lie deeper than any
// name the system takes whole.

#include <optional>
#include <string>

#include "runtime/files.hpp"

namespace Runtime::Files {

class Held_Directory {
 public:
   // The work directory: the process's own, which never moves.
   Held_Directory() = default;
   static const Held_Directory& Work();

   ~Held_Directory();
   Held_Directory(Held_Directory&& other) noexcept;
   Held_Directory& operator=(Held_Directory&& other) noexcept;
   Held_Directory(const Held_Directory&) = delete;
   Held_Directory& operator=(const Held_Directory&) = delete;

   // The directory `target` names from this one, as the system enters it:
   // links followed, ".." taken after them (the ".." of a removed directory
   // is the one it was in). It is opened without being read, so that one
   // that may be searched but not listed is entered too, and taken only
   // where the process, as its effective user, may search it. Use_Error
   // "target: reason" when it cannot be opened or may not be searched.
   Held_Directory Enter(const std::string& target) const;

   bool Is_Work() const { return fd_ < 0; }

   // The directory for the system's *at calls and a child's change of
   // directory: AT_FDCWD for the work directory.
   int At() const;

   // Its absolute name as the system gives it now, when that name still
   // leads to this very directory (the same device and inode): nothing
   // when it has been removed, when the name is longer than the system
   // gives one, or when it cannot be had.
   std::optional<std::string> Absolute_Name() const;

   // The name a report gives it: its absolute name now, or else the one it
   // had when it was entered (where it had none, the name typed joined to
   // the name of the directory it was entered from).
   std::string Shown_Name() const;

   // Whether a program can start in it: Use_Error "name: reason" (its
   // Shown_Name) when it has been removed since it was entered ("No such
   // file or directory"), when the process may no longer search it, or when
   // the system cannot tell.
   void Check_Usable() const;

 private:
   explicit Held_Directory(int fd) : fd_(fd) {}

   int fd_ = -1;
   std::string entered_;  // the name it had when it was entered
};

}  // namespace Runtime::Files
