// Stand-ins for the routines of the output sequence that other subsystems
// provide and that are not in the tree yet: the time series at bodies
// (Extractdnn, Extractdnnn, Extractd3D) and the 3D magnetic field
// (Write3D_bbtm). Each writes one line saying that it was skipped; the
// output sequence calls the real routine in its place when it lands.
#pragma once

#include <string_view>

namespace scintomo {

void PendingProduct(std::string_view routine, std::string_view what);

}  // namespace scintomo
