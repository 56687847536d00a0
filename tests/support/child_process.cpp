/*
 * Starts a program with fork and execv, its standard input, output and error on pipes, then feeds
 * it input, drains its output and reaps it. The constructor leaves the parent holding stdin's
 * write end and the read ends of stdout and stderr in in_, out_ and err_. pump reads whichever
 * output pipe is ready into outBytes_ or errBytes_, and sets that descriptor to -1 at end of file
 * or on an error. waitForOutput and finish loop over pump; finish closes input first so that a
 * program reading to end of input can end.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

void setCloexec(int fd) { fcntl(fd, F_SETFD, FD_CLOEXEC); }

// Both ends are close-on-exec, and dup2 clears the flag on its copies, so the program keeps only
// fds 0, 1 and 2; a leftover copy of stdin's write end would keep it from ever seeing end of
// input.
void makePipe(int fds[2]) {
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    setCloexec(fds[0]);
    setCloexec(fds[1]);
}

}  // namespace

std::string ProgramOutcome::firstErrLine() const {
    // With no CR or LF, find_first_of gives npos and substr returns the whole of err.
    return err.substr(0, err.find_first_of("\r\n"));
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ProgramOptions& options) {
    int inPipe[2], outPipe[2], errPipe[2];
    makePipe(inPipe);
    makePipe(outPipe);
    makePipe(errPipe);

    std::vector<std::string> args;
    // setpriv is put in front only for root; any other user runs argv unchanged as themselves.
    if (options.unprivileged && geteuid() == 0) {
        args = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    }
    args.insert(args.end(), argv.begin(), argv.end());
    // cargs points into args, so args must stay alive until execv; the list ends in the nullptr
    // that execv requires.
    std::vector<char*> cargs;
    for (auto& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Child: a clean signal state, then the pipes on fds 0, 1, 2.
        signal(SIGPIPE, SIG_DFL);
        // Ignored dispositions survive execv, so these are reset to default and the program gets
        // their default actions whatever the test process ignores.
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        // A blocked signal mask is inherited across fork and execv, so it is emptied here.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        dup2(inPipe[0], 0);
        // With closeStdout, fd 1 is closed and the program starts without standard output; out_
        // then reads end of file at once, since the child's write end is close-on-exec.
        if (options.closeStdout) {
            close(1);
        } else if (!options.stdoutPath.empty()) {
            int fd = open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Exit status 127 reports a failed open, chdir or execv; the parent sees it only as
            // the outcome of finish.
            if (fd < 0) _exit(127);
            dup2(fd, 1);
            close(fd);
        } else {
            dup2(outPipe[1], 1);
        }
        dup2(errPipe[1], 2);
        if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0) _exit(127);
        execv(cargs[0], cargs.data());
        _exit(127);
    }
    // The parent closes the child's ends, so stdout and stderr read end of file once the program
    // and its copies are gone.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    in_ = inPipe[1];
    out_ = outPipe[0];
    err_ = errPipe[0];
}

// A child not yet reaped by finish is killed and reaped here, so no running program outlives the
// object.
ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_}) {
        if (fd >= 0) close(fd);
    }
}

void ChildProcess::writeInput(std::string_view bytes) {
    // A program that has already ended closes its side; the test then sees its outcome.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    sigaction(SIGPIPE, &ignore, &previous);
    // Short writes resume with the remaining bytes and EINTR retries; any other error drops the
    // rest of the input.
    while (!bytes.empty() && in_ >= 0) {
        ssize_t n = write(in_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    sigaction(SIGPIPE, &previous, nullptr);
}

void ChildProcess::closeInput() {
    if (in_ >= 0) {
        close(in_);
        in_ = -1;
    }
}

void ChildProcess::pump(int timeoutMs) {
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    // A timeout, a poll error or nothing ready returns with nothing read; poll skips descriptors
    // already set to -1.
    if (poll(fds, 2, timeoutMs) <= 0) return;
    char buffer[65536];
    int* owners[2] = {&out_, &err_};
    std::string* sinks[2] = {&outBytes_, &errBytes_};
    for (int i = 0; i < 2; ++i) {
        // POLLHUP and POLLERR count as readable, so a closed pipe is read once more to reach its
        // end of file.
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
            sinks[i]->append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            close(*owners[i]);
            *owners[i] = -1;
        }
    }
}

bool ChildProcess::waitForOutput(std::string_view text, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (outBytes_.find(text) == std::string::npos) {
        // With both streams closed the program can write nothing more, so the text can no longer
        // arrive.
        if (out_ < 0 && err_ < 0) return false;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pump(20);
    }
    return true;
}

void ChildProcess::sendSignal(int signal) { kill(pid_, signal); }

ProgramOutcome ChildProcess::finish(std::chrono::milliseconds timeout) {
    closeInput();
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while ((out_ >= 0 || err_ >= 0) && std::chrono::steady_clock::now() < deadline) pump(50);
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(pid_, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        usleep(10000);
    }
    // Still running at the deadline, it is killed and reaped, and its outcome then shows SIGKILL
    // as termSignal.
    if (done == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    ProgramOutcome outcome;
    outcome.out = outBytes_;
    outcome.err = errBytes_;
    if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.termSignal = WTERMSIG(status);
    return outcome;
}

ProgramOutcome runProgram(const std::string& program, std::string_view input,
                          const ProgramOptions& options) {
    ChildProcess child({program}, options);
    child.writeInput(input);
    return child.finish();
}

TempDir::TempDir() {
    // mkdtemp replaces the six X's in the buffer, so the pattern becomes the new folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "rolldamp-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    // mkdtemp makes the folder 0700; 0755 lets another user, such as the unprivileged one of
    // ProgramOptions, enter it.
    chmod(path_.c_str(), 0755);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Restore write permission on anything a test locked, so that removal succeeds.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Symlinks are skipped because permissions follows them and would change their targets.
        if (!it->is_symlink(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

// A missing or unreadable file gives an empty string, the same as an empty file.
std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFileBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
