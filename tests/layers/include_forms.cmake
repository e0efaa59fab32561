# The layer check against every way of writing an include: each case plants one
# include in a fresh copy of tests/layers/tree and runs cmake/check_layers.cmake on
# it with the build's own link lists. A refused case must fail the check, name the
# file and give the reason; an accepted one must pass.
# Run with -DCHECK=... -DLINKS=<build>/layer_links.cmake -DTREE=... -DWORK=<dir>.
#
# A case is  file | what is planted in it | "accepted" or the reason it is refused
# [| a symbolic link planted first: path>where it points]. @ROOT@ is the tree's root.
cmake_minimum_required(VERSION 3.25)
set(screen_unlinked "veldra_beam does not link screen/")
set(cases
  # The folder above, written every way the compiler would take it.
  [[beam/record.h|#include "screen/text_screen.h"|${screen_unlinked}]]
  [[beam/record.h|#include <screen/text_screen.h>|${screen_unlinked}]]
  [[beam/record.h|#include "../screen/text_screen.h"|${screen_unlinked}]]
  [[beam/record.h|#include "./../screen/text_screen.h"|${screen_unlinked}]]
  [[beam/record.h|#include "base/../screen/text_screen.h"|${screen_unlinked}]]
  [[beam/record.h|#include "@ROOT@/screen/text_screen.h"|${screen_unlinked}]]
  [[beam/record.h|#include "@ROOT@/base/./../screen/text_screen.h"|${screen_unlinked}]]
  [[beam/record.h|#include "..\screen\text_screen.h"|${screen_unlinked}]]
  [[beam/record.h|#include "Screen/text_screen.h"|${screen_unlinked}]]
  [[beam/record.h|  #  include   <screen/text_screen.h>   // spaced out|${screen_unlinked}]]
  [[beam/record.h|/* a comment first */ #include "screen/text_screen.h"|${screen_unlinked}]]
  [[beam/record.h|# /* a comment inside */ include "screen/text_screen.h"|${screen_unlinked}]]
  [[beam/record.h|%:include "screen/text_screen.h"|${screen_unlinked}]]
  [[beam/record.h|#include \
"screen/text_screen.h"|${screen_unlinked}]]
  [[beam/record.h|#include_next <screen/text_screen.h>|${screen_unlinked}]]
  [[beam/record.h|#import "screen/text_screen.h"|${screen_unlinked}]]
  [[beam/record.h|#include "shortcut.h"|${screen_unlinked}|beam/shortcut.h>../screen/text_screen.h]]
  [[beam/record.h|#define HEADER "screen/text_screen.h"
#include HEADER|an include through a macro cannot be judged]]
  # Places that are no library's, or outside the tree.
  [[beam/record.h|#include "../tests/support/helper.h"|veldra_beam does not link tests/]]
  [[beam/record.h|#include "../../outside.h"|it reaches outside the source tree]]
  [[beam/record.h|#include "/usr/include/stdio.h"|it reaches outside the source tree]]
  # The two towers meet only in main; screen/ stands on base/ alone.
  [[screen/field_editor.h|#include "files/open_file.h"|veldra_screen does not link files/]]
  [[screen/field_editor.h|#include "beam/record.h"|veldra_screen does not link beam/]]
  [[screens/start_screen.h|#include "cli/tool.h"|veldra_screens does not link cli/]]
  [[control/main_flow.h|#include "cli/tool.h"|veldra_control does not link cli/]]
  [[cli/tool.h|#include "screens/start_screen.h"|veldra_cli does not link screens/]]
  [[cli/tool.h|#include "screen/text_screen.h"|veldra_cli does not link screen/]]
  [[drawing/diagram.h|#include "screen/text_screen.h"|veldra_drawing does not link screen/]]
  # The files stand on platform/, never the other way round.
  [[platform/ending_signals.h|#include "files/open_file.h"|veldra_platform does not link files/]]
  [[screen/field_editor.h|#include "platform/ending_signals.h"|veldra_screen does not link platform/]]
  # What the links allow, directly or through the links of the links.
  [[base/number.h||accepted]]
  [[beam/record.h|#include "table.h"|accepted]]
  [[beam/record.h|#include <vector>|accepted]]
  [[beam/record.h|#include <sys/types.h>|accepted]]
  [[beam/record.h|#include "@ROOT@/base/number.h"|accepted]]
  [[beam/record.h|// #include "screen/text_screen.h"|accepted]]
  [[beam/record.h|/* #include "screen/text_screen.h" */|accepted]]
  [[beam/record.h|/* an include kept for later:
#include "screen/text_screen.h"
*/|accepted]]
  [[drawing/diagram.h|#include "../beam/record.h"|accepted]]
  [[screens/start_screen.h|#include <screen/text_screen.h>|accepted]]
  [[cli/tool.h|#include "beam/record.h"|accepted]]
  [[control/main.cpp|#include "cli/tool.h"|accepted]]
  [[files/open_file.h|#include "platform/ending_signals.h"|accepted]]
  [[platform/ending_signals.h|#include "base/number.h"|accepted]]
  [[drawing/diagram.h|#include "platform/ending_signals.h"|accepted]]
  # The terminal back end is compiled apart from screen/ and links platform/ for
  # the ending signals, and nothing of the files.
  [[screen/curses_terminal.cpp|#include "platform/ending_signals.h"|accepted]]
  [[screen/curses_terminal.cpp|#include "files/open_file.h"|veldra_terminal does not link files/]]
)

set(failures "")
set(index 0)
foreach(case IN LISTS cases)
  math(EXPR index "${index} + 1")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 planted)
  list(GET fields 2 expected)
  string(CONFIGURE "${expected}" expected)
  set(tree "${WORK}/case_${index}")
  file(REMOVE_RECURSE "${tree}")
  file(COPY "${TREE}/" DESTINATION "${tree}")
  file(REAL_PATH "${tree}" tree)
  list(LENGTH fields count)
  if(count GREATER 3)
    list(GET fields 3 link)
    string(REPLACE ">" ";" link "${link}")
    list(GET link 0 link_path)
    list(GET link 1 link_target)
    file(CREATE_LINK "${link_target}" "${tree}/${link_path}" SYMBOLIC)
  endif()
  string(REPLACE "@ROOT@" "${tree}" planted "${planted}")
  file(APPEND "${tree}/${file}" "${planted}\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DLINKS=${LINKS} -DSTAMP=${tree}.stamp -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "accepted")
    if(NOT result EQUAL 0)
      string(APPEND failures "${file} with ${planted}: refused, should be accepted:\n${output}\n")
    endif()
  else()
    string(FIND "${output}" "  ${file}: " named)
    string(FIND "${output}" "(${expected})" reason)
    if(result EQUAL 0 OR named EQUAL -1 OR reason EQUAL -1)
      string(APPEND failures "${file} with ${planted}: should be refused (${expected}), got:\n${output}\n")
    endif()
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
