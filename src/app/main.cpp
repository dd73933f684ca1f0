/*
 * Hands the process's arguments and standard streams to runFrontEnd, noting whether input is a
 * terminal.
 */
#include <iostream>

#include <unistd.h>

#include "app/console.h"

int main(int argc, char** argv) {
    return app::runFrontEnd(argc, argv, {std::cin, std::cout, std::cerr, ::isatty(STDIN_FILENO) == 1});
}
