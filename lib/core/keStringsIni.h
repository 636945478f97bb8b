// keStrings, INI files: TKeIniFile, the library's INI file over the run-time
// layer's TMemIniFile, with a write-back that is retried while the file is
// busy, the whole content as one text, and a write-back of unsaved changes
// on destruction; and TIniStrings, an INI object filled from a string list
// or a text and bound to no file, so that it is never written anywhere.
#pragma once

#include <cstdint>
#include <string>

#include "IniFiles.h"
#include "StringList.h"

class TKeIniFile : public TMemIniFile {
 public:
  // Error code of a write-back that found the file busy; such a write-back
  // is tried again after a wait.
  static constexpr int BusyErrorCode = 32;
  // Attempts after the first one, and the wait before each.
  static constexpr int32_t RetryCount = 10;
  static constexpr int32_t RetryWaitMs = 100;

  using TMemIniFile::TMemIniFile;
  // Writes unsaved changes back to the file. Never raises: a write-back that
  // fails here is reported on standard error with the file's name and the error.
  ~TKeIniFile() override;

  // Nothing when no file is bound; otherwise the write-back, tried again
  // after RetryWaitMs up to RetryCount times while it fails with
  // BusyErrorCode. The last failure, and any other at once, reaches the caller.
  void UpdateFile() override;

  // S := the content lines, each followed by LF.
  void GetText(std::string& S) const;
  // Replaces the content by the lines of S; an object bound to a file is
  // then bound to none, so that the file is never written with this content.
  void SetText(const std::string& S);

 protected:
  // One attempt of the write-back (TMemIniFile::UpdateFile).
  virtual void WriteBack();
  // The wait between two attempts.
  virtual void RetryWait(int32_t Milliseconds);
};

class TIniStrings : public TKeIniFile {
 public:
  // The lines of List (none when List is null or empty).
  explicit TIniStrings(const TStringList* List);
  // The lines of Text.
  explicit TIniStrings(const std::string& Text);
};
