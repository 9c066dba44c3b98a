// Switching a logon start off in its place and on again, and adding or
// removing the chain's own logon start: the changes ordovan --adopt and
// --restore make outside the chain file. Each returns the empty text when it
// worked, otherwise why not.
#pragma once

#include <string>

#include "chain/adopt_plan.h"
#include "config/from_place.h"

// Switches an adopted start off the way the system's own tools do: an XDG
// file of the user's gets Hidden=true, a system-wide one a user's file of
// the same name that hides it; a Run value or a Startup shortcut the value
// Task Manager writes for "Disabled" under StartupApproved.
std::string SwitchOff(const AdoptedStart& adopted);

// Switches the start that From= names on again, as it was before.
std::string SwitchOn(const FromValue& from);

// Makes the chain file at configPath start at logon: POSIX, an autostart
// file in the user's folder; Windows, a value of the user's Run key. place
// gets where it was made, as --check names it.
std::string AddChainLogonStart(const std::string& configPath, std::string& place);

// Removes a logon start that AddChainLogonStart made.
std::string RemoveChainLogonStart(const std::string& place);
