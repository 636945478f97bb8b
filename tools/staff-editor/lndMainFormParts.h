// lndMainFormParts: what the two halves of the main window's code share
// (lndMainForm.cpp: document and header; lndMainFormRoster.cpp: the roster).
#pragma once

#include <QAction>
#include <QStyle>
#include <QString>

#include <string_view>

class TfrmMain;

// A UTF-8 text as a QString.
inline QString QStr(std::string_view S) { return QString::fromUtf8(S.data(), static_cast<int>(S.size())); }

// An action of the window named Name, with the caption (also on its tool
// button, as written), the hint and the style's standard icon; triggering it
// runs Handler, and an exception it raises is shown in an error box.
QAction* NewFormAction(TfrmMain* Form, const char* Name, const char* Caption, const char* Hint,
                       QStyle::StandardPixmap Icon, void (TfrmMain::*Handler)());
