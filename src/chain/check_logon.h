// --check: the chain or its programs started twice at logon, by the chain and
// by another of the places a desktop starts programs from.
#pragma once

#include <string>
#include <vector>

#include "chain/check_findings.h"

// Reads the logon places (reading only) and adds a finding when this chain
// file is started by more than one of them, and one for each program of the
// chain that one of them also starts. Places that cannot be read go to
// unreadable.
void CheckLogonPlaces(const std::string& configPath, const Chain& chain,
                      std::vector<Finding>& findings, std::vector<std::string>& unreadable);
