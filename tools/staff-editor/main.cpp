// Lindor, the staff editor: "Lindor [-emode <staff file>]".
#include <QApplication>

#include <string>
#include <vector>

#include "keDialogsQt.h"
#include "lndMainForm.h"
#include "vekApplication.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  InstallWindowDialogs();
  LoadQtTranslations();
  // Qt has taken its own options out of the arguments.
  const std::vector<std::string> Params(argv + 1, argv + argc);
  TfrmMain Form(Params);
  Form.show();
  return App.exec();
}
