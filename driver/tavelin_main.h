// The whole program: main() only forwards its arguments and streams here.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace tavelin {

// arguments: the command line after the program name. Returns the exit status.
// Messages go to out; err takes the one diagnostic for a failure of out itself.
// A run that returns 1 leaves no file of its own and every other file as it was.
int tavelin_main(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err);
// The same with err as standard error.
int tavelin_main(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out);

}  // namespace tavelin
