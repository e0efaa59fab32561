#pragma once
// The calls of this platform that the open file is made of, one file per platform
// (files/posix.cpp, files/windows.cpp; the build takes one). Each failure is raised
// as the FileError of its kind, naming reportName; hostPath is the file's path of
// this machine, for telling a missing file from a missing directory.

#include <cstddef>
#include <cstdint>
#include <string>

namespace systemFile {
// A file descriptor or a Windows handle.
using Handle = std::intptr_t;
constexpr Handle noHandle = -1;

// Opens a file for reading (never a directory), in binary.
Handle openForReading(const std::string& hostPath, const std::string& reportName);
// Creates a file for writing, or empties the one there.
Handle createEmptied(const std::string& hostPath, const std::string& reportName);
// Reads at most `most` bytes; 0 at the end of the file.
std::size_t read(Handle file, char* into, std::size_t most, const std::string& reportName, const std::string& hostPath);
// Writes every byte, or raises.
void writeAll(Handle file, const char* data, std::size_t size, const std::string& reportName,
              const std::string& hostPath);
// Writes every byte of two pieces, one after the other, in one system call where
// the system has one for it.
void writeAll(Handle file, const char* first, std::size_t firstSize, const char* second, std::size_t secondSize,
              const std::string& reportName, const std::string& hostPath);
// Reserves room on the disk for the bytes of the file from `from`, `size` of them,
// leaving its size as it is, so the writes that fill them find their blocks ready.
// False where the system, the file system or the file cannot (a device, no room
// left); some of the room may be reserved all the same.
bool reserve(Handle file, std::uint64_t from, std::uint64_t size);
// Gives back the room reserved beyond the end of the file; its bytes stay as they are.
void releaseBeyondEnd(Handle file);
// Forces what was written to the disk (a device that cannot be forced is no failure).
void forceToDisk(Handle file, const std::string& reportName, const std::string& hostPath);
// Closes the file; the failure, if any, is raised after the file is closed.
void close(Handle file, const std::string& reportName, const std::string& hostPath);
void closeQuietly(Handle file);

// Raises the FileError of the system's error value `error` (errno, GetLastError on
// Windows), its kind and words; a read-only file system (and on Windows a file
// another program holds) also carries its words as the reason, which the tools say
// in place of the kind's "accesso negato" (the user's permission is not it).
[[noreturn]] void raise(int error, const std::string& reportName, const std::string& hostPath);
}  // namespace systemFile
