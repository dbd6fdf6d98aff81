// The whole program: main() only forwards its arguments and streams here.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace tavelin {

// arguments: the command line after the program name. Returns the exit status.
int tavelin_main(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out);

}  // namespace tavelin
