// vekStartup: the start of the range program up to its main window - the
// check for other running copies, the data module, and the session: the
// configuration file and the database connection, then either the
// unfinished last session continued or a new one set up in the set-up
// dialog (vekInit.h).
//
// The main program runs RunStartup and, when a session is ready, creates the
// main window over the session now held by SessionParams; a start that
// cannot go on ends the program with exit status 1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vekConfig.h"
#include "vekData.h"

// How long a copy started with "--reload" waits for the copy it replaces
// to end, in milliseconds.
inline constexpr int32_t KReloadWaitMs = 10000;

// How a step of the start-up ended.
enum class TStartResult {
  Ready,     // the start goes on
  Declined,  // the operator chose not to go on (no second copy, the set-up dialog closed)
  Failed,    // the start cannot go on; its message has been shown
};

// Counts this copy in (IsFirstInstance) and decides whether it goes on:
// Ready when it is the only copy; with "--reload" on the command line when
// the other copies end within ReloadWaitMs (otherwise an error says that the
// earlier copy seems to hang: Failed); without it when the operator chooses
// to start another copy (else Declined). A counter that cannot be attached
// at all counts as no other copy (a warning goes to standard error).
[[nodiscard]] TStartResult CheckInstance(int32_t ReloadWaitMs = KReloadWaitMs);

// The session of this run, on dmoMain: reads section DB of ConfigFile into
// the connection and connects (a missing file or a failed connection is
// shown, and the result is Failed); then continues the newest Session row
// when it is unfinished and the operator agrees (a declined one is deleted
// with its results), or sets a session up in the set-up dialog (closing it
// gives Declined). A ready session is copied into SessionParams with its
// exercise, and a new one is stored as a new Session row; a continued one
// keeps its row, which takes the new choices when it had to be set up
// again. Other database errors raise.
[[nodiscard]] TStartResult StartSession(const std::string& ConfigFile = ConfigFilePath());

// The whole start-up: CheckInstance, then DataModule is created and becomes
// dmoMain, then StartSession. Ready when the main window may open. Without
// a second copy allowed, no data module is created.
[[nodiscard]] TStartResult RunStartup(std::unique_ptr<TdmoMain>& DataModule,
                                      const std::string& ConfigFile = ConfigFilePath(),
                                      int32_t ReloadWaitMs = KReloadWaitMs);
