/*
 * Parses the command line, answers help and version requests with status 0 and bad options with
 * status 2, and otherwise runs App, whose result becomes the exit status.
 */
#include "app/App.h"

#include <iostream>

#ifndef TP_VERSION
#define TP_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
    tp::AppOptions options;
    std::string error;
    switch (tp::parseOptions(argc, argv, options, error)) {
    case tp::ParseOutcome::Help: std::cout << tp::usageText(); return 0;
    case tp::ParseOutcome::Version: std::cout << "thumpalong " << TP_VERSION << "\n"; return 0;
    case tp::ParseOutcome::Error: std::cerr << error << "\n"; return 2;
    case tp::ParseOutcome::Run: break;
    }
    tp::App app(std::move(options));
    return app.run();
}
