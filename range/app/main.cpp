// Krovel, the range control program: "Krovel [--reload]". With "--reload"
// (the main window's change of exercise restarts the program so) it waits
// for the copy it replaces to end instead of asking whether to run a second
// copy. A start that cannot go on (no configuration file, no database
// connection, a database without its tables, an earlier copy that does not
// end) exits with status 1 after its message; one the operator ends (no
// second copy, the set-up dialog closed) with 0.
//
// Order of the run: the instance check, the data module, the session
// (vekStartup.h), the main window and its message loop; at the end the main
// window goes first (it stops the radio threads and frees the serial port),
// then the instance count is given back, so that a restarted copy goes on
// only now, and last the database connection closes with the data module.
#include <QApplication>

#include <exception>
#include <memory>

#include "keDialogsQt.h"
#include "SysUtils.h"
#include "keSysUtils.h"
#include "vekApplication.h"
#include "vekConnect.h"
#include "vekData.h"
#include "vekMain.h"
#include "vekStartup.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  InstallWindowDialogs();
  LoadQtTranslations();
  std::unique_ptr<TdmoMain> DataModule;
  int Status = 0;
  try {
    const TStartResult Start = RunStartup(DataModule);
    if (Start == TStartResult::Ready) {
      // The main window over the session in SessionParams; the message loop
      // runs until it closes, and the window goes before the rest.
      auto Form = std::make_unique<TfrmMain>();
      Form->show();
      Status = App.exec();
      Form.reset();
    } else if (Start == TStartResult::Failed) {
      Status = 1;
    }
  } catch (const std::exception& E) {
    // A start-up that fails other than by its own messages ends the program
    // with the error.
    ShowStartError(StartErrorText(E), "ПОМИЛКА");
    Status = 1;
  }
  ReleaseInstanceCounter();
  dmoMain = nullptr;
  DataModule.reset();
  return Status;
}
