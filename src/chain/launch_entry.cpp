#include "chain/launch_entry.h"

#include "console/output.h"
#include "text/command_line.h"

bool ExecAndWait(const std::string& name, const std::string& cmdS, const std::string& folder) {
  HandOverBeforeStart();
  bool started = platform::StartAndWait(name, cmdS, folder);
  PrintLine({Bullet(), Text("<"), Text(CommandLine(name, cmdS)),
             Text(started ? "> done!" : "> failed!")});
  return started;
}

platform::ShowState ShowStateOf(Mode mode) {
  switch (mode) {
    case Mode::Hide: return platform::ShowState::Hidden;
    case Mode::Normal: return platform::ShowState::Shown;
    case Mode::Min: return platform::ShowState::Minimized;
    case Mode::Max: return platform::ShowState::Maximized;
    case Mode::Wait:
    case Mode::Other: break;
  }
  return platform::ShowState::ShownNormally;
}

bool LaunchEntry(const std::string& name, const std::string& cmdS, const std::string& size,
                 const std::string& folder) {
  Mode mode = ModeOf(size);
  if (mode == Mode::Wait) return ExecAndWait(name, cmdS, folder);
  HandOverBeforeStart();
  if (platform::ShellOpen(name, cmdS, ShowStateOf(mode), folder)) return true;
  PrintLine({Bullet(), Text("<"), Text(name), Text("> failed!")});
  return false;
}
