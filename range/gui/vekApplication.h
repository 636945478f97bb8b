// vekApplication: what the window programs' forms share about the running
// application: its main form, Qt's own texts in the programs' language, and
// the error dialog that ends a user operation which raised an exception.
#pragma once

#include <functional>
#include <exception>

class QObject;
class QWidget;

// Installs Qt's own Ukrainian translations (qtbase_uk.qm of the system's Qt
// translations, Debian's qttranslations5-l10n), so that the standard
// buttons and dialogs of the toolkit speak the programs' language; the
// translator belongs to Owner (null: the application) and leaves with it.
// Each window program calls it once, after making its application object.
// False, and the toolkit's texts stay English, when the file is missing.
bool LoadQtTranslations(QObject* Owner = nullptr);

// The application's main form: the first main window among the top-level
// windows, else the active window; null when there is none.
[[nodiscard]] QWidget* ApplicationMainForm();

// Shows the exception's message in an error box (caption "ПОМИЛКА").
void ShowException(const std::exception& E);
// Runs Action; an exception it raises ends it and is shown by ShowException.
void RunAction(const std::function<void()>& Action);
