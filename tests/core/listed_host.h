#pragma once
// A Search followed by Delete all over real files, as the window runs them: the walk lists
// into a found list that keeps each file's identity, and the removal pass works on it with
// the system's delete. The trash is never touched: a trash attempt is only recorded.
#include "removal/removal_pass.h"
#include "search/search_host.h"
#include "search/walk.h"
#include "ui/found_list.h"

#include <string>
#include <vector>

namespace pellmora::test {

class ListedHost final : public search::SearchHost, public removal::RemovalHost {
public:
    ui::FoundList found;
    std::vector<std::string> statuses; // those of the removal pass

    // Lists every *.tmp below folder.
    void search(const std::string& folder) {
        m_searching = true;
        search::WalkFolder(*this, folder);
        m_searching = false;
    }

    std::string maskEditText() override { return "*.tmp"; }
    std::size_t builtinMaskCount() override { return 0; }
    std::string builtinMaskText(std::size_t) override { return {}; }
    bool builtinMaskChecked(std::size_t) override { return false; }
    bool stopRequested() override { return false; }
    void setStatus(std::string_view text) override {
        if (!m_searching) statuses.emplace_back(text);
    }
    void appendFound(std::string_view path) override { found.append(path); }
    void appendListed(std::string_view path, const platform::FileIdentity& identity) override {
        found.append(path, identity);
    }
    void processPendingEvents() override {}

    std::size_t foundCount() override { return found.size(); }
    std::string foundText(std::size_t index) override {
        m_lastRead = index;
        return std::string(found.at(index));
    }
    bool foundChecked(std::size_t index) override { return found.checked(index); }
    platform::FileIdentity foundIdentity(std::size_t index) override {
        return found.identity(index);
    }
    void clearScratch() override { m_scratch.clear(); }
    void appendScratch(std::string_view text) override {
        if (found.at(m_lastRead) == text)
            m_scratch.appendShared(found, m_lastRead);
        else
            m_scratch.append(text);
    }
    void foundFromScratch() override { found.assignShared(m_scratch); }
    void setDeleteAllEnabled(bool) override {}

    std::vector<std::string> foundPaths() const {
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < found.size(); ++i) paths.emplace_back(found.at(i));
        return paths;
    }

private:
    ui::FoundList m_scratch;
    std::size_t m_lastRead = 0;
    bool m_searching = false;
};

// The system's delete; the trash only noted.
class NoTrashRemover final : public removal::FileRemover {
public:
    std::vector<std::string> trashTried;

    bool deleteFile(const std::string& path) override { return m_deleter.deleteFile(path).ok(); }
    removal::DeleteOutcome deleteListed(const std::string& path,
                                        const platform::FileIdentity& listed) override {
        return removal::outcomeOf(m_deleter.deleteFile(path, listed));
    }
    bool recycleFile(const std::string& path) override {
        trashTried.push_back(path);
        return false;
    }

private:
    platform::FileDeleter m_deleter;
};

} // namespace pellmora::test
