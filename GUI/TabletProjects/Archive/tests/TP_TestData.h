#pragma once

// The fixtures of tests/data (tools/companion_archives/make_fixtures.py
// writes them with Python's plistlib).

#include <string>

inline std::string TP_Data(const char* name) { return std::string(CVN_TEST_DATA_DIR) + "/" + name; }
