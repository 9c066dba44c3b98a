#pragma once

// Exit statuses of a run.
inline constexpr int kExitOk = 0;             // the chain ran to its end
inline constexpr int kExitError = 1;          // an error ended the run (see the report)
inline constexpr int kExitConfigMissing = 2;  // the configuration file was not found
inline constexpr int kExitStartFailed = 3;    // the chain ran, but an entry could not be started
inline constexpr int kExitCheckFindings = 4;  // --check found something
inline constexpr int kExitNotReady = 5;       // the chain ran, but a condition was not met in time

// The one orderly end of the program: writes out what is left of the output
// and ends the process with the given status.
// After a failure (1, 2, 3, 5) a console window that would close with the
// program stays for 15 seconds first, with a countdown row, so that its last
// lines can be read.
[[noreturn]] void EndProgram(int status);
