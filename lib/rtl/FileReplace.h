// FileReplace: writing a whole file in one step, so that a reader, or a
// failure half-way, never sees half of it: the bytes go to a new file,
// which then takes the old file's place. A save killed half-way leaves its
// new file behind; the next save of the same file removes it.
#pragma once

#include <sys/stat.h>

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

// Writes a file in one step from bytes that come in pieces; Commit puts them
// in the file's place. What a caller may rely on:
// - Until Commit returns the file is as it was. A failure, or a writer
//   destroyed without a Commit, leaves it so and nothing beside it, but
//   for two whose error names the file that keeps the new contents: a copy
//   over the old bytes (below) that fails once it has begun, and a save
//   that finds another file at the name.
// - A symbolic link stays and its final target is replaced (unless Options
//   refuse links); an existing file keeps its mode (and its owner where
//   that can be kept); a new one gets mode 0666 less the umask. A folder is
//   refused; a device or a pipe is written in place.
// - In a shared folder (sticky, and open to others' writes: everyone's for
//   links and FIFOs, the group's too for files) a link on the way, the file
//   or the FIFO is followed or written only where it is the user's or the
//   folder owner's, as the kernel's fs.protected_* rule has it, whatever
//   the machine's settings; else EACCES, before anything is written.
// - The file is judged when the writer is made: a save that returns has put
//   its bytes at the name it was given, in that file's place, and never
//   writes another file that has taken the name meanwhile (it fails then).
//   One road falls short of that: where the rename is refused only at
//   Commit, unforeseen, and the folder's owner has deleted the file and made
//   it anew meanwhile, a file system that gives the new file the old one's
//   inode number (ext4 does) lets it pass for the old one.
// - Where the folder lets the user only write over the file (the folder
//   owner's file under the sticky bit, a folder that takes no new file),
//   the old bytes are written over once the new ones are whole and their
//   room is taken. Such a copy waits while another save or program holds a
//   record lock (fcntl) on the file (5 s at most, then fails; a lock taken
//   with flock does not hold it up), holds INT, TERM, HUP and QUIT off
//   until it is done (SignalHold.h), and fails at once where another
//   program holds a lease on the file.
// - The new file is closed on exec: a program started meanwhile holds
//   nothing of the save.
// Failures raise EInOutError "Unable to write file "<name>": ..." with the
// system's error code; a file that would grow past the process's file-size
// limit fails with EFBIG before the write that would raise SIGXFSZ. With a
// Folder, a file in that folder is saved as one of its saves
// (TReplaceFolder).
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
  // Writes the new file's bytes over the judged file; Refused: the error a
  // refusal to open it for writing is reported with.
  void CopyOver(int Refused);
  // Opens the judged file for writing at its name, without waiting.
  void OpenForCopy(int Refused);
  // Whether the name leads to the judged file now.
  [[nodiscard]] bool NameHoldsJudged() const;
  // Whether a save refused the new file or the rename with Code may write
  // the new bytes over the old file instead.
  [[nodiscard]] bool MayWriteOver(int Code) const;
  // Pins the judged file (an O_PATH open) so that a file made later at its
  // name cannot pass for it by taking its inode number.
  void Pin();
  // Removes the new file and raises the error Code (with Why in place of
  // the system's message, where given).
  [[noreturn]] void Fail(int Code, std::string_view Why = {});
  // Closes both files, keeps the new one and raises the error Code (Why as
  // for Fail) naming it.
  [[noreturn]] void FailKeeping(int Code, std::string_view Why = {});
  // The same, where another file has taken the name.
  [[noreturn]] void FailReplaced();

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
  bool FRefuseLink = false;
  bool FExists = false;  // a file was at the name when the save began
  struct stat FJudged {};  // that file
  TDescriptor FPin;       // an O_PATH open of it, on the roads that may copy
  TDescriptor FOld;       // it, open for writing, while a copy runs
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
// blocks written so far (the signals are held off meanwhile); with 0 each
// time the copy finds the old file locked by another and waits; and with -1
// once the file is open and locked for the copy, before it is checked at
// its name for the last time ahead of the first byte.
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
