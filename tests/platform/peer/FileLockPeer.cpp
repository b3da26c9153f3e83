// Opens one file in a process of its own, for the file-sharing tests:
//   kv99_file_lock_peer <path> <open flags in hex>
// It prints "opened" or "failed <cause>", then holds the file open until its
// standard input ends.
#include <cstdio>
#include <cstdlib>

#include "platform/File.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <path> <flags>\n", argv[0]);
        return 2;
    }
    auto flags = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 16));
    fw::File file;
    fw::FileException error;
    if (file.Open(argv[1], flags, &error)) {
        std::printf("opened\n");
    } else {
        std::printf("failed %d\n", error.cause());
    }
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
