#pragma once
// Small file services over POSIX: tests on names, whole-file reads, line
// reading, and the rewrite-by-rename that keeps a file whole across a crash.
// Every error raised here names the file and the system's reason, as
// "Projects.lst: Is a directory".

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/errors.hpp"

namespace Runtime::Files {

// A question asked of the file system has three answers: yes; no, where
// the system said the name does not exist (ENOENT, or ENOTDIR for a part
// of the path that is no directory); and could not tell, for any other
// error (EIO, EACCES on the way, ELOOP, ...). Could not tell is never
// taken for no.
enum class Answer_Enum : std::uint8_t { YES, NO, COULD_NOT_TELL };

struct Answer_Record {
   Answer_Enum Answer = Answer_Enum::NO;
   std::string Name;  // the name asked about
   int Error = 0;     // COULD_NOT_TELL: the system's error number

   // Yes or no; a failed check, Use_Error "name: reason", when the system
   // could not tell.
   bool Yes_Or_No() const;
};

// Each follows a symbolic link to the file it leads to.
Answer_Record Exists(const std::string& name);
Answer_Record Is_Regular_File(const std::string& name);
Answer_Record Is_Directory(const std::string& name);

// The size of a regular file (a link followed), or none when the name
// does not exist. Use_Error naming the file for anything else there, and
// when the system cannot tell.
std::optional<std::uint64_t> Size_If_There(const std::string& name);

// Whether the process, as its effective user, may use the named file (a
// link followed) as Mode (R_OK, W_OK, X_OK) asks: Use_Error "name:
// reason" when not, whatever the reason, a name that does not exist
// included.
void Check_Access(const std::string& name, int mode);

// The file a chain of symbolic links ends at (the name itself when it is
// no link); that file may not exist yet. Use_Error naming the file for a
// loop, or when a link on the way cannot be read or its kind told.
std::string Final_Target(const std::string& name);

// The text up to and including the last "/" of a path, or "" for a bare
// name (the current directory).
std::string Directory_Part(const std::string& path);

// `name` as seen from the directory called `directory`: the name itself
// when it is absolute or `directory` is empty, else the two joined by one
// "/".
std::string In_Directory(const std::string& directory, const std::string& name);

// Whether two states are of one file: the same device and inode.
bool Same_File(const struct stat& a, const struct stat& b);

// "name: reason" for an error number, the form of every file error's
// message, the name quoted from outside.
Message_Text Error_Message(const std::string& name, int error_number);
// The message for a file that is there but no regular file: "Is a
// directory" for a directory, "Not a regular file" for anything else.
Message_Text Not_Regular_Message(const std::string& name, bool is_directory);

// The whole content of a data file. Only a regular file (or a link to one)
// is read, and it is opened so that nothing else (a FIFO, a device) can
// block the caller: Name_Error when it is missing, cannot be opened or is
// no regular file; Use_Error when reading it fails.
std::string Read_All(const std::string& name);

// A data file opened as Read_All opens it, to be read a part at a time.
class Reading_File {
 public:
   explicit Reading_File(const std::string& name);
   ~Reading_File();
   Reading_File(Reading_File&& other) noexcept;
   Reading_File& operator=(Reading_File&& other) noexcept;

   // The file's size when it was opened.
   std::size_t Size() const { return size_; }
   // Reads up to Room bytes to At: how many, 0 at the end. Use_Error when
   // reading fails.
   std::size_t Read(char* at, std::size_t room);
   // What is left of the file, in one buffer sized for the whole.
   std::string Read_To_End();

 private:
   std::string name_;
   int fd_ = -1;
   std::size_t size_ = 0;
};

// The whole content of a file the user names, whatever its kind: a pipe or
// a terminal is read to its end, waiting for it. Errors as for Read_All.
std::string Read_Stream(const std::string& name);

// The lines of a text, each without its line feed: "a\nb" and "a\nb\n" both
// give two lines, "" gives none and "\n" one empty line.
std::vector<std::string> Split_Lines(std::string_view text);

// The temporary file of a rewrite is named after its target, this text and
// twelve random letters and digits: "zem-logs.txt.new-a8Fq2ZkR0pWm".
inline constexpr std::string_view Temporary_Infix = ".new-";
inline constexpr std::size_t Temporary_Suffix_Length = 12;

// Replaces the file's content whole, so that after a crash or a kill at any
// point the file holds either its old content or the new one:
// - the content goes to a new temporary file in the target's directory,
//   made exclusively under an unpredictable name (never through a link
//   found at that name), then is synced and renamed over the target;
// - the new file keeps the old one's permission bits, and its owner and
//   group where the process may give them;
// - a target that is a symbolic link has the file it leads to rewritten;
//   the link stays;
// - a new file gets the mode a plain create gives (0666 less the umask).
// Use_Error when that fails (a target that is a directory or another
// non-regular file included); the old file then stays as it was and no
// temporary file is left (only a kill or a crash leaves one).
// Hard links to the old file keep the old content.
void Write_Whole(const std::string& name, std::string_view content);

// The same with the content made a piece at a time, so that it is never
// whole in memory: Make hands each piece, in order, to the writer it is
// given. An error Make raises is passed on, the old file left as it was.
using Piece_Writer = std::function<void(std::string_view piece)>;
using Piece_Maker = std::function<void(const Piece_Writer& write)>;
void Write_Whole_In_Pieces(const std::string& name, const Piece_Maker& make);

// The same through a temporary of a fixed name, the target's own (a link's
// target's) followed by Temporary_Suffix, for a file whose temporary others
// know by that name. It is made exclusively, as the random one is: a name
// already taken (a link, a directory, another rewrite's temporary, a
// leftover) fails the rewrite with Use_Error naming the temporary, which
// is left as it was.
void Write_Whole_Through(const std::string& name, std::string_view temporary_suffix,
                         const Piece_Maker& make);

// The same up to the rename, without the directory's sync: a caller that
// must tell a rewrite that never happened (the old content stands) from one
// that happened but may not survive a power cut makes the sync itself.
// Returns the name of the file renamed over (a link's target for a link).
std::string Replace_Whole(const std::string& name, std::string_view content);

// Syncs the directory that holds the named file, so that an entry made,
// renamed or removed there survives a crash. Use_Error naming the file
// when the directory cannot be opened or synced; EINVAL from the sync, the
// answer of the file systems that cannot sync a directory, is no failure.
void Sync_Directory_Of(const std::string& name);

// Syncs the data of a regular file, then its directory: a file found to
// hold already what was to be written is on disk before anything records
// the write as done. Use_Error when that fails.
void Sync_File(const std::string& name);

// Removes the file and syncs its directory; a file that is not there is no
// error. Use_Error when it cannot be removed or the directory synced.
void Remove_File(const std::string& name);

namespace Testing {
// The steps of a whole-file rewrite, in order.
enum class Rewrite_Step { Create, Write, Sync, Close, Rename };

// Called before each step with the temporary file's name. A test stands in
// for an attacker (plants a link at the name before Create) or for a failing
// disk (returns an error number: the step then fails with it), or kills the
// process there. Zero lets the step run. Not for use by the program.
extern std::function<int(Rewrite_Step, const std::string& temporary)> Rewrite_Hook;

// The system calls of these services that can fail on a failing disk:
// Stat stands for stat, lstat, fstat and fstatat alike, Access for access.
enum class File_Call { Open, Write, Sync, Rename, Remove, Truncate, Stat, Read, Access };

// Called before each such call that a question, a write, a sync, a removal
// or a read of a data file makes (every open included, a directory's for
// its sync or its listing too), with the name of the file or directory. A test stands in for a
// failing disk (returns an error number: the call then fails with it) or
// kills the process there. Zero lets the call run. Not for use by the
// program.
extern std::function<int(File_Call, const std::string& name)> Call_Hook;

// Called before each write of the one write loop with its descriptor; true
// stands in for a system that takes nothing of it (the write gives 0).
extern std::function<bool(int fd)> Write_Takes_Nothing;
}  // namespace Testing

// What the file services share (files.cpp, the append, the sweep of
// leftovers); each asks the test seam first.

// Whether the error says that the name does not exist: ENOENT, or ENOTDIR
// for a part of the path that is no directory.
bool Is_Missing(int error);

// The error number the test seam gives the call, or 0.
int Injected_Failure(Testing::File_Call call, const std::string& name);

// open(2) of `name` through the test seam, made again when a signal
// interrupted it, as reads and writes are; -1 with errno set on failure.
int Open_File(const std::string& name, int flags, mode_t mode = 0);
// The same with a relative name taken from the directory open on
// `directory` (openat(2); AT_FDCWD: the current directory).
int Open_File_At(int directory, const std::string& name, int flags, mode_t mode = 0);
// close(2): 0, or the error number of a close that failed. An interrupted
// close counts as closed: the descriptor is gone either way, and closing
// it again could close one another thread has just opened.
int Close_File(int fd);

// The step hook of a test seam, or 0 when there is none.
template <typename Step>
int Step_Failure(const std::function<int(Step, const std::string&)>& hook, Step step,
                 const std::string& name) {
   return hook ? hook(step, name) : 0;
}

// stat, lstat and fstat: the error number, or 0 with Info filled.
int Stat_Of(const std::string& name, struct stat& info);
int Lstat_Of(const std::string& name, struct stat& info);
int Fstat_Of(int fd, const std::string& name, struct stat& info);
// fstatat of a name taken from the directory open on `directory`, a link
// followed: the error number, or 0 with Info filled.
int Stat_At(int directory, const std::string& name, struct stat& info);

// Writes all of Content to the descriptor: the error number of the
// failure, or 0. A write that takes nothing is EIO, never a loop.
int Write_Fully(int fd, const std::string& name, std::string_view content);

// The one write loop under every writer of files: writes all the parts (the
// array is used up as it goes), made again when a signal interrupted it;
// the error number of the failure, or 0. A write that takes nothing of what
// is left is EIO: a regular file that takes nothing now takes nothing the
// next time either.
int Write_Parts_Fully(int fd, struct iovec* parts, std::size_t count);

// Syncs the data of the file open on the descriptor (fdatasync; Whole:
// fsync, its metadata too): the error number, or 0.
int Sync_Data(int fd, const std::string& name, bool whole = false);

}  // namespace Runtime::Files
