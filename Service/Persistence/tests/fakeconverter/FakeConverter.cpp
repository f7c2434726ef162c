// Stand-in for the external document converter in the bridge's tests.
// Usage: FakeConverter <project folder> <mode>
// Writes what it was given to "<folder>/converter_log.txt" and ends with the
// exit code found in "<folder>/fake_exit_code" (0 without that file);
// "crash" there makes it abort. Exit 90 for a wrong argument count, 91 when
// the settings file is missing.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 90;
    const std::filesystem::path folder(argv[1]);
    {
        std::ofstream log(folder / "converter_log.txt");
        log << "folder=" << argv[1] << "\n"
            << "mode=" << argv[2] << "\n"
            << "cwd=" << std::filesystem::current_path().string() << "\n";
    }
    if (!std::filesystem::is_regular_file(folder / "conversion_settings.xml"))
        return 91;
    std::ifstream codeFile(folder / "fake_exit_code");
    std::string code;
    if (!(codeFile >> code))
        return 0;
    if (code == "crash")
        std::abort();
    return std::atoi(code.c_str());
}
