# cmake --install of the build into a fresh prefix puts in place what the user
# needs, and nothing of it differs from the source tree: the program that runs, the
# samples, the manual (also as HTML) and the man page (which man renders without a warning).
# Run by ctest with -DBUILD=... -DSOURCE=... -DPREFIX=...
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE installed
                OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

file(GLOB samples RELATIVE ${SOURCE}/esempi ${SOURCE}/esempi/*.cad ${SOURCE}/esempi/*.toml)
set(expected bin/veldra share/doc/veldra/manuale.md share/doc/veldra/manuale.html share/man/man1/veldra.1)
foreach(sample ${samples})
  list(APPEND expected share/doc/veldra/esempi/${sample})
endforeach()
# The pictures the manual links, beside it.
file(READ ${SOURCE}/docs/manuale.md manual)
# "(name.png)" alone: a list element holding "[" or "]" would not split at ";".
string(REGEX MATCHALL "\\([a-z0-9_]+\\.png\\)" links "${manual}")
set(pictures "")
foreach(link ${links})
  string(REGEX REPLACE "^\\((.*)\\)$" "\\1" picture "${link}")
  list(APPEND pictures ${picture})
endforeach()
list(REMOVE_DUPLICATES pictures)
foreach(picture ${pictures})
  list(APPEND expected share/doc/veldra/${picture})
endforeach()
file(GLOB_RECURSE found RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT expected)
list(SORT found)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "installed:\n  ${found}\nexpected:\n  ${expected}")
endif()

# Each installed file and the file of the tree it must equal, as "FROM>TO".
set(pairs "esempi/CARICHI.cad>share/doc/veldra/esempi/CARICHI.cad" "docs/manuale.md>share/doc/veldra/manuale.md"
          "docs/veldra.1>share/man/man1/veldra.1")
foreach(picture ${pictures})
  list(APPEND pairs "docs/${picture}>share/doc/veldra/${picture}")
endforeach()
# The manual's HTML page is the one the build made from it.
file(READ ${BUILD}/manuale.html a HEX)
file(READ ${PREFIX}/share/doc/veldra/manuale.html b HEX)
if(NOT a STREQUAL b)
  message(FATAL_ERROR "share/doc/veldra/manuale.html is not the build's manuale.html")
endif()
foreach(pair ${pairs})
  string(REPLACE ">" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(READ ${SOURCE}/${from} a HEX)
  file(READ ${PREFIX}/${to} b HEX)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "${to} is not ${from}")
  endif()
endforeach()

execute_process(COMMAND ${PREFIX}/bin/veldra --version OUTPUT_VARIABLE version RESULT_VARIABLE ran)
if(NOT ran EQUAL 0 OR NOT version STREQUAL "veldra 2.0\n")
  message(FATAL_ERROR "the installed veldra --version gave ${ran}: ${version}")
endif()

find_program(MAN man)
if(MAN)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 LC_ALL=C.UTF-8 MANROFFSEQ= ${MAN} --warnings -l
                          ${PREFIX}/share/man/man1/veldra.1
                  OUTPUT_VARIABLE page ERROR_VARIABLE warnings RESULT_VARIABLE rendered)
  if(NOT rendered EQUAL 0 OR NOT warnings STREQUAL "" OR NOT page MATCHES "veldra combina CARICHI")
    message(FATAL_ERROR "man veldra: status ${rendered}, warnings:\n${warnings}")
  endif()
endif()
message(STATUS "installed: ${found}")
