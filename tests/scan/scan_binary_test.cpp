// The installed program's own behaviour: help, version, the cleanup script and the exit
// status of bad usage.
#include "core/test_tree.h"
#include "test_fixtures.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Outcome {
    int status;
    std::string out;
};

// Runs pellmora-scan with args; standard error is dropped. Standard output is captured,
// or goes to `outputFile` when one is named.
Outcome runProgram(const std::vector<std::string>& args, const char* outputFile = nullptr) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {-1, {}};
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = outputFile ? ::open(outputFile, O_WRONLY) : pipeFds[1];
        if (out < 0) ::_exit(126);
        ::dup2(out, STDOUT_FILENO);
        ::close(STDERR_FILENO);
        ::close(pipeFds[0]);
        std::vector<char*> argv{const_cast<char*>(PELLMORA_SCAN_BINARY)};
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(PELLMORA_SCAN_BINARY, argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(ScanProgram, ExitStatusAndOutputForEachKindOfCommandLine) {
    pellmora::test::TempTree tree;
    tree.make({"a.bak"});
    const std::string script(pellmora::test::fixtureBytes("Del.sh"));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out; // expected exactly, or as the start with a trailing '*'
    };
    const Case cases[] = {
        {{"--version"}, 0, "pellmora-scan 2.4.0.0\n"},
        {{"--help"}, 0, "Usage: pellmora-scan [OPTION]... [FOLDER]...\n*"},
        {{"--bogus"}, 2, ""},
        {{"--all-volumes", tree.root()}, 2, ""},
        {{tree.path("missing")}, 2, ""},
        {{"--masks"}, 2, ""},
        // Bad values with --delete: bad usage, and nothing deleted (a later case still
        // finds a.bak).
        {{"--delete", "--older-than", "7", tree.root()}, 2, ""},
        {{"--delete", "--older-than=-1d", tree.root()}, 2, ""},
        {{"--delete", tree.root(), "--exclude"}, 2, ""},
        {{"--delete", "--exclude=", tree.root()}, 2, ""},
        {{"--delete", "--exclude-from", tree.path("missing.list"), tree.root()}, 2, ""},
        {{"--delete", "--summary", "--exclude-from", tree.root(), tree.root()}, 2, ""},
        {{"--manifest", tree.path("m.jsonl"), tree.root()}, 2, ""}, // records removals only
        {{"--delete", "--manifest=", tree.root()}, 2, ""},
        {{"--delete", "--manifest", tree.path("missing/m.jsonl"), tree.root()}, 2, ""},
        // The script's exact bytes, and nothing run: the next case still finds a.bak.
        {{"--cleanup-script", "--delete", tree.root()}, 0, script},
        {{tree.root()}, 0, tree.path("a.bak") + "\n"},
        {{"-0", "--no-builtin", "--masks", "*.BAK", tree.root()}, 0, tree.path("a.bak") + '\0'},
        // Typed first, then the checked built-in ones: "*.log", the first, is unchecked.
        {{"--print-masks", tree.root()}, 0, "*.tmp\n*.~*\n*.??$\n*.*~\n*.bak\nchklist.*\n*"},
        {{"--print-masks", "--no-builtin", "--masks", " *.a,,b "}, 0, "*.a\n\nb\n"},
        {{"--print-masks", "-0", "--no-builtin", "--masks", "x"}, 0, std::string("x\0", 2)},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runProgram(c.args);
        const std::string what = c.args.empty() ? "" : c.args.front();
        EXPECT_EQ(outcome.status, c.status) << what;
        if (c.out.ends_with('*'))
            EXPECT_TRUE(outcome.out.starts_with(c.out.substr(0, c.out.size() - 1))) << what;
        else
            EXPECT_EQ(outcome.out, c.out) << what;
    }
}

// Whatever was asked, output that can't be written (a full disk here) is exit status 1.
TEST(ScanProgram, AnOutputThatCannotBeWrittenMakesTheExitStatusOne) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    pellmora::test::TempTree tree;
    tree.make({"a.bak"});
    const std::vector<std::string> commandLines[] = {
        {"--version"}, {"--help"}, {"--cleanup-script"}, {"--print-masks"}, {tree.root()},
    };
    for (const auto& args : commandLines)
        EXPECT_EQ(runProgram(args, "/dev/full").status, 1) << args.front();
}

} // namespace
