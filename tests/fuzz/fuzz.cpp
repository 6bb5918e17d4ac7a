// tests/fuzz/fuzz.cpp
// The key fuzzer: random key sequences played on the real editor, each
// checked by a trial (tests/fuzz/trial.cpp).  A failing sequence is
// minimised and printed as a key script with its command line and
// terminal, and kept as a case directory to adopt; the run ends with
// "N passed, N failed" and fails when any sequence did.
//
//   mirl_fuzz --mirl PROGRAM --seed N (--seconds N | --count N | --only INDEX) [options]
//
// Sequence i of seed s is always the same sequence: the time a run has
// decides only how many of them it gets through.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>

#include "tests/fuzz/generator.h"
#include "tests/fuzz/fixtures.h"
#include "tests/fuzz/minimise.h"
#include "tests/fuzz/signals.h"
#include "tests/fuzz/trial.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string program;
    uint64_t seed = 0;
    bool seed_given = false;
    double seconds = -1;  // how long to start new sequences
    long count = -1;      // or how many sequences
    long only = -1;       // or just this one
    // A healthy editor answers a burst in milliseconds and a signal at
    // once; these bound how long a fault may keep the run waiting.
    int hang_seconds = 4;
    int end_seconds = 3;
    int minimise_runs = 300;
    double minimise_seconds = 60;
    bool minimise_repeats = false;  // minimise a kind of failure already minimised in this run
    std::string keep;               // where failures are kept as case directories
    std::string area = "keys";      // keys, inputs or signals
};

int Usage()
{
    std::cerr << "usage: mirl_fuzz --mirl PROGRAM --seed N (--seconds N | --count N | --only INDEX)\n"
                 "                 [--hang SECONDS] [--end SECONDS] [--minimise-runs N] [--minimise-seconds N]\n"
                 "                 [--minimise-repeats] [--keep DIRECTORY] [--area keys|inputs|signals]\n"
                 "(tests/fuzz/run SECONDS SEED passes its further words on: \"tests/fuzz/run 0 SEED --only N\"\n"
                 "replays sequence N alone)\n";
    return 2;
}

bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; i++) {
        std::string flag = argv[i];
        if (flag == "--minimise-repeats") {
            o.minimise_repeats = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        char* end = nullptr;
        if (flag == "--mirl")
            o.program = value;
        else if (flag == "--keep")
            o.keep = value;
        else if (flag == "--seed")
            o.seed = std::strtoull(value, &end, 10), o.seed_given = true;
        else if (flag == "--seconds")
            o.seconds = std::strtod(value, &end);
        else if (flag == "--count")
            o.count = std::strtol(value, &end, 10);
        else if (flag == "--only")
            o.only = std::strtol(value, &end, 10);
        else if (flag == "--hang")
            o.hang_seconds = int(std::strtol(value, &end, 10));
        else if (flag == "--end")
            o.end_seconds = int(std::strtol(value, &end, 10));
        else if (flag == "--minimise-runs")
            o.minimise_runs = int(std::strtol(value, &end, 10));
        else if (flag == "--minimise-seconds")
            o.minimise_seconds = std::strtod(value, &end);
        else if (flag == "--area")
            o.area = value;
        else
            return false;
        if (end != nullptr && *end != '\0')
            return false;
    }
    // --only outweighs --count, which outweighs --seconds, so that the
    // run script's time can be left as it is when one sequence is asked for.
    if (o.only >= 0)
        o.count = o.seconds = -1;
    else if (o.count >= 0)
        o.seconds = -1;
    bool limited = o.seconds >= 0 || o.count >= 0 || o.only >= 0;
    bool area = o.area == "keys" || o.area == "inputs" || o.area == "signals";
    return !o.program.empty() && o.seed_given && limited && o.hang_seconds > 0 && o.end_seconds > 0 && area;
}

std::string CommandLine(const Sequence& s)
{
    std::string line = "mirl";
    for (const std::string& a : s.args)
        line += " " + a;
    return line;
}

std::string Indented(const std::string& text, const std::string& margin)
{
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        out += margin + text.substr(at, end - at) + "\n";
        at = end + 1;
    }
    return out;
}

// "screen differs from its full redraw (cursor)" becomes
// "screen-differs-from-its-full-redraw-cursor".
std::string Slug(const std::string& kind)
{
    std::string out;
    for (char c : kind) {
        bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a'), word = true;
        if (word)
            out += c;
        else if (!out.empty() && out.back() != '-')
            out += '-';
        if (out.size() >= 48)
            break;
    }
    while (!out.empty() && out.back() == '-')
        out.pop_back();
    return out;
}

// The failure kept in `dir`: case/ is a case directory
// (tests/cases/README) with the command line, the terminal, the keys,
// and in/ with the fixtures they name, ready to move into tests/cases
// once a person has written what to expect; `failure` says what went
// wrong, with whole screens where there are any; seen/ holds the files
// and the output of the last run.
void KeepAsCase(const fs::path& dir, const Sequence& s, const TrialResult& result, const std::string& script)
{
    std::error_code ignored;
    const fs::path case_dir = dir / "case";
    fs::create_directories(case_dir / "in", ignored);
    std::string args;
    for (const std::string& a : s.args)
        args += (args.empty() ? "" : " ") + a;
    if (!args.empty())
        std::ofstream(case_dir / "args") << args << "\n";
    std::ofstream(case_dir / "term") << DescribeTerminal(s.terminal) << "\n";
    if (!s.terminal.lang.empty())
        std::ofstream(case_dir / "env") << "LANG=" << s.terminal.lang << "\n";
    const Failure& f = result.failures.front();
    std::ofstream(case_dir / "keys") << "# found by the key fuzzer: " << f.kind << "\n" << script;
    std::string typed;
    for (const Unit& u : result.played)
        typed += u.keys;
    for (const Fixture& fixture : Fixtures())
        if (args.find(fixture.name) != std::string::npos || typed.find(fixture.name) != std::string::npos)
            std::ofstream(case_dir / "in" / fixture.name, std::ios::binary) << fixture.contents;
    // Files the sequence wrote name fixtures of their own: all of them go in.
    for (const SequenceFile& file : s.files) {
        std::ofstream(case_dir / "in" / file.name, std::ios::binary) << file.contents;
        for (const Fixture& fixture : Fixtures())
            std::ofstream(case_dir / "in" / fixture.name, std::ios::binary) << fixture.contents;
    }
    std::ofstream(dir / "failure") << f.kind << "\n" << f.detail << f.evidence;
}

// The whole run: its sequences one after another, and the tally.
struct Run {
    struct Kind {
        long count = 0;
        long first = 0;     // the sequence it was first seen in
        std::string kept;   // where that one was kept
    };
    const Options& options;
    TrialOptions trial;
    long passed = 0;
    long failed = 0;
    std::map<std::string, Kind> kinds;

    explicit Run(const Options& o) : options(o)
    {
        trial.program = o.program;
        trial.hang_seconds = o.hang_seconds;
        trial.end_seconds = o.end_seconds;
    }

    int Main()
    {
        const Clock::time_point start = Clock::now();
        long first = options.only >= 0 ? options.only : 0;
        for (long index = first;; index++) {
            if (options.only >= 0 && index > options.only)
                break;
            if (options.count >= 0 && index >= options.count)
                break;
            if (options.seconds >= 0 && std::chrono::duration<double>(Clock::now() - start).count() >= options.seconds)
                break;
            if (options.area == "signals")
                RunOneSignal(index);
            else
                RunOne(options.area == "inputs" ? MakeInputSequence(options.seed, index)
                                                : MakeSequence(options.seed, index));
        }
        Summary();
        return failed == 0 ? 0 : 1;
    }

    // A signal trial is one command and one signal: nothing to minimise.
    void RunOneSignal(long index)
    {
        SignalTrial t = MakeSignalTrial(options.seed, index);
        std::vector<Failure> failures = RunSignalTrial(t, trial);
        if (failures.empty()) {
            passed++;
            return;
        }
        failed++;
        const Failure& f = failures.front();
        std::cout << "signal trial " << index << " (seed " << options.seed << ") FAILED: " << f.kind << "\n  "
                  << DescribeSignalTrial(t) << "\n" << Indented(f.detail, "  ") << "\n";
        Kind& kind = kinds[f.kind];
        if (kind.count++ == 0)
            kind.first = index;
    }

    void RunOne(const Sequence& s)
    {
        TrialResult result = RunTrial(s, trial);
        if (result.failures.empty()) {
            passed++;
            return;
        }
        failed++;
        const Failure& f = result.failures.front();
        std::cout << "sequence " << s.index << " (seed " << options.seed << ") FAILED: " << f.kind << "\n"
                  << "  terminal " << DescribeTerminal(s.terminal) << ", command line: " << CommandLine(s) << "\n"
                  << Indented(f.detail, "  ");
        Kind& kind = kinds[f.kind];
        if (kind.count++ == 0)
            kind.first = s.index;
        else if (!options.minimise_repeats) {
            std::cout << "  as sequence " << kind.first << " above; not minimised again (\"--only " << s.index
                      << "\" replays it)\n\n";
            return;
        }
        std::string kept = MinimiseAndReport(s, result);
        if (kind.kept.empty())
            kind.kept = kept;
        std::cout << "\n";
    }

    // Returns where the case was kept, if anywhere.
    std::string MinimiseAndReport(const Sequence& s, const TrialResult& first)
    {
        const std::string kind = first.failures.front().kind;
        fs::path dir;
        TrialOptions each = trial;
        std::error_code ignored;
        if (!options.keep.empty()) {
            dir = fs::path(options.keep) / ("sequence-" + std::to_string(s.index) + "-" + Slug(kind));
            fs::remove_all(dir, ignored);
            each.keep = (dir / "try").string();
        }
        // The last candidate that failed the same way is the smallest so
        // far: its keys as typed (the end's answers included) and its
        // files are what the report shows.
        TrialResult smallest = first;
        const Clock::time_point start = Clock::now();
        auto still_fails = [&](const std::vector<Unit>& units) {
            if (std::chrono::duration<double>(Clock::now() - start).count() >= options.minimise_seconds)
                return false;
            Sequence candidate = s;
            candidate.units = units;
            TrialResult r = RunTrial(candidate, each);
            if (r.failures.empty() || r.failures.front().kind != kind)
                return false;
            smallest = r;
            if (!dir.empty()) {
                fs::remove_all(dir / "seen", ignored);
                fs::rename(dir / "try", dir / "seen", ignored);
            }
            return true;
        };
        size_t units = s.units.size();
        int runs = 1;
        if (still_fails(s.units)) {
            Minimised m = Minimise(s.units, still_fails, options.minimise_runs);
            units = m.units.size();
            runs += m.runs;
        } else {
            // A failure that does not come again is reported as it was seen.
            std::cout << "  did not fail again when re-run: the keys below are the whole sequence\n";
        }
        if (!dir.empty())
            fs::remove_all(dir / "try", ignored);
        std::string script = RenderScript(smallest.played);
        std::cout << "  minimised from " << s.units.size() << " units to " << units << " in " << runs
                  << " runs; " << smallest.failures.front().kind << "\n"
                  << Indented(smallest.failures.front().detail, "    ") << "  keys (terminal "
                  << DescribeTerminal(s.terminal) << ", command line: " << CommandLine(s) << "):\n"
                  << Indented(script.empty() ? "(none: starting the editor is enough)" : script, "    ");
        if (dir.empty())
            return "";
        KeepAsCase(dir, s, smallest, script);
        std::cout << "  kept in " << dir.string() << "\n";
        return dir.string();
    }

    void Summary()
    {
        if (!kinds.empty()) {
            std::cout << "failures by kind:\n";
            for (const auto& [name, kind] : kinds) {
                std::cout << "  " << kind.count << " x " << name << " (first: sequence " << kind.first;
                if (!kind.kept.empty())
                    std::cout << ", kept in " << kind.kept;
                std::cout << ")\n";
            }
        }
        if (options.area == "signals")
            std::cout << signal_trials_mid_work << " of the trials stopped a command that changes lines half-way\n";
        std::cout << passed << " passed, " << failed << " failed\n";
    }
};

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
        return Usage();
    // The editor starts in each run's own directory.
    options.program = fs::absolute(options.program).string();
    if (access(options.program.c_str(), X_OK) != 0) {
        std::cerr << "mirl_fuzz: cannot run " << options.program << "\n";
        return 2;
    }
    std::cout << "key fuzzer: seed " << options.seed << ", editor " << options.program << "\n";
    return Run(options).Main();
}
