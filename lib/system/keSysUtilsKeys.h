// keSysUtilsKeys: tests of the keyboard and mouse-button state by the
// component library's virtual-key codes (1 left button, 16 Shift, 17 Ctrl,
// 18 Alt, 20 Caps Lock, 91 and 92 the Windows keys, 144 Num Lock, ...).
//
// Every test asks one replaceable key-state query, once per key code in a
// fixed order. A window program installs DesktopKeyState as the query at
// the start of main() (InstallWindowDialogs, target ke_dialogs); a program
// without it reads every key as up. The tests belong on the main thread.
#pragma once

#include <cstdint>

#include "keCharSets.h"

// The state of key code Key (0 to 255): negative while the key or button is
// down; bit 0 set while a toggle key (Caps Lock, Num Lock, Scroll Lock) is on.
using TKeyStateQuery = int16_t (*)(int32_t Key);

// Makes every test below ask Query (nullptr: every key reads as up) and
// returns the query that was in use.
TKeyStateQuery SetKeyStateQuery(TKeyStateQuery Query);
// The answer of the query in use for Key.
[[nodiscard]] int16_t GetKeyState(int32_t Key);

// The desktop's key state, defined by the window code: the X keyboard state
// (key map, lock indicators, pointer buttons) when the program runs on an X
// display, else the toolkit's modifier and mouse-button state.
[[nodiscard]] int16_t DesktopKeyState(int32_t Key);

// Whether any code from 0 up is down; the search ends at the first one.
[[nodiscard]] bool AnyKeyPressed();
// The codes from 0 to 255 that are down.
[[nodiscard]] TSetOfByte GetPressedKeys();

// Codes 16, 160, 161; 18, 164, 165; 17, 162, 163 down.
[[nodiscard]] bool ShiftPressed();
[[nodiscard]] bool LeftShiftPressed();
[[nodiscard]] bool RightShiftPressed();
[[nodiscard]] bool AltPressed();
[[nodiscard]] bool LeftAltPressed();
[[nodiscard]] bool RightAltPressed();
[[nodiscard]] bool CtrlPressed();
[[nodiscard]] bool LeftCtrlPressed();
[[nodiscard]] bool RightCtrlPressed();
// 91 or 92 (92 is not asked when 91 is down); 91; 92.
[[nodiscard]] bool WinPressed();
[[nodiscard]] bool LeftWinPressed();
[[nodiscard]] bool RightWinPressed();

// Any of 1, 2, 4, 5, 6 down, asked in that order up to the first one down.
[[nodiscard]] bool MouseButtonPressed();
// 1, 2, 4, 5, 6 down.
[[nodiscard]] bool LeftButtonPressed();
[[nodiscard]] bool RightButtonPressed();
[[nodiscard]] bool MiddleButtonPressed();
[[nodiscard]] bool XButton1Pressed();
[[nodiscard]] bool XButton2Pressed();

// Bit 0 of the state of 144, 145 and 20.
[[nodiscard]] bool NumLockOn();
[[nodiscard]] bool ScrollLockOn();
[[nodiscard]] bool CapsLockOn();
