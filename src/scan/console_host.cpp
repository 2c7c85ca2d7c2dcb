/*
 * Console side of the scan and removal passes: a progress line on the error stream, an output
 * writer and hosts that stand in for the window. ConsoleSearchHost receives each listed path, may
 * filter it by modification time, counts its size, writes it as text or JSON and may keep it in a
 * PathList. ConsoleRemovalHost serves such a PathList to the removal pass. Both tick the shared
 * ProgressLine from processPendingEvents, and a folder error clears the line before printing so
 * the message stands on its own line.
 */
#include "scan/console_host.h"

#include "platform/console.h"
#include "platform/file_facts.h"
#include "scan/json_lines.h"
#include "search/builtin_masks.h"

#include <stdexcept>

namespace pellmora::scan {

// --- ProgressLine ---------------------------------------------------------------------

ProgressLine::ProgressLine(std::FILE* err, bool enabled) : m_err(err), m_enabled(enabled) {
    // Only an enabled line asks the terminal; a width of 20 columns or fewer keeps the default
    // m_width.
    const int columns = enabled ? platform::terminalColumns(err) : 0;
    if (columns > 20) m_width = static_cast<std::size_t>(columns);
}

void ProgressLine::tick(std::size_t count, const char* what, std::string_view text) {
    const auto now = std::chrono::steady_clock::now();
    // Redraws at most once every 100 ms; calls in between return without output.
    if (!m_enabled || now < m_next) return;
    m_next = now + std::chrono::milliseconds(100);
    const std::string head = std::to_string(count) + " " + what + "  ";
    // The end of a path says most; long ones lose their beginning.
    const std::size_t room = m_width > head.size() + 4 ? m_width - head.size() - 4 : 0;
    if (text.size() > room) text = text.substr(text.size() - room);
    // "\r\x1b[K" returns to the start and erases the line; the "..." shows whenever the path fills
    // the room exactly, which every shortened path does.
    std::fprintf(m_err, "\r\x1b[K%s%s%.*s", head.c_str(), text.size() == room ? "..." : "",
                 static_cast<int>(text.size()), text.data());
    std::fflush(m_err);
    m_shown = true;
}

void ProgressLine::clear() {
    // There is nothing to erase unless tick drew since the last clear.
    if (!m_shown) return;
    std::fputs("\r\x1b[K", m_err);
    std::fflush(m_err);
    m_shown = false;
}

void Output::line(std::string_view text) const {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc(terminator, out);
}

// --- ConsoleSearchHost ----------------------------------------------------------------

ConsoleSearchHost::ConsoleSearchHost(std::string masks, bool builtinMasks, Output output,
                                     ProgressLine& progress, PathList* keep)
    : m_masks(std::move(masks)), m_builtinMasks(builtinMasks), m_output(output),
      m_progress(progress), m_keep(keep) {}

std::size_t ConsoleSearchHost::builtinMaskCount() { return search::kBuiltinMasks.size(); }

std::string ConsoleSearchHost::builtinMaskText(std::size_t index) {
    return std::string(search::kBuiltinMasks.at(index));
}

bool ConsoleSearchHost::builtinMaskChecked(std::size_t index) {
    // A builtin mask counts as checked only when builtin masks were asked for and that mask starts
    // checked.
    return m_builtinMasks && search::builtinMaskCheckedAtStart(index);
}

void ConsoleSearchHost::setStatus(std::string_view text) {
    // The status is kept only for the progress line to show; with progress off it is dropped.
    if (m_progress.enabled()) m_status.assign(text);
}

void ConsoleSearchHost::appendListed(std::string_view path,
                                     const platform::FileIdentity& identity) {
    std::optional<platform::FileFacts> facts;
    // File facts are read only when a cutoff, counting or JSON output needs them.
    if (m_cutoff || m_counting || m_json) {
        const std::string key(path);
        facts = platform::fileFacts(key);
        // With a cutoff, a file whose facts can't be read, or that was modified at or after the
        // cutoff, is left out entirely: not printed, counted or kept.
        if (m_cutoff && (!facts || facts->modified >= *m_cutoff)) return;
        // Counting is keyed on the path text, so a path listed twice adds its size only once.
        if (m_counting && !m_held.contains(key)) {
            m_held.emplace(key, facts ? facts->allocated : 0);
            m_bytes += facts ? facts->size : 0;
        }
    }
    if (m_json) {
        // A size or time that couldn't be read is written as JSON null.
        m_output.line("{\"path\":" + jsonText(path) + ",\"mask\":" + jsonText(m_mask) +
                      ",\"size\":" + (facts ? std::to_string(facts->size) : "null") +
                      ",\"modified\":" + (facts ? jsonTime(facts->modified) : "null") + "}");
    } else {
        m_output.line(path);
    }
    if (m_keep) m_keep->append(path, identity);
    ++m_found;
}

void ConsoleSearchHost::processPendingEvents() {
    if (m_progress.enabled()) m_progress.tick(m_found, "found", m_status);
}

void ConsoleSearchHost::folderError(std::string_view path, std::string_view reason) {
    m_progress.clear();
    std::fprintf(m_progress.stream(), "pellmora-scan: cannot read '%.*s': %.*s\n",
                 static_cast<int>(path.size()), path.data(), static_cast<int>(reason.size()),
                 reason.data());
    m_folderUnread = true;
}

// --- ConsoleRemovalHost ---------------------------------------------------------------

ConsoleRemovalHost::ConsoleRemovalHost(PathList& found, Output output, ProgressLine& progress)
    : m_found(found), m_output(output), m_progress(progress) {}

bool ConsoleRemovalHost::foundChecked(std::size_t index) {
    // The at call throws std::out_of_range past the end, which the removal pass takes as an entry
    // to pass over.
    m_found.at(index);
    return false; // entries are listed unchecked; Delete all does not look
}

void ConsoleRemovalHost::processPendingEvents() {
    ++m_handled;
    // The count shown is every entry handled, whether it was removed, kept or passed over.
    if (m_progress.enabled()) m_progress.tick(m_handled, "handled", {});
}

void ConsoleRemovalHost::appendScratch(std::string_view text) {
    // The size check keeps at from throwing when m_lastRead lies past the end; a match is added
    // through appendShared from m_found at that index instead of as new text.
    if (m_lastRead < m_found.size() && m_found.at(m_lastRead) == text)
        m_scratch.appendShared(m_found, m_lastRead);
    else
        m_scratch.append(text);
}

} // namespace pellmora::scan
