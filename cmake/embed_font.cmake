# Turns a font file into a C++ source of its bytes, for the PDF writer
# (drawing/embedded_font.h):  cmake -DFONT=... -DOUTPUT=... -P embed_font.cmake
file(READ ${FONT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line (CMake's expressions have no {16}).
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}.new
     "// Made by cmake/embed_font.cmake from ${FONT}.\n#include <cstddef>\n\n"
     "extern const unsigned char embeddedSansBytes[];\nextern const std::size_t embeddedSansSize;\n"
     "const unsigned char embeddedSansBytes[] = {\n${bytes}};\nconst std::size_t embeddedSansSize = ${size};\n")
file(RENAME ${OUTPUT}.new ${OUTPUT})
