// vekGroundInput: what the range view and its targets receive from the
// keyboard and the mouse - shift states, mouse buttons, virtual key codes -
// and the cursors they ask for.
#pragma once

#include <cstdint>

// Shift states of keys and mouse buttons.
using TVekShiftState = uint32_t;
inline constexpr TVekShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32;

enum TVekMouseButton : int32_t { mbLeft, mbRight, mbMiddle };

enum TVekCursor : int32_t { crDefault, crCross };

// Virtual key codes.
inline constexpr uint16_t VekKeyEnter = 13, VekKeyEscape = 27;
inline constexpr uint16_t VekKeyLeft = 37, VekKeyUp = 38, VekKeyRight = 39, VekKeyDown = 40;
inline constexpr uint16_t VekKeyA = 65, VekKeyB = 66, VekKeyE = 69, VekKeyI = 73;
inline constexpr uint16_t VekKeyMenu = 93, VekKeyF10 = 121, VekKeyContextMenu = 238;
