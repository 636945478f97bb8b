// vekEditFile: a document handed to another program for editing - a new
// file in a private temporary folder, and how an edit of it is seen.
#pragma once

#include <ctime>
#include <string>

// A new, empty file (mode 0600, created exclusively) in a new private folder
// (mode 0700) of the temporary folder; both are removed on scope exit.
// Raises EInOutError when they cannot be made.
class TPrivateTempFile {
 public:
  TPrivateTempFile();
  ~TPrivateTempFile();
  TPrivateTempFile(const TPrivateTempFile&) = delete;
  TPrivateTempFile& operator=(const TPrivateTempFile&) = delete;
  [[nodiscard]] const std::string& Name() const { return FName; }

 private:
  std::string FDir, FName;
};

// What tells that a file was changed: whether it exists, its modification
// time in whole seconds, and its content (hence its size). A save within the
// same second still changes the content or the size.
struct TFileState {
  bool Exists = false;
  time_t Time = 0;
  std::string Content;

  friend bool operator==(const TFileState&, const TFileState&) = default;
};

[[nodiscard]] TFileState FileState(const std::string& FileName);

// The calling user may run the file (FileIsExecutableAnsi).
[[nodiscard]] bool IsExecutableProgram(const std::string& FileName);
