// A deliberate fault, never part of the program: code of the rules' layer that calls
// the application's. Linked whole against the rules' layers as each layer is, it must
// fail to link.
#include "app/CommandLine.h"

int askTheApplication() { return CommandLine::answer({}) ? 1 : 0; }
