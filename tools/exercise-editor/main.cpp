// Corvin, the exercise editor: edits one exercise document, on its own or
// embedded for the package manager ("-emode" and the file to edit).
#include <QApplication>

#include "crvMainForm.h"
#include "vekApplication.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  LoadQtTranslations();
  TfrmMain Form;
  if (Form.Terminated()) return 0;
  Form.show();
  return App.exec();
}
