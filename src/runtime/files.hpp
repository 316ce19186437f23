#pragma once
// Small file services over POSIX: tests on names, whole-file reads, line
// reading, and the rewrite-by-rename that keeps a file whole across a crash.
// Every error raised here names the file and the system's reason, as
// "Projects.lst: Is a directory".

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/errors.hpp"

namespace Runtime::Files {

bool Is_Regular_File(const std::string& name);
bool Is_Directory(const std::string& name);
bool Exists(const std::string& name);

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

// Appends to the file, creating it when missing. Only a regular file is
// appended to; Use_Error otherwise or when the write fails.
void Append(const std::string& name, std::string_view content);

// The same for a file that must be there already: Name_Error when it is
// missing, and nothing is made.
void Append_Existing(const std::string& name, std::string_view content);

namespace Testing {
// The steps of a whole-file rewrite, in order.
enum class Rewrite_Step { Create, Write, Sync, Rename };

// Called before each step with the temporary file's name. A test stands in
// for an attacker (plants a link at the name before Create) or for a failing
// disk (returns an error number: the step then fails with it), or kills the
// process there. Zero lets the step run. Not for use by the program.
extern std::function<int(Rewrite_Step, const std::string& temporary)> Rewrite_Hook;

// The system calls of these services that can fail on a failing disk.
enum class File_Call { Open, Write, Sync, Rename, Remove, Truncate };

// Called before each such call that a write, a sync, a removal or a read
// of a data file makes (every open included, a directory's for its sync
// too), with the name of the file or directory. A test stands in for a
// failing disk (returns an error number: the call then fails with it) or
// kills the process there. Zero lets the call run. Not for use by the
// program.
extern std::function<int(File_Call, const std::string& name)> Call_Hook;
}  // namespace Testing

// The error number the test seam gives the call, or 0 (files.cpp and the
// append share it).
int Injected_Failure(Testing::File_Call call, const std::string& name);

}  // namespace Runtime::Files
