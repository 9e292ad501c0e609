/*
 * Turns the launcher's fields and settings into a launch description, the description into the
 * game program's argument list, and that list into a process the launcher does not wait for. Play
 * checks that the program exists and is not the DOS game, then calls StartProcess. StartProcess
 * forks twice and uses a close-on-exec pipe to learn whether the exec failed.
 */
#include "launch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "text.h"

namespace fs = std::filesystem;

extern char** environ;

// An empty path stays empty, and a failed absolute only normalises the path. Trailing separators
// are removed, but a lone root is kept: from /home/p, "Game/../Game/" becomes /home/p/Game.
std::string FullPath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  if (ec) p = path;
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == fs::path::preferred_separator) s.pop_back();
  return s;
}

LaunchDescription Describe(const std::string& folder_field, const std::string& program_field,
                           const StartSettings& start, const GraphicsSettings& graphics, const SoundSettings& sounds,
                           const keys::Bindings& bindings) {
  LaunchDescription d;
  d.program = FullPath(program_field);
  d.game_folder = FullPath(folder_field);
  // The datadisk folder replaces the game folder only when the Cars choice is on, the folder field
  // is not empty and the report found a datadisk folder.
  if (start.cars && !folder_field.empty())
    if (FolderReport r = ReportFolder(d.game_folder); r.datadisk) d.game_folder = FullPath(r.datadisk->path);
  d.start = start;
  d.graphics = graphics;
  d.sounds = sounds;
  d.keys = bindings;
  return d;
}

std::string KeysArgument(const keys::Bindings& bindings) {
  std::string list;
  for (int i = 0; i < keys::kActionCount; ++i) {
    // Keys at their default are left out. Gas bound to 0x11D gives "gas=0x11D".
    if (bindings[i] == keys::kActions[i].default_code) continue;
    char item[64];
    std::snprintf(item, sizeof item, "%s=0x%X", keys::kActions[i].name, unsigned(bindings[i]));
    if (!list.empty()) list += ',';
    list += item;
  }
  return list;
}

std::vector<std::string> GameArguments(const LaunchDescription& d) {
  std::vector<std::string> a = {d.program, "--game-dir", d.game_folder, "--scale", std::to_string(d.graphics.scale)};
  if (d.graphics.fullscreen) a.push_back("--fullscreen");
  if (d.graphics.uncapped) a.insert(a.end(), {"--fps", "0", "--vsync", "off"});
  if (std::string k = KeysArgument(d.keys); !k.empty()) a.insert(a.end(), {"--keys", k});
  // The classic picture passes only --classic. The enhanced picture passes the resolution scale,
  // anti-aliasing and town options instead.
  if (d.graphics.classic)
    a.push_back("--classic");
  else
    a.insert(a.end(), {"--res-scale", std::to_string(d.graphics.res_scale), "--aa", std::to_string(d.graphics.aa),
                       "--town", d.graphics.town ? "on" : "off"});
  if (d.sounds.music != 100) a.insert(a.end(), {"--music-volume", std::to_string(d.sounds.music)});
  if (d.sounds.effects != 100) a.insert(a.end(), {"--sfx-volume", std::to_string(d.sounds.effects)});
  if (d.start.no_mouse) a.push_back("nomouse");
  if (d.start.demo) a.push_back("demo");
  if (d.start.auto_drive) a.push_back("auto");
  return a;
}

namespace {

void Report(int fd, int err) {
  while (write(fd, &err, sizeof err) < 0 && errno == EINTR) {
  }
}

}  // namespace

bool StartProcess(const std::vector<std::string>& argv, const std::string& dir, std::string* error) {
  if (argv.empty()) {
    *error = std::strerror(EINVAL);
    return false;
  }
  // Everything the children use is made before the fork.
  std::vector<char*> args;
  for (const std::string& s : argv) args.push_back(const_cast<char*>(s.c_str()));
  args.push_back(nullptr);

  // A fork only tells that a process was made; whether the program could be
  // executed comes back through this pipe, which closes unread when the exec
  // succeeds.
  int pipe_fd[2];
  if (pipe2(pipe_fd, O_CLOEXEC) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  pid_t child = fork();
  if (child < 0) {
    int e = errno;
    close(pipe_fd[0]);
    close(pipe_fd[1]);
    *error = std::strerror(e);
    return false;
  }
  if (child == 0) {
    // The game runs in a grandchild that this child leaves to the system, so
    // that the launcher, which does not wait for the game, leaves no zombie.
    close(pipe_fd[0]);
    pid_t game = fork();
    if (game < 0) {
      Report(pipe_fd[1], errno);
      _exit(1);
    }
    if (game == 0) {
      // The game gets the standard descriptors and signal state, nothing of
      // the launcher's own.
      int keep = pipe_fd[1];
      // Closes every descriptor from 3 upwards except the pipe's write end, so a failed exec can
      // still report its error.
      if (keep > 3) close_range(3, unsigned(keep) - 1, 0);
      close_range(unsigned(keep) + 1, ~0U, 0);
      sigset_t none;
      sigemptyset(&none);
      // A blocked signal mask and an ignored SIGPIPE would survive exec, so both are reset here.
      sigprocmask(SIG_SETMASK, &none, nullptr);
      struct sigaction dfl = {};
      dfl.sa_handler = SIG_DFL;
      sigaction(SIGPIPE, &dfl, nullptr);
      // If chdir fails, execve is skipped and chdir's errno is reported the same way.
      if (chdir(dir.c_str()) == 0) execve(args[0], args.data(), environ);
      Report(pipe_fd[1], errno);
      _exit(127);
    }
    // The middle child exits at once, so the waitpid below returns quickly and the grandchild is
    // left to the system.
    _exit(0);
  }
  // Without this close, the read below would never see end of file after the grandchild's exec
  // closed its copy.
  close(pipe_fd[1]);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  while ((n = read(pipe_fd[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  close(pipe_fd[0]);
  // Only a full int from the pipe counts as a failure report; end of file means the exec
  // succeeded.
  if (n == ssize_t(sizeof err)) {
    *error = std::strerror(err);
    return false;
  }
  return true;
}

namespace {

#ifdef __WINDOWS__
constexpr const char* kDosMessage =
    "%s is the original DOS game, which Windows can't run. The program to start is korvex-enhanced.exe:\n\n%s";
#else
constexpr const char* kDosMessage =
    "%s is the original DOS game, which this system can't run. The program to start is korvex-enhanced:\n\n%s";
#endif

}  // namespace

std::string Play(const LaunchDescription& d) {
  std::string name = fs::path(d.program).filename().string();
  if (!IsFile(d.program)) return FormatText("The game's program isn't there:\n\n%s", d.program);
  // The message takes the file name first, then the full path.
  if (IsDosProgram(d.program)) return FormatText(kDosMessage, name, d.program);
  std::string error;
  // The game starts in the program's own folder; the game folder reaches it only through
  // --game-dir.
  if (!StartProcess(GameArguments(d), fs::path(d.program).parent_path().string(), &error))
    return FormatText("Couldn't start %s.\n\n%s", name, error);
  return {};
}
