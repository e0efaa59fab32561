# Fails when a source includes a file of a folder its library does not link.
# Run by the build (the layer_check target) with
#   -DSOURCE_DIR=... -DLINKS=<build>/layer_links.cmake -DSTAMP=...
# LINKS is written by CMakeLists.txt from its one list of each library's links.
#
# The rule: a library may include its own folder and the folders of every library
# it links, directly or through the libraries it links (a PUBLIC link in CMake
# hands its headers on, so the check does too). A file belongs to the library that
# compiles it (VELDRA_SOURCES_<library>), or else to the library of its folder.
#
# Every #include is resolved as the compiler resolves it with the source root as
# the one include directory: a quoted name beside the including file when it is
# there, else from the root; an <angled> name from the root; "./", ".." and
# symbolic links followed. The folder it lands in is judged. Names that land
# outside the tree's folders (<vector>, <sys/types.h>) are the system's. An
# include that climbs out of the tree or is written absolute outside it, and one
# through a macro, are refused: their folder cannot be vouched for.

cmake_minimum_required(VERSION 3.25)
include(${LINKS})

file(REAL_PATH "${SOURCE_DIR}" root)

# The libraries a library reaches: itself and its links, followed through.
function(reached_libraries library out)
  set(seen ${library})
  set(queue ${library})
  while(queue)
    list(POP_FRONT queue current)
    foreach(link ${VELDRA_LINKS_${current}})
      if(NOT link MATCHES "^veldra_(.+)$")
        continue()  # Threads::Threads, the curses libraries: no folder of ours
      endif()
      set(next ${CMAKE_MATCH_1})
      if(NOT next IN_LIST seen)
        list(APPEND seen ${next})
        list(APPEND queue ${next})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The folders of a library: its own when it is a layer, else those of its sources.
function(library_folders library out)
  set(folders "")
  if(library IN_LIST VELDRA_LAYERS)
    list(APPEND folders ${library})
  endif()
  foreach(source ${VELDRA_SOURCES_${library}})
    string(REGEX MATCH "^[^/]+" folder "${source}")
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

foreach(library ${VELDRA_LIBRARIES})
  foreach(source ${VELDRA_SOURCES_${library}})
    set(library_of_${source} ${library})
  endforeach()
  reached_libraries(${library} reached)
  set(allowed "")
  foreach(other ${reached})
    library_folders(${other} folders)
    list(APPEND allowed ${folders})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set(allowed_${library} ${allowed})
endforeach()

# Where an include lands: sets <out> to the path, resolved when it exists.
function(resolved path out)
  if(EXISTS "${path}")
    file(REAL_PATH "${path}" path)
  else()
    cmake_path(NORMAL_PATH path)
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Judges one include of a source of <library> in <directory>; sets <out> to the
# reason it is refused, or to nothing.
function(judge name form directory library out)
  set(${out} "" PARENT_SCOPE)
  string(REPLACE "\\" "/" name "${name}")
  cmake_path(IS_ABSOLUTE name absolute)
  if(absolute)
    resolved("${name}" target)
  elseif(form STREQUAL "quoted" AND EXISTS "${directory}/${name}")
    resolved("${directory}/${name}" target)
  else()
    resolved("${root}/${name}" target)
  endif()
  cmake_path(IS_PREFIX root "${target}" NORMALIZE inside)
  if(NOT inside)
    if(absolute OR name MATCHES "(^|/)\\.\\.(/|$)")
      set(${out} "it reaches outside the source tree" PARENT_SCOPE)
    endif()
    return()  # a system header
  endif()
  file(RELATIVE_PATH relative "${root}" "${target}")
  if(NOT relative MATCHES "^([^/]+)/")
    return()  # <vector>: nothing of ours lies beside the folders
  endif()
  set(written "${CMAKE_MATCH_1}")
  string(TOLOWER "${written}" folder)  # a case-blind file system would find it too
  if(folder IN_LIST allowed_${library})
    return()
  endif()
  if(folder IN_LIST VELDRA_LAYERS OR IS_DIRECTORY "${root}/${written}")
    set(${out} "veldra_${library} does not link ${folder}/" PARENT_SCOPE)
  endif()
endfunction()

# Takes the comments out of <variable>: a /* ... */ comment becomes one blank, a
# // comment runs to the end of its line, whichever comes first.
function(strip_comments variable)
  set(text "${${variable}}")
  set(kept "")
  while(TRUE)
    string(FIND "${text}" "/*" block)
    string(FIND "${text}" "//" line)
    if(block EQUAL -1 AND line EQUAL -1)
      break()
    endif()
    if(block EQUAL -1 OR (NOT line EQUAL -1 AND line LESS block))
      set(opening ${line})
      set(closer "\n")
      set(left "")
    else()
      set(opening ${block})
      set(closer "*/")
      set(left " ")
    endif()
    string(SUBSTRING "${text}" 0 ${opening} before)
    string(APPEND kept "${before}${left}")
    math(EXPR inside "${opening} + 2")
    string(SUBSTRING "${text}" ${inside} -1 text)
    string(FIND "${text}" "${closer}" closing)
    if(closing EQUAL -1)
      set(text "")
      break()
    endif()
    if(closer STREQUAL "*/")
      math(EXPR closing "${closing} + 2")
    endif()
    string(SUBSTRING "${text}" ${closing} -1 text)
  endwhile()
  set(${variable} "${kept}${text}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(layer ${VELDRA_LAYERS})
  file(GLOB_RECURSE sources LIST_DIRECTORIES false "${root}/${layer}/*")
  foreach(source ${sources})
    file(RELATIVE_PATH shown "${root}" "${source}")
    set(library ${layer})
    if(DEFINED library_of_${shown})
      set(library ${library_of_${shown}})
    endif()
    get_filename_component(directory "${source}" DIRECTORY)
    file(READ "${source}" text)
    # What the preprocessor sees first: lines joined at a backslash, comments
    # gone (a "/*" inside a string would be taken for a comment). Semicolons and
    # brackets would cut the text up as a CMake list.
    string(REPLACE "\r" "" text "${text}")
    string(REPLACE "\\\n" "" text "${text}")
    string(REPLACE ";" "," text "${text}")
    string(REPLACE "[" "(" text "${text}")
    string(REPLACE "]" ")" text "${text}")
    strip_comments(text)
    string(REGEX MATCHALL "(^|\n)[ \t]*(#|%:)[ \t]*(include_next|include|import)[^\n]*" directives "${text}")
    foreach(directive ${directives})
      string(STRIP "${directive}" directive)
      string(REGEX REPLACE "^(#|%:)[ \t]*(include_next|include|import)[ \t]*" "" argument "${directive}")
      if(argument MATCHES "^\"([^\"]*)\"")
        judge("${CMAKE_MATCH_1}" quoted "${directory}" ${library} reason)
      elseif(argument MATCHES "^<([^>]*)>")
        judge("${CMAKE_MATCH_1}" angled "${directory}" ${library} reason)
      else()
        set(reason "an include through a macro cannot be judged")
      endif()
      if(reason)
        string(APPEND faults "  ${shown}: ${directive}   (${reason})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "A source includes a folder its library does not link:\n${faults}")
endif()
file(WRITE ${STAMP} "layers checked\n")
