// The main of every replay program: runs a harness over the empty input (the
// fuzzer's first) and the files of the folders it is given (its seeds and
// the inputs that once crashed it), so that every build, with any compiler,
// keeps a fixed fault fixed. With
// --write-seeds it has the harness write its seed corpus instead.

#include "fuzz/FuzzSupport.h"
#include "TestSupport/CvnTestAccount.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));
extern "C" int CvnFuzzWriteSeeds(const char* folder) __attribute__((weak));

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    // What the harnesses write (caches, settings, runtime files) goes to an
    // account of the replay's own, removed when it ends.
    CvnEnterOwnAccount(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0) {
        if (!CvnFuzzWriteSeeds) {
            std::fprintf(stderr, "this harness writes no seeds\n");
            return 1;
        }
        const std::string folder = fs::absolute(argv[2]).lexically_normal().string();
        CvnFuzz::MakeFolder(folder);
        return CvnFuzzWriteSeeds(folder.c_str());
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER [MORE_FOLDERS...] | --write-seeds FOLDER\n", argv[0]);
        return 2;
    }
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    int replayed = 0;
    const auto replay = [&replayed](const char* name, const std::string& bytes) {
        try {
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: escaped exception: %s\n", name, e.what());
            return false;
        } catch (...) {
            std::fprintf(stderr, "%s: escaped exception\n", name);
            return false;
        }
        ++replayed;
        return true;
    };
    // The fuzzer's first input, whatever the seeds.
    if (!replay("the empty input", std::string()))
        return 1;
    for (int a = 1; a < argc; ++a) {
        std::error_code ec;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(argv[a], ec))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        if (ec && a == 1) {
            std::fprintf(stderr, "no seed folder %s\n", argv[a]);
            return 1;
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
            if (!replay(file.c_str(), CvnFuzz::ReadFile(file.string())))
                return 1;
    }
    std::printf("replayed %d inputs\n", replayed);
    // The empty input alone means the seeds are missing.
    return replayed > 1 ? 0 : 1;
}
