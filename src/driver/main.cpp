// scintomo: time-dependent IPS tomography of the inner-heliosphere solar wind.
// The program itself is the driver; main only turns the end of a run into the
// process exit status.
#include "driver/driver.hpp"

int main(int argc, char** argv) { return scintomo::RunProgram(argc, argv); }
