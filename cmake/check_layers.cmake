# Fails the build when a source includes a header of a layer above its own.
#
# Layers, bottom first: core, color, file, read, shr, convert, write, draw,
# library, show, driver: a picture is read, converted, then written. The public
# headers (include/tavelin/, included as "tavelin/...") sit beneath them all
# and include nothing of the program. A layer may include its own headers and
# those of the layers below it. Inside convert/, a family folder may include
# only itself and convert/common/; the writer knows of convert/ only what a
# stage hands it and the sink it streams through (convert/common/). The programs on top
# (driver/, view/, bench/, quality/ and the tests) are never included by a layer;
# the viewer, show/ and the command line reach the decoders and the conversion
# only through the library's header (no header they include leads to shr/ or
# library/ either).
#
# Run as: cmake -DSOURCE_DIR=<project root> -P check_layers.cmake
set(layers tavelin core color file read shr convert write draw library show driver)
set(problems "")

list(LENGTH layers layer_count)
math(EXPR last_layer "${layer_count} - 1")
foreach(index RANGE 1 ${last_layer})
  list(GET layers ${index} layer)
  math(EXPR allowed_last "${index}")
  set(allowed "")
  foreach(below RANGE 0 ${allowed_last})
    list(GET layers ${below} name)
    list(APPEND allowed ${name})
  endforeach()
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${source}")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" target "${line}")
      string(REGEX MATCH "^[^/]+" top "${target}")
      if(top STREQUAL target)
        continue()  # a header beside the source, or a library's
      endif()
      list(FIND layers "${top}" top_index)
      if(top_index EQUAL -1)
        list(APPEND problems "${relative} includes ${target}: not a layer of the program")
      elseif(top_index GREATER index)
        list(APPEND problems "${relative} includes ${target}: ${top} is above ${layer}")
      elseif(layer STREQUAL "convert" AND top STREQUAL "convert")
        string(REGEX MATCH "^convert/([^/]+)" own "${relative}")
        set(own_family "${CMAKE_MATCH_1}")
        string(REGEX MATCH "^convert/([^/]+)" theirs "${target}")
        set(their_family "${CMAKE_MATCH_1}")
        if(NOT their_family STREQUAL own_family AND NOT their_family STREQUAL "common")
          list(APPEND problems "${relative} includes ${target}: families share code only through convert/common")
        endif()
      elseif(layer STREQUAL "write" AND top STREQUAL "convert" AND NOT target MATCHES "^convert/common/")
        list(APPEND problems "${relative} includes ${target}: the writer takes only convert/common from the stages")
      endif()
    endforeach()
  endforeach()
endforeach()

# The public headers include only each other (and the standard library's).
file(GLOB public_headers "${SOURCE_DIR}/include/tavelin/*")
foreach(header IN LISTS public_headers)
  file(STRINGS "${header}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
  file(RELATIVE_PATH relative "${SOURCE_DIR}" "${header}")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" target "${line}")
    if(NOT target MATCHES "^tavelin/")
      list(APPEND problems "${relative} includes ${target}: the public headers include only each other")
    endif()
  endforeach()
endforeach()

# Fails when a source of these folders, or any header those include in turn,
# includes a header whose path matches `forbidden`; the problem names the
# header it came through and ends with `reason`.
function(check_reach folders forbidden reason)
  set(found "")
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE folder_sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(source IN LISTS folder_sources)
      file(RELATIVE_PATH relative "${SOURCE_DIR}" "${source}")
      set(pending "${relative}")
      set(seen "")
      while(pending)
        list(POP_FRONT pending current)
        file(STRINGS "${SOURCE_DIR}/${current}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
        foreach(line IN LISTS includes)
          string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" target "${line}")
          if(target MATCHES "${forbidden}")
            set(through "")
            if(NOT current STREQUAL relative)
              set(through " (through ${current})")
            endif()
            list(APPEND found "${relative} reaches ${target}${through}: ${reason}")
          elseif(EXISTS "${SOURCE_DIR}/${target}")
            list(FIND seen "${target}" known)
            if(known EQUAL -1)
              list(APPEND seen "${target}")
              list(APPEND pending "${target}")
            endif()
          endif()
        endforeach()
      endwhile()
    endforeach()
  endforeach()
  set(problems ${problems} ${found} PARENT_SCOPE)
endfunction()

# The front ends decode the machine's files and convert pictures only through
# the library's entry point: no header of the viewer, of show/ (what the
# viewer and --preview share) or of the command line, nor any header those
# include in turn, is of shr/ (the decoders and formats) or library/.
check_reach("view;show;driver" "^(shr|library)/" "the front ends decode and convert only through tavelin/tavelin.hpp")

# The browser page is a front end beside the command line, not on top of it:
# what both need to make disk images lies beneath them (write/volume_files.h).
check_reach("web" "^driver/" "the browser page takes nothing of the command line")

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Layering broken:\n  ${text}")
endif()
