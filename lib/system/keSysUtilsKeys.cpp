/*
 * Keeps one replaceable key-state query and builds every keyboard and mouse test on it.
 * GetKeyState passes a key code to the installed query, or answers 0 when none is installed, so
 * every key then reads as up and no toggle as on. Down reads a negative answer as pressed, On
 * reads bit 0 as a toggle that is on, and each named test passes fixed codes to one of these two.
 */
#include "keSysUtilsKeys.h"

#include <initializer_list>

namespace {

// No lock guards this pointer: SetKeyStateQuery replaces it while the tests may be reading it.
TKeyStateQuery CurrentQuery = nullptr;

bool Down(int32_t Key) { return GetKeyState(Key) < 0; }
bool On(int32_t Key) { return (GetKeyState(Key) & 1) != 0; }

// The first of Keys that is down ends the search.
bool AnyDown(std::initializer_list<int32_t> Keys) {
  for (int32_t K : Keys)
    if (Down(K)) return true;
  return false;
}

}  // namespace

TKeyStateQuery SetKeyStateQuery(TKeyStateQuery Query) {
  // The earlier query is handed back so that a caller can put it back after using its own.
  const TKeyStateQuery Previous = CurrentQuery;
  CurrentQuery = Query;
  return Previous;
}

int16_t GetKeyState(int32_t Key) { return CurrentQuery ? CurrentQuery(Key) : 0; }

bool AnyKeyPressed() {
  // Codes are asked in rising order, and the first one down stops the loop.
  for (int32_t K = 0; K <= 255; ++K)
    if (Down(K)) return true;
  return false;
}

TSetOfByte GetPressedKeys() {
  TSetOfByte Keys;
  for (int32_t K = 0; K <= 255; ++K)
    if (Down(K)) Keys.Include(static_cast<unsigned char>(K));
  return Keys;
}

bool ShiftPressed() { return Down(16); }
bool LeftShiftPressed() { return Down(160); }
bool RightShiftPressed() { return Down(161); }
bool AltPressed() { return Down(18); }
bool LeftAltPressed() { return Down(164); }
bool RightAltPressed() { return Down(165); }
bool CtrlPressed() { return Down(17); }
bool LeftCtrlPressed() { return Down(162); }
bool RightCtrlPressed() { return Down(163); }
bool WinPressed() { return AnyDown({91, 92}); }
bool LeftWinPressed() { return Down(91); }
bool RightWinPressed() { return Down(92); }

bool MouseButtonPressed() { return AnyDown({1, 2, 4, 5, 6}); }
bool LeftButtonPressed() { return Down(1); }
bool RightButtonPressed() { return Down(2); }
bool MiddleButtonPressed() { return Down(4); }
bool XButton1Pressed() { return Down(5); }
bool XButton2Pressed() { return Down(6); }

bool NumLockOn() { return On(144); }
bool ScrollLockOn() { return On(145); }
bool CapsLockOn() { return On(20); }
