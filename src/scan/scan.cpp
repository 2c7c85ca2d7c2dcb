#include "scan/scan.h"

#include "lang/language.h"
#include "platform/console.h"
#include "platform/file_ops.h"
#include "platform/folder.h"
#include "platform/glob.h"
#include "platform/open_file.h"
#include "platform/script_file.h"
#include "platform/system.h"
#include "platform/volumes.h"
#include "removal/removal_pass.h"
#include "scan/console_host.h"
#include "scan/json_lines.h"
#include "search/builtin_masks.h"
#include "search/split_string.h"
#include "search/walk.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <unordered_set>

namespace pellmora::scan {

namespace {

// A folder as the window's folder picker holds it once it has moved there: absolute,
// with no link left in it. Empty (and a message on err) when it can't be reached.
std::string resolveFolder(const std::string& folder, std::FILE* err) {
    const platform::Result<std::string> resolved = platform::fullPath(folder);
    const platform::Result<bool> isFolder =
        resolved ? platform::isFolder(*resolved) : platform::Result<bool>(resolved.error());
    if (isFolder && *isFolder) return *resolved;
    const std::string reason = isFolder ? "not a folder" : isFolder.error().message();
    std::fprintf(err, "pellmora-scan: %s: %s\n", folder.c_str(), reason.c_str());
    return {};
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

// The system's delete and trash, as the window's pass has them (a deleted file's folder
// stays open for the next file of the same folder), noting every path that one of them
// removed: a path listed twice reports its second attempt as failed although the first
// one removed it.
// With verbose, each failure's reason goes to the progress line's stream.
class NotingRemover final : public removal::FileRemover {
public:
    NotingRemover(ProgressLine& progress, bool verbose)
        : m_progress(progress), m_verbose(verbose) {}

    bool deleteFile(const std::string& path) override {
        return noted(path, "delete", m_deleter.deleteFile(path));
    }
    removal::DeleteOutcome deleteListed(const std::string& path,
                                        const platform::FileIdentity& listed) override {
        const platform::Status status = m_deleter.deleteFile(path, listed);
        if (noted(path, "delete", status)) m_deleted.push_back(path);
        const removal::DeleteOutcome outcome = removal::outcomeOf(status);
        if (outcome == removal::DeleteOutcome::Deleted) json(path, "\"deleted\"");
        if (outcome == removal::DeleteOutcome::Changed) json(path, "\"changed\"");
        if (outcome == removal::DeleteOutcome::Failed) m_deleteFailure = status.error().message();
        return outcome;
    }
    bool recycleFile(const std::string& path) override { return recycleListed(path, {}); }
    bool recycleListed(const std::string& path, const platform::FileIdentity& listed) override {
        std::string trashPath;
        const platform::Status status = platform::moveToTrash(path, listed, &trashPath);
        if (status)
            json(path, "\"trashed\",\"trash_path\":" +
                           (trashPath.empty() ? std::string("null") : jsonText(trashPath)));
        else
            json(path, "\"failed\",\"reason\":" + jsonText(m_deleteFailure) +
                           ",\"trash_reason\":" + jsonText(status.error().message()));
        return noted(path, "move to the trash", status);
    }
    // From now on each removal's outcome is written as a JSON object to `output`.
    void writeJson(const Output& output) { m_json = output; }
    // The same objects, one a line, for the manifest.
    const std::string& records() const { return m_records; }
    // The paths deleted for good, not sent to the trash.
    const std::vector<std::string>& deleted() const { return m_deleted; }
    // Whether a path the pass left listed was never removed by any of its attempts.
    bool anyStayed(const PathList& left) const {
        std::unordered_set<std::string_view> stayed;
        for (std::size_t i = 0; i < left.size(); ++i) stayed.insert(left.at(i));
        for (std::size_t i = 0; i < m_removed.size() && !stayed.empty(); ++i)
            stayed.erase(m_removed.at(i));
        return !stayed.empty();
    }

private:
    void json(const std::string& path, const std::string& outcome) {
        const std::string record = "{\"path\":" + jsonText(path) + ",\"outcome\":" + outcome + "}";
        if (m_json) m_json->line(record);
        m_records += record + "\n";
    }
    bool noted(const std::string& path, const char* what, const platform::Status& status) {
        if (status) {
            m_removed.append(path);
        } else if (m_verbose) {
            m_progress.clear();
            std::fprintf(m_progress.stream(), "pellmora-scan: cannot %s '%s': %s\n", what,
                         path.c_str(), status.error().message().c_str());
        }
        return status.ok();
    }
    ProgressLine& m_progress;
    bool m_verbose;
    platform::FileDeleter m_deleter; // a deleted file's folder stays open for the next
    std::vector<std::string> m_deleted;
    PathList m_removed;
    std::optional<Output> m_json;
    std::string m_records;       // every removal's object, one a line
    std::string m_deleteFailure; // the reason of the last delete that failed
};

// The manifest written whole under a new name, on the disk, then renamed over its place.
platform::Status writeManifest(platform::ScriptFile& file, const std::string& records) {
    if (platform::Status status = file.write(records); !status) return status;
    if (platform::Status status = file.sync(); !status) return status;
    return file.place();
}

// Every --exclude pattern, and those of every --exclude-from file; nothing (and a message
// on err) when a file can't be read.
std::optional<std::vector<std::string>> readExcludes(const ScanOptions& options, std::FILE* err) {
    std::vector<std::string> patterns = options.excludes;
    for (const std::string& file : options.excludeFiles) {
        const platform::Result<std::string> text = platform::readFile(file);
        if (!text) {
            std::fprintf(err, "pellmora-scan: %s: %s\n", file.c_str(),
                         text.error().message().c_str());
            return std::nullopt;
        }
        for (std::string pattern : search::SplitString(*text, '\n')) {
            if (!pattern.empty() && pattern.back() == '\r') pattern.pop_back();
            if (!pattern.empty() && pattern.front() != '#') patterns.push_back(std::move(pattern));
        }
    }
    return patterns;
}

// Whether a pattern is one of a whole path: it holds a separator.
bool isPathPattern(std::string_view pattern) {
    return pattern.find('/') != pattern.npos ||
           (platform::pathSeparator() == '\\' && pattern.find('\\') != pattern.npos);
}

} // namespace

std::vector<std::string> searchMasks(const ScanOptions& options) {
    std::vector<std::string> masks = search::SplitString(search::trimControl(options.masks), ',');
    for (std::size_t i = 0; i < search::kBuiltinMasks.size(); ++i)
        if (options.builtinMasks && search::builtinMaskCheckedAtStart(i))
            masks.emplace_back(search::kBuiltinMasks[i]);
    return masks;
}

int runScan(const ScanOptions& options, const ScanStreams& streams) {
    std::vector<std::string> roots;
    if (options.allVolumes) {
        for (const auto& volume : platform::listVolumes()) roots.push_back(volume.root);
    } else if (auto folders = searchFolders(options, streams.err)) {
        roots = std::move(*folders);
    } else {
        return kBadUsage;
    }

    // A manifest that can't be made is found out before anything is searched or deleted.
    std::optional<platform::ScriptFile> manifest;
    if (!options.manifest.empty()) {
        auto created = platform::ScriptFile::create(options.manifest);
        if (!created) {
            std::fprintf(streams.err, "pellmora-scan: %s: %s\n", options.manifest.c_str(),
                         created.error().message().c_str());
            return kBadUsage;
        }
        manifest.emplace(std::move(*created));
    }

    const Output output{streams.out, options.nulTerminated ? '\0' : '\n'};
    ProgressLine progress(streams.err, streams.progress);
    PathList found;
    ConsoleSearchHost searchHost(options.masks, options.builtinMasks, output, progress,
                                 options.deleteFiles ? &found : nullptr);
    if (options.summary || options.json) searchHost.countForSummary();
    if (options.json) searchHost.writeJson();
    if (options.olderThan) searchHost.listOnlyOlderThan(std::time(nullptr) - *options.olderThan);
    search::WalkOptions walk;
    walk.jobs = options.jobs;
    const auto excludes = readExcludes(options, streams.err);
    if (!excludes) return kBadUsage;
    if (!excludes->empty()) {
        walk.leaveOut = [&excludes](std::string_view path, std::string_view name) {
            for (const std::string& pattern : *excludes) {
                const bool wholePath = isPathPattern(pattern);
                if (platform::globMatches(pattern, wholePath ? path : name, wholePath)) return true;
            }
            return false;
        };
    }
    if (options.allVolumes) {
        search::WalkVolumes(searchHost, roots, walk);
    } else {
        for (const std::string& root : roots) search::WalkFolder(searchHost, root, walk);
    }
    progress.clear();

    int code = searchHost.anyFolderUnread() ? kNotAllRemoved : kDone;
    std::uint64_t freed = 0;
    if (options.deleteFiles) {
        lang::LangBase = lang::kEnglish;
        ConsoleRemovalHost removalHost(found, output, progress);
        NotingRemover remover(progress, options.verbose);
        if (options.json) {
            removalHost.quiet();
            remover.writeJson(output);
        }
        removal::RemoveFiles(removalHost, removal::RemovalMode::All, remover);
        progress.clear();
        if (remover.anyStayed(found)) code = kNotAllRemoved;
        for (const std::string& path : remover.deleted()) freed += searchHost.heldBytes(path);
        if (manifest) {
            if (const platform::Status written = writeManifest(*manifest, remover.records());
                !written) {
                std::fprintf(streams.err, "pellmora-scan: cannot write %s: %s\n",
                             options.manifest.c_str(), written.error().message().c_str());
                code = kNotAllRemoved;
            }
        }
    }
    if (options.json) {
        std::string line = "{\"summary\":{\"files\":" + std::to_string(searchHost.filesCounted()) +
                           ",\"bytes\":" + std::to_string(searchHost.bytesCounted());
        if (options.deleteFiles) line += ",\"freed\":" + std::to_string(freed);
        output.line(line + "}}");
    } else if (options.summary) {
        std::string line = "Listed " + std::to_string(searchHost.filesCounted()) + " files, " +
                           std::to_string(searchHost.bytesCounted()) + " bytes";
        if (options.deleteFiles) line += "; freed " + std::to_string(freed) + " bytes";
        output.line(line);
    }
    if (std::fflush(streams.out) != 0 || std::ferror(streams.out)) {
        std::fprintf(streams.err, "pellmora-scan: cannot write the output: %s\n",
                     std::strerror(errno));
        return kNotAllRemoved;
    }
    return code;
}

} // namespace pellmora::scan
