/*
 * Starts a program through posix_spawn with stdin from /dev/null and stdout and stderr sent to
 * files in a scratch folder. It polls for its end every 10 ms for at most a minute, then reads
 * both files back. TempDir makes and removes the scratch folders that this and the other helpers
 * use.
 */
#include "support/run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

static std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env) {
  TempDir io;
  std::string out_path = io.file("stdout"), err_path = io.file("stderr");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

  std::vector<std::string> envs;
  // Starts from a copy of the whole current environment.
  for (char** e = environ; *e; ++e) envs.emplace_back(*e);
  for (const std::string& e : env) {
    std::string name = e.substr(0, e.find('='));
    // Removes every earlier entry of the same name, so each name appears once and the last value
    // given wins: KX_KEYS=a then KX_KEYS=b leaves only KX_KEYS=b.
    std::erase_if(envs, [&](const std::string& x) { return x.compare(0, name.size() + 1, name + "=") == 0; });
    envs.push_back(e);
  }
  std::vector<char*> argv, envp;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // envp points into the strings of envs and argv into program and args, so these must stay alive
  // until the spawn returns.
  for (std::string& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);

  RunResult r;
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), envp.data()) == 0) {
    // A run that waits for ever (a script that never ends it) is stopped
    // after a minute and reported as not having exited.
    int status = 0;
    bool stopped = false;
    for (int waited_ms = 0;; waited_ms += 10) {
      pid_t done = waitpid(pid, &status, WNOHANG);
      // A waitpid error also ends the wait.
      if (done == pid || done < 0) break;
      if (waited_ms >= 60000) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        stopped = true;
        break;
      }
      usleep(10000);
    }
    // Only a normal exit sets exit_code; a run ended by a signal, or stopped here, keeps -1.
    if (!stopped && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&fa);
  // If the spawn failed, the output files may not exist and the strings come back empty.
  r.out = slurp(out_path);
  r.err = slurp(err_path);
  return r;
}

TempDir::TempDir() {
  // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable buffer ending in NUL.
  std::string base = std::filesystem::temp_directory_path() / "kx-test-XXXXXX";
  std::vector<char> buf(base.begin(), base.end());
  buf.push_back(0);
  if (mkdtemp(buf.data())) path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // path_ stays empty when mkdtemp failed, so nothing is removed; removal errors are swallowed
  // through ec.
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}
