#include "chain/launch_entry.h"

#include "console/output.h"
#include "text/command_line.h"

bool LaunchEntry(const ChainEntry& entry, const StartDecision& decision) {
  HandOverBeforeStart();
  if (decision.way == StartWay::Wait) {
    bool started = decision.Starts() && platform::StartAndWait(decision.request).started;
    PrintLine({Bullet(), Text("<"), Text(CommandLine(entry.name, entry.cmdS)),
               Text(started ? "> done!" : "> failed!")});
    return started;
  }
  if (decision.Starts() && platform::ShellOpen(decision.request).started) return true;
  PrintLine({Bullet(), Text("<"), Text(entry.name), Text("> failed!")});
  return false;
}

bool AlreadyRunning(const ChainEntry& entry, const StartDecision& decision) {
  if (!entry.skipRunning || decision.program.empty() || decision.problem != StartProblem::None) {
    return false;
  }
  return platform::ProgramRunning(decision.program);
}
