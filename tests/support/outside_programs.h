#pragma once
// The programs outside this one that some tests check against: python3 with its
// modules (ezdxf, numpy) and command-line tools (rsvg-convert). CI installs them
// and a missing one fails the test there; elsewhere it is skipped.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// The system's python3, which is where Debian's python3-ezdxf is.
inline const char* const python = "/usr/bin/python3";

#if defined(_WIN32)
// The Windows build's tests run on Windows or under Wine, where these programs of
// the build machine cannot be run: the Linux build's run of the same tests has
// them, so here the tests that need one are skipped, in CI too.
inline bool pythonHas(const std::string&) { return false; }
inline bool hasProgram(const std::string&) { return false; }
#else
inline bool pythonHas(const std::string& modules) {
    const std::string command = std::string(python) + " -c 'import " + modules + "' 2>/dev/null";
    if (std::system(command.c_str()) == 0) return true;
    if (std::getenv("CI") != nullptr) ADD_FAILURE() << "python3 lacks " << modules;
    return false;
}

inline bool hasProgram(const std::string& name) {
    if (std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0) return true;
    if (std::getenv("CI") != nullptr) ADD_FAILURE() << name << " is not installed";
    return false;
}
#endif
