// Starting other programs, opening addresses and local files in a web
// browser, and finding where removable media are mounted. Included by
// vekCommon.h.
//
// Programs start with an argument array, never through a shell, so no
// argument is ever read as a command. A program that is not waited for is
// reaped when it ends (it leaves no zombie behind). Its exit status is never
// read. Call from the main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The browser executable in use: empty until the first browser is opened;
// kept while it names an existing file.
extern std::string BrowserPath;

// The browsers tried, in order, when BROWSER names none.
inline constexpr std::string_view DefaultBrowserList =
    "konqueror,firefox,mozilla,chromium,chrome,opera,vivaldi,midori";

// Starts ExeName with Params, each one argument, in order. A name without
// "/" is looked up in $PATH (SearchInPath). With Wait the call returns when
// the program has ended, otherwise at once. Raises EProcess, naming the
// program, when it is not found or cannot be run.
void RunProgramArgs(const std::string& ExeName, const std::vector<std::string>& Params, bool Wait);
// RunProgramArgs with the one argument Param.
void RunProgram(const std::string& ExeName, const std::string& Param, bool Wait);

// Sets BrowserPath. An empty List takes BROWSER when that is a path (it holds
// a "/") to an existing file; otherwise it searches DefaultBrowserList. A
// list is comma text (entries separated by commas or blanks, quoted with
// double quotes); a relative entry is looked up in $PATH; the first entry
// that names an existing file wins. When none does, BrowserPath is left as
// it was (after the BROWSER step: BROWSER's value, maybe empty).
void FindBrowser(const std::string& List);
// The full path of the first existing file Name in the absolute folders of
// $PATH, in order (the current folder is never searched); "" when none.
void SearchInPath(std::string& Path, const std::string& Name);

// Opens URL with BrowserPath, looking for a browser first when BrowserPath
// names no existing file; does not wait. Raises EProcess when no browser is
// found or it cannot be run.
void OpenURLInBrowser(const std::string& URL);
// Opens a local file (made absolute against the current folder when it is
// relative) as a percent-encoded file:// URL, so that "#", "?", "%" and
// blanks in its name reach the browser as part of the name.
void OpenFileInBrowser(const std::string& FileName);

// The folder of removable media: /run/media, else /var/run/media, else "";
// its sub-folder named by USER when that exists.
void GetRemovableMediaDir(std::string& Dir);
// Looks for the media folders below Root ("" or "/": the real system); for tests.
void SetRemovableMediaRoot(const std::string& Root);
