#include "chain/start_decision.h"

#include "text/command_line.h"

namespace {

using platform::PathType;

class MachineFacts final : public StartFacts {
 public:
  platform::PathFacts Look(const std::string& path) const override { return platform::LookAtPath(path); }
  std::string Head(const std::string& path) const override { return platform::FileHead(path, 4); }
  std::vector<std::string> SearchFolders() const override {
    // Looked up once: the environment does not change during a run.
    static const std::vector<std::string> folders = platform::ProgramSearchFolders();
    return folders;
  }
};

#ifdef __APPLE__
constexpr const char* kOpener = "open";
#else
constexpr const char* kOpener = "xdg-open";
#endif

// exec starts an ELF binary or a script that names its interpreter; a start
// of anything else fails with "Exec format error".
bool Runnable(const std::string& head, bool& script) {
  script = head.starts_with("#!");
  return script || head == std::string_view("\x7F" "ELF", 4);
}

// The program a bare name stands for on POSIX: the first executable regular
// file of that name in PATH's folders, as execvp finds it.
std::string SearchPosix(const std::string& name, const std::string& base, const StartFacts& facts) {
  for (const std::string& folder : facts.SearchFolders()) {
    std::string candidate = JoinPath(base, folder + "/" + name, false);
    platform::PathFacts found = facts.Look(candidate);
    if (found.type == PathType::File && found.allowed) return candidate;
  }
  return {};
}

std::string SearchWindows(const std::string& name, const std::string& base, const StartFacts& facts) {
  std::vector<std::string> folders = facts.SearchFolders();
  for (const std::string& candidate : WindowsProgramCandidates(name, folders)) {
    // A name with a folder part stands for that path alone, relative to the
    // folder the entry starts in.
    std::string path = HasFolderPart(name, true) ? JoinPath(base, candidate, true) : candidate;
    if (facts.Look(path).type == PathType::File) return path;
  }
  return {};
}

StartProblem FolderProblem(const std::string& dir, const StartFacts& facts) {
  if (dir.empty()) return StartProblem::None;
  platform::PathFacts folder = facts.Look(dir);
  if (folder.type == PathType::Missing) return StartProblem::DirMissing;
  if (folder.type != PathType::Folder) return StartProblem::DirNotFolder;
  if (!folder.allowed) return StartProblem::DirNotEnterable;
  return StartProblem::None;
}

void DecidePosix(const ChainEntry& entry, const StartFacts& facts, StartDecision& decision) {
  const std::string& name = entry.name;
  const std::string& base = entry.dir;
  bool wait = entry.mode == Mode::Wait;
  decision.way = wait ? StartWay::Wait : StartWay::Detached;
  std::string file;
  if (HasFolderPart(name, false)) {
    // A path is that file, whatever it is, relative to the entry's folder.
    std::string path = JoinPath(base, name, false);
    platform::PathFacts found = facts.Look(path);
    if (found.type == PathType::File && (wait || found.allowed)) file = path;
  } else {
    file = SearchPosix(name, base, facts);
  }
  if (!file.empty()) {
    decision.program = file;
    decision.request.file = file;
    decision.request.argv = {name};
    decision.request.argv.insert(decision.request.argv.end(), entry.arguments.begin(), entry.arguments.end());
    if (!facts.Look(file).allowed) {
      decision.problem = StartProblem::NotExecutable;
    } else if (!Runnable(facts.Head(file), decision.script)) {
      decision.problem = StartProblem::NoFormat;
    }
    return;
  }
  if (wait) {
    decision.problem = StartProblem::NoSuchProgram;
    return;
  }
  // No program: a document or a URL for the desktop's opener. A file that is
  // not there cannot be opened; only a URL names something elsewhere.
  decision.way = StartWay::Opener;
  decision.document = true;
  if (!IsUrl(name) && facts.Look(JoinPath(base, name, false)).type == PathType::Missing) {
    decision.problem = StartProblem::NoSuchFile;
    return;
  }
  std::string opener = SearchPosix(kOpener, "", facts);
  if (opener.empty()) {
    decision.problem = StartProblem::NoOpener;
    return;
  }
  decision.request.file = opener;
  decision.request.argv = {kOpener, name};
}

void DecideWindows(const ChainEntry& entry, const StartFacts& facts, StartDecision& decision) {
  const std::string& name = entry.name;
  const std::string& base = entry.dir;
  bool wait = entry.mode == Mode::Wait;
  decision.way = wait ? StartWay::Wait : StartWay::Shell;
  std::string file = SearchWindows(name, base, facts);
  // A relative path is started where the entry starts: CreateProcessW and
  // the shell would look for it in Ordovan's own current directory.
  bool placed = !base.empty() && HasFolderPart(name, true) && !IsAbsolutePath(name, true);
  if (wait) {
    if (file.empty()) {
      decision.problem = StartProblem::NoSuchProgram;
    } else if (!WindowsStartsDirectly(file)) {
      decision.problem = StartProblem::DocumentForWait;
    } else {
      decision.program = file;
    }
    if (placed) decision.request.name = file.empty() ? JoinPath(base, name, true) : file;
    return;
  }
  if (!file.empty() && WindowsStartsDirectly(file)) decision.program = file;
  if (IsUrl(name)) {
    decision.document = true;
    return;
  }
  std::string path = JoinPath(base, name, true);
  if (facts.Look(path).type != PathType::Missing) {
    decision.document = decision.program.empty();
    if (!base.empty() && !IsAbsolutePath(name, true)) decision.request.name = path;
    return;
  }
  if (!file.empty()) return;
  decision.problem = StartProblem::NoSuchFile;
  decision.triedAnyway = true;
}

}  // namespace

const StartFacts& SystemFacts() {
  static const MachineFacts facts;
  return facts;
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

StartDecision DecideStart(const ChainEntry& entry, const StartFacts& facts, bool windowsRules) {
  StartDecision decision;
  decision.request.name = entry.name;
  decision.request.parameters = entry.cmdS;
  decision.request.folder = entry.dir;
  decision.request.show = ShowStateOf(entry.mode);
  if (windowsRules) {
    DecideWindows(entry, facts, decision);
  } else {
    DecidePosix(entry, facts, decision);
  }
  // A folder the start cannot be made in fails it, whatever it would start.
  if (StartProblem folder = FolderProblem(entry.dir, facts); folder != StartProblem::None) {
    decision.problem = folder;
    decision.triedAnyway = false;
  }
  return decision;
}

StartDecision DecideStart(const ChainEntry& entry) { return DecideStart(entry, SystemFacts(), kWindowsBuild); }

std::string FindProgram(const std::string& name, const std::string& folder, const StartFacts& facts,
                        bool windowsRules) {
  if (windowsRules) return SearchWindows(name, folder, facts);
  if (!HasFolderPart(name, false)) return SearchPosix(name, folder, facts);
  std::string path = JoinPath(folder, name, false);
  return facts.Look(path).type == PathType::File ? path : std::string();
}
