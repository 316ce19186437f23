// A test-only program that commits, on request, the faults the sanitizers
// exist to catch, then ends with status 0 as if all were well:
//   leak  loses a block of memory;
//   race  has two threads write one variable with nothing between them.
// The end-to-end fixture starts it to show that such a report fails a test.

#include <cstdio>
#include <cstring>
#include <thread>

namespace {
int* volatile lost = nullptr;
int shared_count = 0;

[[gnu::noinline]] void Bump() {
   shared_count = shared_count + 1;
}
}  // namespace

int main(int argc, char* argv[]) {
   if (argc != 2) {
      std::fprintf(stderr, "usage: %s leak|race\n", argv[0]);
      return 2;
   }
   if (std::strcmp(argv[1], "leak") == 0) {
      lost = new int[64];
      lost = nullptr;
   } else if (std::strcmp(argv[1], "race") == 0) {
      std::thread first(Bump);
      std::thread second(Bump);
      first.join();
      second.join();
   } else {
      std::fprintf(stderr, "unknown fault %s\n", argv[1]);
      return 2;
   }
   return 0;
}
