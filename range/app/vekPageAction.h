// The actions of the main window's pages and the program's dialogs.
#pragma once

#include <QAction>

#include <functional>

// A new action owned by Owner with the caption (UTF-8), object name and
// category (the "Category" property); triggering it runs Execute through
// RunAction, so an exception it raises is shown in an error box.
QAction* NewPageAction(QObject* Owner, const char* Name, const char* Caption, const char* Category,
                       std::function<void()> Execute);
