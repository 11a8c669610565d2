#include "cli/CliCommands.h"

const QList<CliCommand>& cliCommands() {
    static const QList<CliCommand> commands = {
        {"init", "init PATH [--demo]", cliInit},
        {"query", "query --db PATH [--] \"SQL\"", cliQuery},
        {"statement", "statement --db PATH --month M --year Y [--allowance P] [--format csv|json | --pdf FILE]", cliStatement},
        {"totals", "totals --db PATH --month M --year Y [--format csv|json]", cliTotals},
        {"export", "export --db PATH --year Y --months 1,3 [--allowance P] --out FILE", cliExport},
        {"mission", "mission --db PATH --number N --pdf FILE", cliMission},
        {"generate", "generate PATH --employees N [--months M] [--seed S]", cliGenerate},
    };
    return commands;
}
