// FileReplace: writing a whole file in one step, so that a reader, or a
// failure half-way, never sees half of it: the bytes go to a new file in the
// same folder, which then takes the old file's place by a rename.
//
// The new file of "dir/name" is "dir/.name.XXXXXX.saving" (six random
// letters and digits). Where that would be longer than the folder's file
// system allows a name to be, the name stands in it shortened: its
// beginning (cut at a UTF-8 character boundary), "~" and 16 hexadecimal
// digits of a hash of the whole name, so that the new file's name always
// fits and names with the same long beginning still get names of their
// own. A new file made in the temporary folder for another folder's file
// (TFileReplacer) says which file it stands for:
// ".name.XXXXXX.saving.<device>.<inode>", the file's device and inode
// number in hexadecimal digits (the name shortened as above where it must
// be), a form that the saves of no other file take, not even those of a
// file of that name in the temporary folder itself. The save holds an
// exclusive lock (flock) on the new file while it lives, and the file is
// closed on exec, so that a program started meanwhile holds neither. A save
// that was killed half-way leaves its new file behind, unlocked: the next
// save of the same file removes such leftovers, and only those that no
// running save holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What a replacement refuses in the file's place, beside a folder (which it
// always refuses). Both keep what an open of the file for writing refused.
struct TReplaceOptions {
  // A symbolic link (ELOOP). Otherwise the link stays and its final target
  // is replaced.
  bool RefuseLink = false;
  // An existing file that the caller may not write (EACCES; EROFS on a
  // read-only file system). Otherwise a file that may not be written is
  // replaced wherever its folder may be written.
  bool RefuseReadOnly = false;
};

class TReplaceFolder;

// Writes a file in one step from bytes that come in pieces. The bytes go
// through a buffer to a new file made exclusively beside the target; Commit
// puts it in the target's place. Until then the target stays as it was, and
// a writer destroyed without a Commit, or any failure, removes the new file
// (but one that leaves the target written in part, below);
// the leftovers of earlier saves of the target are removed first.
// A symbolic link stays and its final target is replaced, or made where the
// link points to no file yet (unless Options refuse links); an existing file
// keeps its mode (and its owner where that can be kept); a new file gets
// mode 0666 less the umask. The existing file is opened for writing when
// the writer is made, where the user may write it (not cut, not through a
// link where links are refused, closed on exec), and judged by what that
// open gave, not by its name: a file that exists and is no regular file (a
// device, a pipe) cannot be taken the place of, and is written in place
// through that open. An existing file that the user may write in a folder
// that refuses the user the rename over it (another user's file under the
// sticky bit) gets the new file's bytes written over its own on Commit; so
// does one in a folder that refuses the user a new file (a folder the user
// may not write), whose new file is made in the temporary folder instead
// (TMPDIR, else /tmp; mode 0600), or, where it cannot be made there either,
// is refused (the error says so: "...; nor can its new file be made in
// "<folder>": ...") before the old file changes. Those bytes go through the
// open made at the start, to the file found then, whatever stands at its
// name by the Commit (a link to another file, a folder, a pipe). They are
// written over the old ones only once the new file is whole, their room is
// reserved (where the file system can reserve it) and they are within the
// file-size limit, so that a full disk, a quota or a stream that fails
// half-way leaves the old file whole. A copy holds an exclusive record
// lock of the whole old file (F_OFD_SETLK) while it writes, so that two
// saves that write over one file at once take turns; where another save or
// program holds one for 30 s, the save fails ("Unable to write file "...":
// another save or program holds it locked") with the old file as it is.
// While the bytes are written (until the file holds all of them, cut to
// their length and synced, and the new file is gone), SIGINT, SIGTERM,
// SIGHUP and SIGQUIT are held off for the whole process, in every thread,
// and take effect once the copy has ended (the program's handler runs, an
// ignored signal stays ignored, a default one ends the program), so that
// none cuts the copy. A write that fails all the
// same keeps the new file and names it in the error ("...; its new contents
// are kept in "<new file>""); SIGKILL, which cannot be held off, leaves it
// too. Either stays until the next save of the same file removes it (in the
// temporary folder too, where its name says whose it is). Failures raise
// EInOutError "Unable to write file ..." with the system's error code; a
// regular file that would grow past the process's file-size limit fails
// with EFBIG before the write that would raise SIGXFSZ. With a Folder, a
// file in that folder is saved as one of its saves (TReplaceFolder).
class TFileReplacer {
 public:
  explicit TFileReplacer(const std::string& FileName, TReplaceOptions Options = {},
                         TReplaceFolder* Folder = nullptr);
  ~TFileReplacer();
  TFileReplacer(const TFileReplacer&) = delete;
  TFileReplacer& operator=(const TFileReplacer&) = delete;

  void Write(std::string_view Bytes);
  // Writes what is buffered and puts the new file in the target's place.
  void Commit();

 private:
  void WriteOut(std::string_view Bytes);
  // Writes the new file's bytes over the target and removes the new file
  // (or keeps it where the target was written in part).
  void CopyInPlace();
  // Whether a save refused the new file or the rename with Code may write
  // the new bytes over the old file instead: a folder refuses the user, and
  // the old file is open for writing.
  [[nodiscard]] bool MayWriteOver(int Code) const;
  // Removes the new file and raises the error Code (with Why in place of
  // the system's message, where given).
  [[noreturn]] void Fail(int Code, std::string_view Why = {});

  std::string FFileName;  // as given, for messages
  std::string FTemp;      // the new file; empty when writing in place
  std::string FTarget;    // the file the new one replaces
  std::string FDir;       // its folder
  TReplaceFolder* FFolder = nullptr;  // the saves this one belongs to
  // A descriptor closed with the writer (also when making it fails).
  struct TDescriptor {
    int Fd = -1;
    TDescriptor() = default;
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    ~TDescriptor();
    // Gives the descriptor up to the caller.
    [[nodiscard]] int Release();
    // Closes it, where it is open.
    void Close();
  };

  int FFd = -1;
  TDescriptor FOld;  // the existing file, opened for writing at the start
  std::string FBuffer;
  bool FCopyOnCommit = false;  // the new file is in the temporary folder
  bool FLimited = false;       // a regular file, under the file-size limit
  uint64_t FWritten = 0;       // bytes written to it
  uint64_t FSizeLimit = 0;     // the process's file-size limit (RLIMIT_FSIZE)
};

// The saves of many files into one folder, one after the other (an export of
// a file per row): the folder is scanned for the leftovers of killed saves
// once, when this is made, and each save of a file of the folder through it
// removes that file's leftovers among those found; the folder's entries go
// to the disk once, when this ends, instead of after every save. (Without
// it, every save scans the folder and syncs it.) One thread at a time.
class TReplaceFolder {
 public:
  explicit TReplaceFolder(const std::string& Dir);
  ~TReplaceFolder();
  TReplaceFolder(const TReplaceFolder&) = delete;
  TReplaceFolder& operator=(const TReplaceFolder&) = delete;

 private:
  friend class TFileReplacer;
  // Whether Dir (as SplitPath gives it) is this folder.
  [[nodiscard]] bool Holds(const std::string& Dir) const;
  // Removes the leftovers of the file Base of this folder; how many.
  int RemoveLeftovers(const std::string& Base);

  std::string FDir;
  int FDirFd = -1;
  std::size_t FNameMax;
  bool FRenamed = false;  // a save has put its file in place since the sync
  // The names of the replacements' form that the scan found, by the name
  // that stands in them (the target's name, or its shortened form).
  std::unordered_map<std::string, std::vector<std::string>> FLeftovers;
};

// Replaces the file FileName by Bytes in one step (TFileReplacer).
void ReplaceFile(const std::string& FileName, const std::string& Bytes);

// For tests: Hook (nullptr: none) is called in the copying thread after each
// block (64 KiB) that a copy writes over an old file, with the number of
// blocks written so far (the signals are held off meanwhile), and with 0
// each time the copy finds the old file locked by another and waits.
void SetInPlaceCopyHook(void (*Hook)(int Blocks));

// The new file for a replacement of the file Target (no symbolic link):
// made exclusively as ".<name>.XXXXXX.saving" beside it (with the name
// shortened where it must be), mode 0600, close-on-exec, and locked; the
// lock lasts until the descriptor is closed. Returns the open descriptor and
// the file's name; raises EInOutError with the system's error code.
[[nodiscard]] int CreateReplacementFile(const std::string& Target, std::string& TempName);

// Removes the new files of replacements of the file Target that no save
// holds any more (a regular file named as CreateReplacementFile names them,
// whose lock can be taken); anything else is left alone, and a file that
// cannot be removed is passed over. Returns how many were removed.
int RemoveReplacementLeftovers(const std::string& Target);

// Raises EInOutError "Unable to <Action> file "<FileName>": <system message>"
// with the error code Code.
[[noreturn]] void RaiseFileIOError(const std::string& Action, const std::string& FileName, int Code);
