#pragma once
// Records every status text, append and event dispatch of a search, in order.
#include "search/search_host.h"

#include <functional>
#include <string>
#include <vector>

namespace pellmora::test {

class FakeSearchHost final : public search::SearchHost {
public:
    std::string maskText = "*.tmp,*.~*";
    std::vector<std::pair<std::string, bool>> builtins;
    bool stop = false;
    std::vector<std::string> log; // "status X", "append X", "events", "folderError X"
    std::vector<std::string> found;
    std::vector<std::pair<std::string, std::string>> folderErrors; // path, reason
    std::size_t waits = 0; // dispatches while the walk waited for a worker's read
    // Runs inside every dispatch of pending events, as a nested command would.
    std::function<void(FakeSearchHost&)> onEvents;

    std::string maskEditText() override { return maskText; }
    std::size_t builtinMaskCount() override { return builtins.size(); }
    std::string builtinMaskText(std::size_t i) override { return builtins.at(i).first; }
    bool builtinMaskChecked(std::size_t i) override { return builtins.at(i).second; }
    bool stopRequested() override { return stop; }
    void setStatus(std::string_view text) override { log.push_back("status " + std::string(text)); }
    void appendFound(std::string_view path) override {
        log.push_back("append " + std::string(path));
        found.emplace_back(path);
    }
    void folderError(std::string_view path, std::string_view reason) override {
        log.push_back("folderError " + std::string(path));
        folderErrors.emplace_back(path, reason);
    }
    // Recorded apart: how often the walk waits for a worker's read depends on the disk.
    void whileWaiting() override {
        ++waits;
        if (onEvents) onEvents(*this);
    }
    void processPendingEvents() override {
        log.push_back("events");
        if (onEvents) onEvents(*this);
    }

    std::vector<std::string> statuses() const {
        std::vector<std::string> out;
        for (const auto& line : log)
            if (line.starts_with("status ")) out.push_back(line.substr(7));
        return out;
    }
};

} // namespace pellmora::test
