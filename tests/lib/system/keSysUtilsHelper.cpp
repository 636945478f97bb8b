// Second process of the instance counter and command line tests.
//
//   keSysUtilsHelper hold KEYPATH DELAYMS
//       waits for one line on stdin, counts itself in (KEYPATH "-": keyed on
//       this executable), prints "count N first B", waits for the end of
//       stdin, waits DELAYMS, counts itself out and prints "released R".
//   keSysUtilsHelper name       prints GetProgramName
//   keSysUtilsHelper args ...   prints ParamCount, then each argument in [ ]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "CommandLine.h"
#include "keSysUtils.h"

int main(int argc, char** argv) {
  const std::string Mode = argc > 1 ? argv[1] : "";
  if (Mode == "hold" && argc == 4) {
    if (std::string(argv[2]) != "-") SetInstanceCounterKeyPath(argv[2]);
    std::string Line;
    std::getline(std::cin, Line);
    const bool First = IsFirstInstance();
    std::cout << "count " << InstanceCount() << " first " << First << std::endl;
    while (std::getline(std::cin, Line)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[3])));
    std::cout << "released " << ReleaseInstanceCounter() << std::endl;
    return 0;
  }
  if (Mode == "name") {
    std::string Name;
    GetProgramName(Name);
    std::cout << Name << std::endl;
    return 0;
  }
  if (Mode == "args") {
    std::cout << ParamCount() << "\n";
    for (int32_t I = 1; I <= ParamCount(); ++I) std::cout << "[" << ParamStr(I) << "]\n";
    return 0;
  }
  std::cerr << "usage: keSysUtilsHelper hold KEYPATH DELAYMS | name | args ...\n";
  return 2;
}
