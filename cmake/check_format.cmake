# Fails when a C++ source of the project is not laid out as .clang-format says.
#
# The layout is the one clang-format 14 makes (Debian 12's); another version
# lays some lines out differently, so the test that runs this script is only
# made where version 14 is found (see CMakeLists.txt).
#
# Run as: cmake -DSOURCE_DIR=<project root> -DCLANG_FORMAT=<program> -P check_format.cmake
set(folders bench color convert core draw driver examples file include library quality read shr tests view web write)
set(sources "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.hpp")
  list(APPEND sources ${found})
endforeach()
list(FILTER sources EXCLUDE REGEX "/node_modules/")
execute_process(
  COMMAND "${CLANG_FORMAT}" --dry-run -Werror ${sources}
  WORKING_DIRECTORY "${SOURCE_DIR}"
  RESULT_VARIABLE status
  ERROR_VARIABLE report)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Sources not laid out as .clang-format says (run clang-format -i on them):\n${report}")
endif()
