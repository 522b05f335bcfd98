// Stand-in for the diagnostic-table writers that are not in the program yet
// (the good-source files, the line-of-sight maps, the observed/modelled
// tables): the driver calls them where they belong, and the stand-in writes
// nothing and says so in one line. Each call is replaced by the real writer
// when it lands.
#pragma once

namespace scintomo {

void PendingWriter(const char* routine);

}  // namespace scintomo
