#pragma once

// What the libFuzzer harnesses in fuzz/ share: a private scratch folder for
// the files a reader wants, the Qt application some readers need, a look
// at a folder tree for the checks that nothing was written where it must
// not be, and the writing of seed files. Links no project code.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace CvnFuzz {

// A folder of this process's own, made on first use (in memory under
// /dev/shm when there is such a volume) and removed at exit.
const std::string& Scratch();

// Replaces `path` with the bytes; stops the process when it cannot.
void WriteFile(const std::string& path, const void* data, std::size_t size);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// The QCoreApplication for readers that need one; made once.
void EnsureApplication();

// Every item below `folder`, relative to it and sorted; links are listed,
// never entered.
std::vector<std::string> ListTree(const std::string& folder);
// Removes the tree (links as links); nothing when it is missing.
void RemoveTree(const std::string& path);
void MakeFolder(const std::string& path);

// Stops the process (see Fail) when `folder` holds anything but `name` and
// what is below it: for the readers that may write only into one folder.
void CheckNothingBeside(const std::string& folder, const std::string& name, const char* reader);

// Ends the process the way a sanitizer would, so the fuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);

} // namespace CvnFuzz

// A harness may define this to write its seed corpus with the project's own
// writers; `fuzz_<name>_replay --write-seeds <folder>` runs it. 0 on success.
extern "C" int CvnFuzzWriteSeeds(const char* folder);
