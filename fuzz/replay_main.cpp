// Replays every file of a corpus directory through a fuzz target, so the
// corpus runs as a plain test with any compiler.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char* argv[]) {
   if (argc != 2) {
      std::fprintf(stderr, "usage: %s CORPUS_DIRECTORY\n", argv[0]);
      return 2;
   }
   int count = 0;
   for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++count;
   }
   std::printf("replayed %d inputs\n", count);
   return count > 0 ? 0 : 1;
}
