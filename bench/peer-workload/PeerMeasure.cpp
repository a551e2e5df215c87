// Times the side-by-side workload from outside the game's process, the way it is timed for the other
// engine: from just before fork() to the game's "first frame" line (the start), the "first frame" to
// "frames done" lines over the frames between them (the whole iteration), and the peak resident size
// that wait4() reports. Each program given is run --runs times, the programs taking turns so that a
// machine that grows busier or quieter weighs on all of them alike.
//
//   peer-measure [--runs R] [--frames N] [--label NAME] PROGRAM [ARG...] [-- [--label NAME] PROGRAM [ARG...]]...
//
// The program gets `--frames N` before its own arguments.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {
struct Program {
    std::string label;
    std::vector<std::string> argv;
    std::vector<double> startMs, rssMiB, iterationUs;
    int failures = 0;
};

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

/// One run: false (with a line on stderr) when the program failed or never printed its two lines.
/// With `quiet` the program's own messages are dropped: the untimed first run has shown them.
bool runOnce(Program& p, long frames, bool quiet) {
    int out[2];
    if (pipe(out) != 0) return false;
    std::vector<std::string> args = {p.argv[0], "--frames", std::to_string(frames)};
    args.insert(args.end(), p.argv.begin() + 1, p.argv.end());
    std::vector<char*> cargs;
    for (std::string& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);

    double forkedAt = nowMs();
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (quiet) {
            int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, STDERR_FILENO);
        }
        execv(cargs[0], cargs.data());
        std::fprintf(stderr, "peer-measure: cannot run %s: %s\n", cargs[0], std::strerror(errno));
        _exit(127);
    }
    close(out[1]);
    double firstAt = -1, doneAt = -1;
    std::string pending;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
        double at = nowMs();
        pending.append(buffer, size_t(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            std::string_view line(pending.data(), nl);
            if (line == "first frame" && firstAt < 0) firstAt = at;
            if (line == "frames done" && doneAt < 0) doneAt = at;
            pending.erase(0, nl + 1);
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || firstAt < 0 || doneAt < 0) {
        std::fprintf(stderr, "peer-measure: %s: %s\n", p.label.c_str(),
                     !WIFEXITED(status) ? "killed by a signal" : WEXITSTATUS(status) != 0 ? "failed" : "printed no frame lines");
        return false;
    }
    p.startMs.push_back(firstAt - forkedAt);
    p.rssMiB.push_back(double(usage.ru_maxrss) / 1024.0);  // KiB on Linux
    p.iterationUs.push_back((doneAt - firstAt) * 1e3 / double(frames - 1));
    return true;
}

struct Summary {
    double median = 0, low = 0, high = 0;
};
Summary summarise(std::vector<double> v) {
    Summary s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    size_t m = v.size() / 2;
    s.median = v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
    s.low = v.front();
    s.high = v.back();
    return s;
}

bool number(const char* text, long& out, long least) {
    std::string_view s = text;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= least;
}

int usage() {
    std::fprintf(stderr, "usage: peer-measure [--runs R] [--frames N] [--label NAME] PROGRAM [ARG...] [-- [--label NAME] PROGRAM [ARG...]]...\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    long runs = 10, frames = 10000;
    std::vector<Program> programs(1);
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        Program& p = programs.back();
        if (p.argv.empty() && a == "--runs" && i + 1 < argc) {
            if (!number(argv[++i], runs, 1)) return usage();
        } else if (p.argv.empty() && a == "--frames" && i + 1 < argc) {
            if (!number(argv[++i], frames, 2)) return usage();
        } else if (p.argv.empty() && a == "--label" && i + 1 < argc) {
            p.label = argv[++i];
        } else if (a == "--") {
            if (p.argv.empty()) return usage();
            programs.emplace_back();
        } else {
            p.argv.emplace_back(argv[i]);
        }
    }
    if (programs.back().argv.empty()) return usage();
    for (Program& p : programs)
        if (p.label.empty()) p.label = p.argv[0].substr(p.argv[0].rfind('/') + 1);

    // A first run of each, not counted: it makes the progress files and warms the file cache.
    for (Program& p : programs)
        if (!runOnce(p, frames, false)) return 1;
    for (Program& p : programs) p.startMs.clear(), p.rssMiB.clear(), p.iterationUs.clear();
    for (long r = 0; r < runs; ++r)
        for (Program& p : programs)
            if (!runOnce(p, frames, true)) ++p.failures;

    std::printf("The workload: %ld frames, each one 50 Hz physics step, %ld runs a program; median [lowest, highest]\n\n",
                frames, runs);
    std::printf("%-34s %-8s %-16s", "", "target", "general engine");
    for (Program& p : programs) std::printf(" %-24s", p.label.c_str());
    std::printf("\n");
    struct Row {
        const char* name;
        const char* target;
        const char* general;  // the general engine's figure on the same workload, measured the same way
        std::vector<double> Program::*values;
        const char* format;
    };
    const Row rows[] = {
        {"start to first frame (ms)", "<= 20", "about 100", &Program::startMs, "%.1f [%.1f, %.1f]"},
        {"peak RSS (MiB)", "<= 14", "55", &Program::rssMiB, "%.1f [%.1f, %.1f]"},
        {"whole iteration (us)", "<= 10", "21.5", &Program::iterationUs, "%.2f [%.2f, %.2f]"},
    };
    for (const Row& row : rows) {
        std::printf("%-34s %-8s %-16s", row.name, row.target, row.general);
        for (Program& p : programs) {
            Summary s = summarise(p.*row.values);
            char cell[64];
            std::snprintf(cell, sizeof cell, row.format, s.median, s.low, s.high);
            std::printf(" %-24s", cell);
        }
        std::printf("\n");
    }
    int failed = 0;
    for (Program& p : programs) failed += p.failures;
    if (failed) std::printf("\n%d runs failed; they are not in the figures\n", failed);
    return failed ? 1 : 0;
}
