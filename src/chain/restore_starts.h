// ordovan --restore [CONFIG]: undoes ordovan --adopt.
#pragma once

#include "chain/adopt_starts.h"

// Every slot with From= back in its place, and the logon start that --adopt
// added removed; the chain file's other bytes stay as they are, and a file
// that --adopt made and that holds nothing else goes. A start that cannot be
// switched on again keeps its slot, so that it still starts once.
LogonChangeResult RestoreLogonStarts(const LoadedConfig& config);
