// The test program's own operator new, counting allocations so that a test can
// make the n-th one of a run fail, or raise a signal there. Allocations made
// with std::nothrow are not counted: their failure is not an exception.
#pragma once

#include <cstddef>

namespace tavelin::test {

// From now on the n-th allocation (counting from 1) throws std::bad_alloc, or,
// when signal_number is not 0, raises that signal instead and then goes on.
void arm_allocation_fault(long nth, int signal_number = 0);
// Stops counting; returns how many allocations were made since arming.
long disarm_allocation_fault();

}  // namespace tavelin::test
