// The run driver: start-up, dialog, reading, screening, iterations, products.
#pragma once

namespace scintomo {

// Runs the whole program and returns the process exit status: 1 after the
// final message, 3 after "StopPlay", 2 or 4 after an error or fatal message,
// 0 after a plain stop.
int RunProgram(int argc, char** argv);

}  // namespace scintomo
