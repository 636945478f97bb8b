// FileReplace: writing a whole file in one step, so that a reader, or a
// failure half-way, never sees half of it: the bytes go to a new file in the
// same folder, which then takes the old file's place by a rename.
//
// The new file of "dir/name" is "dir/.name.XXXXXX.saving" (six random
// letters and digits), and the save holds an exclusive lock (flock) on it
// while it lives. A save that was killed half-way leaves its new file
// behind, unlocked: the next save of the same file removes such leftovers,
// and only those that no running save holds.
#pragma once

#include <string>
#include <string_view>

// Writes a file in one step from bytes that come in pieces. The bytes go
// through a buffer to a new file made exclusively beside the target; Commit
// puts it in the target's place. Until then the target stays as it was, and
// a writer destroyed without a Commit, or any failure, removes the new file;
// the leftovers of earlier saves of the target are removed first.
// A symbolic link stays and its final target is replaced (with RefuseLink a
// link in the file's place is refused instead); an existing file keeps its
// mode (and its owner where that can be kept); a new file gets mode 0666
// less the umask. A target that exists and is no regular file (a device, a
// pipe) cannot be taken the place of: it is written in place. Failures raise
// EInOutError "Unable to write file ..." with the system's error code.
class TFileReplacer {
 public:
  explicit TFileReplacer(const std::string& FileName, bool RefuseLink = false);
  ~TFileReplacer();
  TFileReplacer(const TFileReplacer&) = delete;
  TFileReplacer& operator=(const TFileReplacer&) = delete;

  void Write(std::string_view Bytes);
  // Writes what is buffered and puts the new file in the target's place.
  void Commit();

 private:
  void WriteOut(std::string_view Bytes);
  [[noreturn]] void Fail(int Code);

  std::string FFileName;  // as given, for messages
  std::string FTemp;      // the new file; empty when writing in place
  std::string FTarget;    // the file the new one replaces
  std::string FDir;       // its folder
  int FFd = -1;
  std::string FBuffer;
};

// Replaces the file FileName by Bytes in one step (TFileReplacer).
void ReplaceFile(const std::string& FileName, const std::string& Bytes);

// The new file for a replacement of the file Target (no symbolic link):
// made exclusively as ".<name>.XXXXXX.saving" beside it, mode 0600, and
// locked; the lock lasts until the descriptor is closed. Returns the open
// descriptor and the file's name; raises EInOutError with the system's
// error code.
[[nodiscard]] int CreateReplacementFile(const std::string& Target, std::string& TempName);

// Removes the new files of replacements of the file Target that no save
// holds any more (a regular file named as CreateReplacementFile names them,
// whose lock can be taken); anything else is left alone, and a file that
// cannot be removed is passed over. Returns how many were removed.
int RemoveReplacementLeftovers(const std::string& Target);

// Raises EInOutError "Unable to <Action> file "<FileName>": <system message>"
// with the error code Code.
[[noreturn]] void RaiseFileIOError(const std::string& Action, const std::string& FileName, int Code);
