#pragma once
// The bytes of DejaVu Sans (Debian's fonts-dejavu-core, DejaVuSans.ttf), turned
// into this array by CMake when the program is built (cmake/embed_font.cmake).
// The Bitstream Vera licence and the DejaVu changes in the public domain let it
// be copied, embedded and subset under its own name; its copyright and licence
// travel in its name table, which every subset the PDF writer makes keeps.

#include <cstddef>

extern const unsigned char embeddedSansBytes[];
extern const std::size_t embeddedSansSize;
