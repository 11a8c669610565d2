#include "cli/CliCommands.h"

const QList<CliCommand>& cliCommands() {
    static const QList<CliCommand> commands = {
        {"init", "init PATH [--demo]", cliInit},
        {"query", "query --db PATH \"SQL\"", cliQuery},
    };
    return commands;
}
