// --check: the chain or its programs started twice at logon, by the chain and
// by another of the places a desktop starts programs from.
#pragma once

#include <string>
#include <vector>

#include "chain/check_findings.h"
#include "platform/platform.h"
#include "text/logon_entry.h"

// Whether a logon start runs Ordovan (any chain), and whether it runs the
// chain file at configPath, found as Ordovan finds it.
bool RunsOrdovan(const CommandWords& command);
bool RunsThisChain(const CommandWords& command, const std::string& configPath);

// Adds a finding when this chain file is started by more than one of the
// logon places, and one for each program of the chain that one of them also
// starts (naming the place an adopted entry came from when that is it).
void CheckLogonPlaces(const std::string& configPath, const Chain& chain, const platform::LogonPlaces& places,
                      std::vector<Finding>& findings);
