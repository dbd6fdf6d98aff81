#include <iostream>
#include <string>
#include <vector>

#include "view/view_main.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return tavelin::view_main(arguments, std::cout, std::cerr);
}
