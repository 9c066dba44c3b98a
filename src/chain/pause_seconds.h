#pragma once

#include <cstdint>

// Counts a pause down, one step a second, in the window title and on one
// console row (ended by a carriage return alone, so each step overwrites the
// last); where output is kept as lines (a POSIX log or pipe), the first step
// is written once as a line. Nothing happens for 0 or less.
void PauseSeconds(std::int32_t seconds);

// One step of a countdown of seconds that shows left: on a row, the row
// rewritten; as lines, the first step only, as one line; and the title.
void ShowCountdownStep(std::int32_t left, std::int32_t seconds, bool rows);
