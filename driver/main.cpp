#include <iostream>
#include <string>
#include <vector>

#include "driver/tavelin_main.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return tavelin::tavelin_main(arguments, std::cin, std::cout);
}
