#pragma once
// The window's part in a search and a removal pass, played on a console: found paths
// and status texts go to the output, a progress line to a terminal.
#include "removal/removal_pass.h"
#include "search/search_host.h"
#include "ui/found_list.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace pellmora::scan {

// The paths found and kept, in the store the window's lists use.
using PathList = ui::FoundList;

// A line on standard error redrawn at most ten times a second; off when it isn't a
// terminal.
class ProgressLine {
public:
    ProgressLine(std::FILE* err, bool enabled);
    bool enabled() const { return m_enabled; }
    void tick(std::size_t count, const char* what, std::string_view text);
    void clear();
    std::FILE* stream() const { return m_err; }

private:
    std::FILE* m_err;
    bool m_enabled;
    bool m_shown = false;
    std::size_t m_width = 80;
    std::chrono::steady_clock::time_point m_next{};
};

struct Output {
    std::FILE* out;
    char terminator; // '\n', or '\0' with -0
    void line(std::string_view text) const;
};

class ConsoleSearchHost final : public search::SearchHost {
public:
    ConsoleSearchHost(std::string masks, bool builtinMasks, Output output, ProgressLine& progress,
                      PathList* keep);

    std::string maskEditText() override { return m_masks; }
    std::size_t builtinMaskCount() override;
    std::string builtinMaskText(std::size_t index) override;
    bool builtinMaskChecked(std::size_t index) override;
    bool stopRequested() override { return false; }
    void setStatus(std::string_view text) override;
    void appendFound(std::string_view path) override { appendListed(path, {}); }
    void appendListed(std::string_view path, const platform::FileIdentity& identity) override;
    void processPendingEvents() override;
    // Says so on standard error, as find does; the walk goes on.
    void folderError(std::string_view path, std::string_view reason) override;

    // From now on only files last modified before `cutoff` (seconds since 1970 UTC) are
    // listed; a file whose time can't be read is not.
    void listOnlyOlderThan(std::int64_t cutoff) { m_cutoff = cutoff; }

    // From now on each file listed is written as a JSON object, not as its path.
    void writeJson() { m_json = true; }
    void maskStarted(std::string_view mask) override { m_mask = mask; }

    // From now on each file listed is counted once, with its size and the space it holds.
    void countForSummary() { m_counting = true; }
    std::size_t filesCounted() const { return m_held.size(); }
    std::uint64_t bytesCounted() const { return m_bytes; }
    // The space a counted file held when it was listed; 0 for one not counted.
    std::uint64_t heldBytes(const std::string& path) const {
        const auto it = m_held.find(path);
        return it == m_held.end() ? 0 : it->second;
    }

    // Whether some folder of the walk could not be opened or read.
    bool anyFolderUnread() const { return m_folderUnread; }

private:
    std::string m_masks;
    bool m_builtinMasks;
    Output m_output;
    ProgressLine& m_progress;
    PathList* m_keep; // the list for a removal pass, or nothing
    std::optional<std::int64_t> m_cutoff;
    bool m_counting = false;
    bool m_json = false;
    std::string m_mask;                                    // the mask whose hits come now
    std::unordered_map<std::string, std::uint64_t> m_held; // counted path: its space
    std::uint64_t m_bytes = 0;
    std::size_t m_found = 0;
    std::string m_status; // kept only for the progress line
    bool m_folderUnread = false;
};

class ConsoleRemovalHost final : public removal::RemovalHost {
public:
    ConsoleRemovalHost(PathList& found, Output output, ProgressLine& progress);

    std::size_t foundCount() override { return m_found.size(); }
    std::string foundText(std::size_t index) override {
        m_lastRead = index;
        return std::string(m_found.at(index));
    }
    platform::FileIdentity foundIdentity(std::size_t index) override {
        return m_found.identity(index);
    }
    bool foundChecked(std::size_t index) override;
    void clearScratch() override { m_scratch.clear(); }
    // An entry that stays is appended right after foundText read it: it keeps the identity
    // it was listed with.
    void appendScratch(std::string_view text) override;
    void foundFromScratch() override { m_found.assignShared(m_scratch); }
    // With JSON the remover says what became of each file instead.
    void setStatus(std::string_view text) override {
        if (!m_quiet) m_output.line(text);
    }
    void quiet() { m_quiet = true; }
    void processPendingEvents() override;
    void setDeleteAllEnabled(bool) override {}

private:
    PathList& m_found;
    PathList m_scratch;
    Output m_output;
    ProgressLine& m_progress;
    std::size_t m_handled = 0;
    std::size_t m_lastRead = 0;
    bool m_quiet = false;
};

} // namespace pellmora::scan
