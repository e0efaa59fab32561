# The PDF writer's font, DejaVu Sans (fonts-dejavu-core), built into the program as
# an array of its bytes, on every system the same (drawing/embedded_font.h). Sets
# VELDRA_EMBEDDED_SANS to the source file the build makes of it; included by the
# main build and by the fuzzers' build, which compile the drawing's sources too.
find_file(VELDRA_DEJAVU_SANS DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(VELDRA_EMBEDDED_SANS ${CMAKE_BINARY_DIR}/generated/embedded_sans.cpp)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
add_custom_command(
  OUTPUT ${VELDRA_EMBEDDED_SANS}
  COMMAND ${CMAKE_COMMAND} -DFONT=${VELDRA_DEJAVU_SANS} -DOUTPUT=${VELDRA_EMBEDDED_SANS}
          -P ${CMAKE_CURRENT_LIST_DIR}/embed_font.cmake
  DEPENDS ${VELDRA_DEJAVU_SANS} ${CMAKE_CURRENT_LIST_DIR}/embed_font.cmake
  COMMENT "Building DejaVu Sans into the program")
