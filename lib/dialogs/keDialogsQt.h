// keDialogsQt: the window layer of keDialogs (target ke_dialogs, Qt Widgets).
// A program that calls InstallWindowDialogs in its main() shows the boxes of
// keDialogs.h as modal Qt windows and reads the desktop's key state. It also
// turns the programs' colours into Qt's.
#pragma once

#include <QColor>

#include "Graphics.h"

// Makes the boxes of keDialogs.h modal Qt windows (where no prompter is set)
// and DesktopKeyState the key-state query of keSysUtilsKeys.h. Called once,
// at the start of main().
void InstallWindowDialogs();

// The Qt colour of a $00BBGGRR colour; an invalid QColor (the widget keeps
// its own colour) for the default, no colour and the desktop's colours.
QColor ColorToQColor(TColor Color);
