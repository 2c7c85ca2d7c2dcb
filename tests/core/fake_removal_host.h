/*
 * Stands in for removal::RemovalHost with two plain vectors: found holds text and tick entries,
 * and scratch holds texts. foundFromScratch rebuilds found from scratch with every tick cleared.
 * Removed indexes go to removed rather than the log. onEvents runs inside each dispatch, so a test
 * can change the lists partway through a pass.
 */
#pragma once
// The window's lists as far as the removal pass reads and rebuilds them; every status text,
// event dispatch and Delete all switch is recorded, in order.
#include "removal/removal_pass.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora::test {

class FakeRemovalHost final : public removal::RemovalHost {
public:
    struct Entry {
        std::string text;
        bool checked = false;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> found;
    std::vector<std::string> scratch;
    std::vector<std::size_t> removed;
    std::vector<std::string> log; // "status X", "events", "deleteAll on/off"
    std::function<void(FakeRemovalHost&)> onEvents;

    std::size_t foundCount() override { return found.size(); }
    // at() throws std::out_of_range past the end, so a pass that reads beyond foundCount fails the
    // test.
    std::string foundText(std::size_t i) override { return found.at(i).text; }
    bool foundChecked(std::size_t i) override { return found.at(i).checked; }
    void foundRemoved(std::size_t i) override { removed.push_back(i); }
    void clearScratch() override { scratch.clear(); }
    void appendScratch(std::string_view text) override { scratch.emplace_back(text); }
    void foundFromScratch() override {
        found.clear();
        // Built from the text alone, so each rebuilt entry starts unchecked.
        for (const std::string& text : scratch) found.push_back({text});
    }
    void setStatus(std::string_view text) override { log.push_back("status " + std::string(text)); }
    void processPendingEvents() override {
        log.push_back("events");
        if (onEvents) onEvents(*this);
    }
    void setDeleteAllEnabled(bool on) override {
        log.push_back(on ? "deleteAll on" : "deleteAll off");
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Entry& entry : found) out.push_back(entry.text);
        return out;
    }
};

} // namespace pellmora::test
