/*
 * Runs the app with the parsed options, unless parsing already gives an exit code.
 */
#include <iostream>

#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    Options options;
    if (auto exitCode = parseCommandLine(argc, argv, options, std::cout, std::cerr)) return *exitCode;
    App app(std::move(options));
    return app.run();
}
