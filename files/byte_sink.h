#pragma once
// Where a file format puts its bytes: the open file of the program, a string in
// memory for tests and for a format that writes one format into another. A write
// that fails raises the FileError of its kind.

#include <string>
#include <string_view>

class ByteSink {
public:
    virtual void write(std::string_view bytes) = 0;

protected:
    ~ByteSink() = default;
};

// Collects the bytes in memory.
class StringSink final : public ByteSink {
public:
    void write(std::string_view bytes) override { text.append(bytes); }
    std::string text;
};
