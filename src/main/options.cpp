/*
 * Holds the fixed texts the program prints and turns the first command-line argument into a
 * Command. The banner and notice lines are put together at compile time from the version and
 * homepage the build defines, and a build without either stops at once. CommandOf matches exact
 * words only. PrintHelp and PrintVersion write through PrintLine, the channel a run uses, so a
 * write that fails there fails as any other would.
 */
#include "main/options.h"

#include "console/output.h"

#ifndef ORDOVAN_VERSION
#error "ORDOVAN_VERSION must be set by the build"
#endif
#ifndef ORDOVAN_HOMEPAGE
#error "ORDOVAN_HOMEPAGE must be set by the build"
#endif

namespace {

constexpr std::string_view kBanner =
    "Ordovan " ORDOVAN_VERSION " - starts programs and documents one after another, in order";
// The banner's length is fixed at compile time: a version string of another length stops the
// build, so a new version or wording must keep the line at 73 bytes or change this check and the
// test that repeats it.
static_assert(kBanner.size() == 73, "the first banner line is exactly 73 bytes");

constexpr std::string_view kNotice = "Copyright (c) The Ordovan authors - " ORDOVAN_HOMEPAGE;

// Windows programs answer /? as well.
#ifdef _WIN32
constexpr bool kSlashQuestionMark = true;
// A macro, not a constant, so that it can be joined by literal concatenation into the usage line
// below; its words must agree with kSlashQuestionMark and CommandOf.
#define ORDOVAN_HELP_WORDS "--help | -h | /?"
#else
// Elsewhere "/?" is an ordinary relative file name, so CommandOf leaves it to name the
// configuration file.
constexpr bool kSlashQuestionMark = false;
#define ORDOVAN_HELP_WORDS "--help | -h"
#endif

// One entry per printed line; an empty string prints an empty line, and the last entry is the
// homepage on a line of its own.
constexpr std::string_view kHelp[] = {
    "Usage: ordovan [CONFIG]",
    "       ordovan --check [CONFIG]",
    "       ordovan " ORDOVAN_HELP_WORDS,
    "       ordovan --version | -V",
    "",
    "Starts up to eleven programs or documents one after another, as a chain read",
    "from CONFIG, with a time-stamped line and a pause for each.",
    "CONFIG is always taken relative to the program's own directory;",
    "without it, ordovan.ini there is used. --check reads CONFIG as a run would,",
    "says what a run would do and what is probably a mistake, and runs nothing.",
    "",
    "Sections [File1] to [File11], with the keys:",
    "  Name=  the program or document to start; empty leaves the slot unused",
    "  CmdS=  its parameters",
    "  Size=  the mode word, below",
    "  Time=  the pause in seconds after the start; 0 or less for none",
    "Mode words:",
    "  wait    start the program and wait for its end",
    "  hide    hand it to the desktop to open, hidden",
    "  normal  hand it to the desktop to open, shown",
    "  min     hand it to the desktop to open, minimised",
    "  max     hand it to the desktop to open, maximised",
    "  other   any other word: hand it to the desktop to open, shown normally",
    "",
    "Exit status: 0 the chain ran to its end; 1 an error ended the run;",
    "2 the configuration file was not found; 3 a wait entry could not be started;",
    "4 --check found something.",
    "",
    "Full documentation: README.md beside the program, ordovan(1), and",
    ORDOVAN_HOMEPAGE,
};

}  // namespace

std::string_view BannerLine() { return kBanner; }
std::string_view NoticeLine() { return kNotice; }

// Comparisons are exact and case-sensitive: "--HELP", "-v" or "--help " fall through to Run and
// then name a configuration file. The empty string, given when there are no arguments, is Run as
// well.
Command CommandOf(std::string_view firstArgument) {
  if (firstArgument == "--help" || firstArgument == "-h") return Command::Help;
  if (kSlashQuestionMark && firstArgument == "/?") return Command::Help;
  if (firstArgument == "--version" || firstArgument == "-V") return Command::Version;
  if (firstArgument == "--check") return Command::Check;
  return Command::Run;
}

// The banner, an empty line, then the help lines; unlike a run, no notice line follows the banner.
void PrintHelp() {
  PrintLine({Text(BannerLine())});
  PrintLine({});
  for (std::string_view line : kHelp) PrintLine({Text(line)});
}

// The first line is the banner's opening words without its description; the notice follows on the
// second.
void PrintVersion() {
  PrintLine({Text("Ordovan " ORDOVAN_VERSION)});
  PrintLine({Text(NoticeLine())});
}
