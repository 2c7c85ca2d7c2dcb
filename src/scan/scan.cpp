#include "scan/scan.h"

#include "lang/language.h"
#include "platform/system.h"
#include "platform/volumes.h"
#include "removal/removal_pass.h"
#include "scan/console_host.h"
#include "search/walk.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace pellmora::scan {

namespace {

// A folder as the window's folder picker holds it once it has moved there: absolute,
// with no link left in it. Empty (and a message on err) when it can't be reached.
std::string resolveFolder(const std::string& folder, std::FILE* err) {
    char resolved[PATH_MAX];
    struct stat st {};
    if (!::realpath(folder.c_str(), resolved) || ::stat(resolved, &st) != 0) {
        std::fprintf(err, "pellmora-scan: %s: %s\n", folder.c_str(), std::strerror(errno));
        return {};
    }
    if (!S_ISDIR(st.st_mode)) {
        std::fprintf(err, "pellmora-scan: %s: not a folder\n", folder.c_str());
        return {};
    }
    return resolved;
}

// The folders of the Searches to run, or nothing when one of them can't be reached.
std::optional<std::vector<std::string>> searchFolders(const ScanOptions& options, std::FILE* err) {
    std::vector<std::string> folders;
    if (options.folders.empty()) folders.push_back(platform::currentDirectory());
    for (const std::string& folder : options.folders) {
        std::string resolved = resolveFolder(folder, err);
        if (resolved.empty()) return std::nullopt;
        folders.push_back(std::move(resolved));
    }
    return folders;
}

// The entries a pass left listed whose file is really still there: a path listed twice
// reports its second attempt as failed although the first one removed it.
bool anyStillThere(const PathList& left) {
    struct stat st {};
    for (std::size_t i = 0; i < left.size(); ++i) {
        const std::string path(left.at(i));
        if (::lstat(path.c_str(), &st) == 0) return true;
    }
    return false;
}

} // namespace

int runScan(const ScanOptions& options, const ScanStreams& streams) {
    std::vector<std::string> roots;
    if (options.allVolumes) {
        for (const auto& volume : platform::listVolumes())
            roots.push_back(volume.root);
    } else if (auto folders = searchFolders(options, streams.err)) {
        roots = std::move(*folders);
    } else {
        return kBadUsage;
    }

    const Output output{streams.out, options.nulTerminated ? '\0' : '\n'};
    ProgressLine progress(streams.err, streams.progress);
    PathList found;
    ConsoleSearchHost searchHost(options.masks, options.builtinMasks, output, progress,
                                 options.deleteFiles ? &found : nullptr);
    if (options.allVolumes) {
        search::WalkVolumes(searchHost, roots);
    } else {
        for (const std::string& root : roots)
            search::WalkFolder(searchHost, root);
    }
    progress.clear();

    int code = kDone;
    if (options.deleteFiles) {
        lang::LangBase = lang::kEnglish;
        ConsoleRemovalHost removalHost(found, output, progress);
        removal::RemoveFiles(removalHost, removal::RemovalMode::All);
        progress.clear();
        if (anyStillThere(found)) code = kNotAllRemoved;
    }
    if (std::fflush(streams.out) != 0 || std::ferror(streams.out)) {
        std::fprintf(streams.err, "pellmora-scan: cannot write the output: %s\n",
                     std::strerror(errno));
        return kNotAllRemoved;
    }
    return code;
}

} // namespace pellmora::scan
