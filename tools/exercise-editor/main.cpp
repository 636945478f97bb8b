// Corvin, the exercise editor: edits one exercise document, on its own or
// embedded for the package manager ("-emode" and the file to edit).
#include <QApplication>

#include "crvMainForm.h"
#include "keDialogsQt.h"
#include "vekApplication.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  InstallWindowDialogs();
  LoadQtTranslations();
  TfrmMain Form;
  // A file named on the command line that does not exist ends the start.
  if (Form.Terminated()) return 1;
  Form.show();
  return App.exec();
}
