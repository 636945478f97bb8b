// vekApplication: what the window programs' forms share about the running
// application: its main form, and the error dialog that ends a user
// operation which raised an exception.
#pragma once

#include <functional>
#include <exception>

class QWidget;

// The application's main form: the first main window among the top-level
// windows, else the active window; null when there is none.
[[nodiscard]] QWidget* ApplicationMainForm();

// Shows the exception's message in an error box (caption "ПОМИЛКА").
void ShowException(const std::exception& E);
// Runs Action; an exception it raises ends it and is shown by ShowException.
void RunAction(const std::function<void()>& Action);
