// Opening a data file whose name the user is asked for.
#pragma once

#include <string>

namespace scintomo {

// bOpenFile, with the name asked for first when bit 1 of iAct is clear: the
// question "OLD data file (0=STOP)" (the status word of iAct) with cFile as
// its default ("no default" when blank) is put until an answer is given;
// "0" ends the run.
bool bAskOpenFile(int iAct, int& iU, std::string& cFile, int& iRecl);

}  // namespace scintomo
