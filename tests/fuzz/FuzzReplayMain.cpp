// The main of the fuzz targets in the normal build, in place of libFuzzer's:
// feeds each input once to the target, every file named on the command line
// and every file of a folder named there (in name order). Each input lies in
// a heap block of exactly its size, so that a read past its end is caught by
// the address sanitizer. Fails when there is no input at all.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

namespace {

bool ReadInput(const std::filesystem::path& Path, std::vector<uint8_t>& Bytes) {
  std::ifstream In(Path, std::ios::binary);
  if (!In) return false;
  Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  return !In.bad();
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> Inputs;
  for (int I = 1; I < argc; ++I) {
    std::error_code Error;
    if (fs::is_directory(argv[I], Error)) {
      for (const auto& Entry : fs::directory_iterator(argv[I], Error))
        if (Entry.is_regular_file()) Inputs.push_back(Entry.path());
    } else {
      Inputs.emplace_back(argv[I]);
    }
    if (Error) {
      std::fprintf(stderr, "%s: %s\n", argv[I], Error.message().c_str());
      return 1;
    }
  }
  std::sort(Inputs.begin(), Inputs.end());
  if (Inputs.empty()) {
    std::fprintf(stderr, "usage: %s <input file or folder>... (no input found)\n", argv[0]);
    return 1;
  }
  for (const auto& Path : Inputs) {
    std::vector<uint8_t> Bytes;
    if (!ReadInput(Path, Bytes)) {
      std::fprintf(stderr, "%s: cannot be read\n", Path.c_str());
      return 1;
    }
    auto Block = std::make_unique<uint8_t[]>(std::max<size_t>(Bytes.size(), 1));
    std::copy(Bytes.begin(), Bytes.end(), Block.get());
    LLVMFuzzerTestOneInput(Block.get(), Bytes.size());
  }
  std::printf("%zu inputs run\n", Inputs.size());
  return 0;
}
