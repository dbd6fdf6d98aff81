#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "core/messages.h"
#include "driver/tavelin_main.h"

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        return tavelin::tavelin_main(arguments, std::cin, std::cout);
    } catch (const std::bad_alloc&) {
        // Before the run has begun: nothing of it exists yet.
        std::cout << tavelin::msg::not_enough_memory << std::flush;
        return 1;
    }
}
