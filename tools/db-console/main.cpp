// Maskel: moves exercises, report templates, results and sessions between
// the range database and files. See mskMain.h for the command line.
#include "mskMain.h"

int main(int argc, char** argv) { return MaskelMain(argc, argv); }
