// keDialogsQt: the window layer of keDialogs (target ke_dialogs, Qt Widgets).
// A program linked with it shows the boxes of keDialogs.h as modal Qt
// windows; nothing needs to be called for that. It also turns the programs'
// colours into Qt's.
#pragma once

#include <QColor>

#include "Graphics.h"

// The Qt colour of a $00BBGGRR colour; an invalid QColor (the widget keeps
// its own colour) for the default, no colour and the desktop's colours.
QColor ColorToQColor(TColor Color);
