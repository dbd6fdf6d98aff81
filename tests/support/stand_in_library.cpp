// A shared library with none of the functions a reader looks for: put in the
// place of libheif or libtiff, it makes opening that library fail the way a
// library of another version or build would (tests/cli/opened_libraries_cli_test.cpp).
extern "C" int tavelin_stand_in_library() { return 1; }
