// Fuzzes a whole run in-process: the fuzz input is the console input of one dialogue,
// followed by the computation and the results file, as the main routine runs them.
//
// A run must end in one of two ways: normally, with the console output ending at the
// confirmation question and an output.csv of 13 or 15 lines holding exactly the
// confirmed particulars and the computed coefficients; or with a fatal input error
// (24, 59 or 64), its diagnostic as the first line of standard error, and no output.csv.
// Anything else (another status, a crash, a sanitizer report, a hang) is a failure.
//
// Standard input is a file holding the fuzz input; standard output and standard error
// go to files in a private directory, which is the current directory during a run.

#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "rolldamp/damping.h"
#include "dialogue/dialogue.h"
#include "fuzz/fuzz_check.h"
#include "results/results_file.h"
#include "textio/fatal_error.h"
#include "textio/list_output.h"
#include "textio/text_unit.h"
#include "textio/typed_input.h"

namespace {

struct FatalExit {
    int status;
};

[[noreturn]] void throwFatalExit(int status) { throw FatalExit{status}; }

std::string workDir;
int startDir = -1;  // libFuzzer's own directory, for its corpus and artifacts
int savedStdout = -1;
int savedStderr = -1;

std::string pathOf(const char* name) { return workDir + "/" + name; }

std::string readFile(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    FUZZ_CHECK(fd >= 0, "cannot create the input file");
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        FUZZ_CHECK(n > 0, "cannot write the input file");
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

void redirect(int targetFd, const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags, 0600);
    FUZZ_CHECK(fd >= 0 && ::dup2(fd, targetFd) == targetFd, "cannot redirect a standard stream");
    ::close(fd);
}

bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The lines of a text whose every line ends in CR LF; a text that does not fails.
std::vector<std::string> crlfLines(std::string_view text, const char* what) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        FUZZ_CHECK(end != std::string_view::npos, what);
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 2);
    }
    return lines;
}

// Every console line is at most one record long and ends in CR LF; the dialogue's first
// line comes before any answer is read.
void checkConsoleOutput(const std::string& out) {
    const auto lines = crlfLines(out, "a console line does not end in CR LF");
    FUZZ_CHECK(!lines.empty() && lines[0] == " ----- INPUT PRINCIPAL PARTICULARS -----",
               "the dialogue does not start with its heading");
    for (const std::string& line : lines) {
        FUZZ_CHECK(line.size() <= kRecordLength, "a console line is longer than 80 bytes");
        FUZZ_CHECK(line.find('\n') == std::string::npos, "a bare LF in console output");
    }
}

// The range checks of the dialogue, as the accepted particulars must satisfy them
// (a NaN passes every check).
void checkAcceptedRanges(const rolldamp::Particulars& p) {
    FUZZ_CHECK(!(2.5 > p.BOverD || p.BOverD > 4.5), "accepted B/d out of range");
    FUZZ_CHECK(!(0.5 > p.Cb || p.Cb > 0.85), "accepted Cb out of range");
    FUZZ_CHECK(!(0.9 > p.Cm || p.Cm > 0.99), "accepted Cm out of range");
    FUZZ_CHECK(!(-1.5 > p.OGOverD || p.OGOverD > 0.2), "accepted OG/d out of range");
    FUZZ_CHECK(!(rolldamp::deriveParticulars(p).omegaHat > 1.0), "accepted omegaHat above 1");
    FUZZ_CHECK(!(p.phiDeg < 0.0), "the roll angle is stored negative");
    if (p.hasBilgeKeels) {
        FUZZ_CHECK(!(0.05 > p.lBKOverLpp || p.lBKOverLpp > 0.4), "accepted lBK/Lpp out of range");
        FUZZ_CHECK(!(0.01 > p.bBKOverB || p.bBKOverB > 0.06), "accepted bBK/B out of range");
    }
}

// The results file holds exactly the lines that the particulars and coefficients give.
void checkResultsFile(const rolldamp::Particulars& p, const rolldamp::DampingComponents& c) {
    const bool withBilgeKeel = p.hasBilgeKeels;
    std::vector<std::string> expected = {
        "  ----- INPUT PRINCIPAL PARTICULARS ----- ",
        " Lpp" + formatListReal(p.Lpp),
        " Lpp/B" + formatListReal(p.LppOverB),
        " B/d" + formatListReal(p.BOverD),
        " Cb" + formatListReal(p.Cb),
        " Cm" + formatListReal(p.Cm),
        " OG/d" + formatListReal(p.OGOverD),
        " \x83\xD3" + formatListReal(p.phiDeg),
        " Tw" + formatListReal(p.Tw),
    };
    if (withBilgeKeel) {
        expected.push_back(" lBK/Lpp" + formatListReal(p.lBKOverLpp));
        expected.push_back(" bBK/B" + formatListReal(p.bBKOverB));
    }
    expected.push_back("  ----- Cal. by simplified prediction method ----- ");
    expected.push_back("  BFHAT  BWHAT  BEHAT  BBKHAT  B44HAT ");
    expected.push_back(formatListReal(c.BFHAT) + formatListReal(c.BWHAT) + formatListReal(c.BEHAT));
    expected.push_back(formatListReal(c.BBKHAT) + formatListReal(c.B44HAT));

    const std::string file = readFile(pathOf("output.csv"));
    const auto lines = crlfLines(file, "a results line does not end in CR LF");
    FUZZ_CHECK(lines.size() == (withBilgeKeel ? 15u : 13u),
               "the results file has the wrong length");
    FUZZ_CHECK(lines == expected, "the results file does not hold the run's values");
    if (!withBilgeKeel) FUZZ_CHECK(c.BBKHAT == 0.0, "BBKHAT computed without bilge keels");
}

void checkFatalEnd(int status, const std::string& err) {
    FUZZ_CHECK(status == 24 || status == 59 || status == 64,
               "a run from a regular file ended with a status other than 24, 59 or 64");
    FUZZ_CHECK(!fileExists(pathOf("output.csv")), "a failed run left a results file");
    const std::string diagnostic =
        fatalDiagnostic(static_cast<IoError>(status), consoleInput()) + "\r\n";
    FUZZ_CHECK(std::string_view(err).starts_with(diagnostic),
               "standard error does not start with the run's diagnostic");
}

}  // namespace

void removeWorkDir() {
    for (const char* name : {"input", "stdout", "stderr", "output.csv"}) {
        ::unlink(pathOf(name).c_str());
    }
    ::rmdir(workDir.c_str());
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/rolldamp-dialogue-fuzz-XXXXXX";
    FUZZ_CHECK(::mkdtemp(pattern) != nullptr, "cannot make a private directory");
    workDir = pattern;
    std::atexit(removeWorkDir);
    startDir = ::open(".", O_RDONLY | O_DIRECTORY);
    FUZZ_CHECK(startDir >= 0, "cannot open the current directory");
    savedStdout = ::dup(STDOUT_FILENO);
    savedStderr = ::dup(STDERR_FILENO);
    // Standard error belongs to the program during a run: sanitizer reports go to the
    // fuzzer's own standard error instead, so that none is lost.
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(savedStderr)));
    setFatalExitHandler(throwFatalExit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FUZZ_CHECK(::chdir(workDir.c_str()) == 0, "cannot enter the private directory");
    ::unlink(pathOf("output.csv").c_str());
    writeFile(pathOf("input"), data, size);
    redirect(STDIN_FILENO, pathOf("input"), O_RDONLY);
    redirect(STDOUT_FILENO, pathOf("stdout"), O_WRONLY | O_CREAT | O_TRUNC);
    redirect(STDERR_FILENO, pathOf("stderr"), O_WRONLY | O_CREAT | O_TRUNC);
    resetConsoleInput();

    int fatalStatus = -1;
    rolldamp::Particulars particulars;
    rolldamp::DampingComponents components;
    try {
        particulars = collectParticulars();
        components = rolldamp::rollDamping(particulars);
        writeResultsFile(particulars, components);
        closeAllUnits();
    } catch (const FatalExit& fatal) {
        fatalStatus = fatal.status;
    }
    ::dup2(savedStdout, STDOUT_FILENO);
    ::dup2(savedStderr, STDERR_FILENO);
    FUZZ_CHECK(::fchdir(startDir) == 0, "cannot go back to the starting directory");

    const std::string out = readFile(pathOf("stdout"));
    checkConsoleOutput(out);
    if (fatalStatus >= 0) {
        checkFatalEnd(fatalStatus, readFile(pathOf("stderr")));
    } else {
        FUZZ_CHECK(readFile(pathOf("stderr")).empty(), "a completed run wrote to standard error");
        FUZZ_CHECK(std::string_view(out).ends_with("  Is it OK (Y or N) ? \r\n"),
                   "the console output goes on after the confirmation");
        checkAcceptedRanges(particulars);
        checkResultsFile(particulars, components);
    }
    ::unlink(pathOf("output.csv").c_str());
    return 0;
}
