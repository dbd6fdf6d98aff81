// Where two screen files first differ, for byte-exact comparisons that fail.
#pragma once

#include <string>

#include "tests/support/bmp_builder.h"

namespace tavelin::test {

// "line y, byte x" of the first difference of two screen files, with a short
// hex dump of both sides; empty when equal.
std::string first_screen_difference(const Bytes& expected, const Bytes& actual);

}  // namespace tavelin::test
