// pellmora-scan: the window's Search and Delete all from a command line.
#include "platform/console.h"
#include "platform/open_file_limit.h"
#include "removal/cleanup_script.h"
#include "scan/options.h"
#include "scan/scan.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// What a run that only prints ends with: a write that failed on the way (a full disk, a
// closed pipe) makes the exit status 1, as it does after a search.
int flushed() {
    using namespace pellmora::scan;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kDone;
    std::fprintf(stderr, "pellmora-scan: cannot write the output: %s\n", std::strerror(errno));
    return kNotAllRemoved;
}

} // namespace

int main(int argc, char** argv) {
    using namespace pellmora::scan;
    pellmora::platform::raiseOpenFileLimit();
    pellmora::platform::setBinaryOutput(stdout);
    const std::vector<std::string> arguments = pellmora::platform::commandLineArguments(argc, argv);
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    const ParsedArguments parsed = parseArguments(args);
    if (!parsed.options) {
        std::fprintf(stderr, "pellmora-scan: %s\nTry 'pellmora-scan --help'.\n",
                     parsed.error.c_str());
        return kBadUsage;
    }
    const ScanOptions& options = *parsed.options;
    if (options.help) {
        std::fwrite(usageText().data(), 1, usageText().size(), stdout);
        return flushed();
    }
    if (options.version) {
        std::puts("pellmora-scan " PELLMORA_VERSION_TEXT);
        return flushed();
    }
    if (options.cleanupScript) {
        using namespace pellmora::removal;
        const std::string script = cleanupScriptBytes(nativeScriptPlatform());
        std::fwrite(script.data(), 1, script.size(), stdout);
        return flushed();
    }
    if (options.printMasks) {
        const char end = options.nulTerminated ? '\0' : '\n';
        for (const std::string& mask : searchMasks(options)) {
            std::fwrite(mask.data(), 1, mask.size(), stdout);
            std::fputc(end, stdout);
        }
        return flushed();
    }
    // Paths go out in 64 KiB blocks, not one write per line.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    return runScan(options, {stdout, stderr, pellmora::platform::isTerminal(stderr)});
}
