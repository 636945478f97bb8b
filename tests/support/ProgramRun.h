// A window program of the build run as an operator would meet it: in a
// process of its own on Qt's VNC platform (its screen lives in memory and is
// served on a loopback port, so no display is needed), with a key pressed
// again and again over that link - Enter answers a box with its default
// button, Escape closes a dialog - until the program ends. For the exit
// status of a start, and what the program wrote on its way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testenv {

// Keys by their X key symbols, as the VNC protocol sends them.
inline constexpr uint32_t KeyReturn = 0xFF0D;
inline constexpr uint32_t KeyEscape = 0xFF1B;

struct TProgramRun {
  // The exit status; -1 when the program did not end within the bound (it
  // is killed then) or ended by a signal.
  int ExitStatus = -1;
  // What it wrote on standard output and standard error.
  std::string Output;
};

// Runs Program with Args (the environment as it is, the window platform
// replaced), pressing Key until it ends or BoundMs have passed.
[[nodiscard]] TProgramRun RunWindowProgram(const std::string& Program, const std::vector<std::string>& Args,
                                           uint32_t Key = KeyReturn, int64_t BoundMs = 60000);

}  // namespace testenv
