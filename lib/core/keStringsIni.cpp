/*
 * Adds three things to the memory INI file: a write-back that is retried while the file is busy, a
 * write-back on destruction, and access to the whole content as text. SetText unbinds the file,
 * which turns every later write-back into nothing.
 */
#include "keStringsIni.h"

#include <chrono>
#include <cstdio>
#include <thread>

TKeIniFile::~TKeIniFile() {
  if (!Modified()) return;
  try {
    UpdateFile();
  } catch (const EInOutError& E) {
    std::fprintf(stderr, "Settings not saved: %s\n", E.what());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "Settings not saved to \"%s\": %s\n", FileName().c_str(), E.what());
  }
}

void TKeIniFile::UpdateFile() {
  if (FileName().empty()) return;
  for (int32_t Attempts = 0;;) {
    try {
      WriteBack();
      return;
    } catch (const EInOutError& E) {
      ++Attempts;
      // Attempts counts failures, so there are at most RetryCount + 1 = 11 write-backs with 10
      // waits between them. A busy error on the eleventh attempt is rethrown.
      if (E.ErrorCode != BusyErrorCode || Attempts > RetryCount) throw;
    }
    RetryWait(RetryWaitMs);
  }
}

void TKeIniFile::WriteBack() { TMemIniFile::UpdateFile(); }

void TKeIniFile::RetryWait(int32_t Milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds));
}

void TKeIniFile::GetText(std::string& S) const {
  TStringList Lines;
  GetStrings(Lines);
  S = Lines.Text();
}

void TKeIniFile::SetText(const std::string& S) {
  TStringList Lines;
  Lines.SetText(S);
  SetStrings(Lines);
  // With the file name empty, UpdateFile returns at once, so the destructor never writes this
  // content to the former file.
  if (!FileName().empty()) Rename("", false);
}

TIniStrings::TIniStrings(const TStringList* List) : TKeIniFile("") {
  if (List && List->Count() > 0) SetStrings(*List);
}

TIniStrings::TIniStrings(const std::string& Text) : TKeIniFile("") {
  if (!Text.empty()) SetText(Text);
}
