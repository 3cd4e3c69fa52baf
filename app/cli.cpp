#include "app/cli.h"

#include <CLI/CLI.hpp>

namespace pb::app {

int runCli(int argc, char** argv) {
    CLI::App app{"Pawbound"};
    app.require_subcommand(1);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return 0;
}

}  // namespace pb::app
