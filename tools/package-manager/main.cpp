// Halvern, the package manager: keeps the exercises of the range in the
// Exercise table. Exits with status 1 when it cannot start.
#include <QApplication>

#include <csignal>
#include <string>
#include <vector>

#include "hvnMainForm.h"
#include "keDialogsQt.h"
#include "vekApplication.h"
#include "vekConfig.h"

int main(int argc, char** argv) {
  // A package unpacked past the file-size limit (ulimit -f) then fails as on
  // a full disk and is reported, where the signal would end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication App(argc, argv);
  InstallWindowDialogs();
  LoadQtTranslations();
  std::vector<std::string> Params(argv + 1, argv + argc);
  TfrmMain Form(ConfigFilePath(), Params);
  if (!Form.FormCreate()) return 1;
  Form.show();
  return QApplication::exec();
}
