/*
 * Turns a start decision into an actual start and prints its result lines. LaunchEntry first hands
 * buffered output over. It then either starts the command and waits for it (mode wait) or passes
 * the entry to the desktop through ShellOpen. FailureReason turns the decision's problem into the
 * reason line, and uses the system's own words only when the decision found no problem.
 * AlreadyRunning is the Skip=running test made before a start.
 */
#include "chain/launch_entry.h"

#include "console/output.h"
#include "text/command_line.h"

std::string FailureReason(const ChainEntry& entry, const StartDecision& decision,
                          const std::string& systemReason) {
  const std::string& name = entry.name;
  // Missing files are reported under the name as written, while NotExecutable and NoFormat name
  // decision.program, the file that was resolved.
  switch (decision.problem) {
    case StartProblem::NoSuchProgram:
    case StartProblem::NoSuchFile: return name + ": no such file";
    case StartProblem::NotExecutable: return decision.program + ": not executable";
    case StartProblem::NoFormat: return decision.program + ": neither a program nor a script with #!";
    case StartProblem::DocumentForWait: return name + ": a document, which only a shell mode word opens";
    case StartProblem::NoOpener: return name + ": no program opens it";
    case StartProblem::DirMissing: return entry.dir + ": no such folder (Dir)";
    case StartProblem::DirNotFolder: return entry.dir + ": not a folder (Dir)";
    case StartProblem::DirNotEnterable: return entry.dir + ": cannot be entered (Dir)";
    // With no problem known, the system's reason is used; an empty one gives e.g. "tool: could not
    // be started".
    case StartProblem::None: break;
  }
  return name + ": " + (systemReason.empty() ? std::string("could not be started") : systemReason);
}

namespace {

// The result line of a start that did not happen, and the line that says why.
void PrintFailure(const ChainEntry& entry, const StartDecision& decision, const std::string& shown,
                  const std::string& systemReason) {
  PrintLine({Bullet(), Text("<"), Text(shown), Text("> failed!")});
  PrintLine({Bullet(), Text(FailureReason(entry, decision, systemReason))});
}

}  // namespace

platform::StartResult LaunchEntry(const ChainEntry& entry, const StartDecision& decision) {
  // Done before either kind of start, so buffered lines reach a file or pipe before anything the
  // started program writes; a refused hand-over throws before any start.
  HandOverBeforeStart();
  platform::StartResult result;
  if (decision.way == StartWay::Wait) {
    const std::string commandLine = CommandLine(entry.name, entry.cmdS);
    // A decision that cannot start skips the call, and result stays as constructed, so the failure
    // branch reports the decision's problem.
    if (decision.Starts()) result = platform::StartAndWait(decision.request);
    if (result.started) {
      PrintLine({Bullet(), Text("<"), Text(commandLine), Text("> done!")});
    } else {
      PrintFailure(entry, decision, commandLine, result.reason);
    }
    return result;
  }
  if (decision.Starts()) result = platform::ShellOpen(decision.request);
  // A shell start that works prints nothing; a failure shows the name as written, not the quoted
  // command line.
  if (!result.started) PrintFailure(entry, decision, entry.name, result.reason);
  return result;
}

bool AlreadyRunning(const ChainEntry& entry, const StartDecision& decision) {
  // Skip applies only when asked for, when a program file was resolved, and when the decision has
  // no problem; documents and URLs resolve to no program and are always started.
  if (!entry.skipRunning || decision.program.empty() || decision.problem != StartProblem::None) {
    return false;
  }
  return platform::ProgramRunning(decision.program);
}
