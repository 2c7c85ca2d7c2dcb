#pragma once
// Folders opened and read ahead of the walk on worker threads. The walk still takes them
// one at a time on its own thread, in its own order; the workers only make the listing it
// asks for next likely to be there already. A cold disk answers many reads at once far
// faster than one after another.
#include "platform/folder.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace pellmora::search {

// How far ahead of the walk the workers may read: listings not yet taken by the walk.
inline constexpr std::size_t kMostFoldersAhead = 4096;
inline constexpr std::size_t kMostBytesAhead = 64 * 1024 * 1024;

// The workers a walk gets when it isn't told: more than cores, since a worker mostly waits
// for the disk, but no more than the platform lets one walk's folders be open at once.
std::size_t defaultReadAheadWorkers();

// Whether the disk under a walk is slow, told from the walk's own reads: several of its
// recent reads took far longer than the cache answers. On a busy machine a read from the
// cache is now and then slow too, when the system runs something else meanwhile; on a
// cold disk nearly every one is. Once slow, it stays so for the walk.
class SlowDiskWatch {
public:
    static constexpr int kSlowReads = 3; // among the last kRecentReads
    static constexpr int kRecentReads = 16;

    // slowAfterReads, for tests: slow after that many reads and not before, whatever
    // their times.
    explicit SlowDiskWatch(bool slowAlready, std::size_t slowAfterReads = 0)
        : m_slow(slowAlready), m_readsLeft(slowAfterReads), m_byCount(slowAfterReads != 0) {}
    void read(std::chrono::steady_clock::duration took, std::size_t entries);
    bool slow() const { return m_slow; } // and stays so for the rest of the walk

private:
    std::uint16_t m_recent = 0; // a bit per read, the newest lowest: set when slow
    bool m_slow;
    std::size_t m_readsLeft;
    bool m_byCount;
};

class ReadAhead {
public:
    struct Node;
    // Called on the walk's thread once for every kFolderReadBatch entries of a folder it
    // waits for, as the folder's own read would, so the window dispatches the same way.
    using BatchRead = std::function<void()>;
    // Called on the walk's thread every kWaitSlice it waits for a worker's read.
    using Waiting = std::function<void()>;
    static constexpr std::chrono::milliseconds kWaitSlice{10};

    // One folder as the walk takes it. While it lives, its sub-folders are read ahead.
    class Visit {
    public:
        Visit(ReadAhead& owner, std::shared_ptr<Node> node);
        ~Visit();
        Visit(const Visit&) = delete;
        Visit& operator=(const Visit&) = delete;

        // Whether it could be entered: else the open's error (no reason: left out on purpose).
        const platform::Status& opened() const;
        const platform::Status& read() const;
        const platform::FolderEntries& entries() const;

    private:
        friend class ReadAhead;
        ReadAhead& m_owner;
        std::shared_ptr<Node> m_node;
    };

    // No worker starts before the watch, told of the walk's own reads, finds the disk slow.
    ReadAhead(std::size_t workers, bool stayOnVolume, SlowDiskWatch disk);
    ~ReadAhead(); // cancels what is under way and waits for every worker
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The top folder of the walk, read on the calling thread.
    std::unique_ptr<Visit> top(platform::Folder folder, const std::string& path,
                               const BatchRead& batchRead);
    // Sub-folder `index` of parent's entries, one the walk enters (walk_rules.h); the walk
    // asks for them in their order. Waits for a worker that reads it, or reads it here.
    std::unique_ptr<Visit> child(const Visit& parent, std::size_t index, const BatchRead& batchRead,
                                 const Waiting& waiting);

private:
    // A folder's sub-folder not yet claimed by anyone: the next of parent's.
    struct Pending {
        std::shared_ptr<Node> parent;
        std::size_t index;
    };
    struct WalkOrder {
        bool operator()(const Pending& a, const Pending& b) const;
    };

    std::shared_ptr<Node> claim(const std::shared_ptr<Node>& parent, std::size_t index);
    void walkRead(const std::shared_ptr<Node>& node, std::chrono::steady_clock::duration took);
    void readOn(Node& node, const std::function<bool()>& betweenBatches);
    void finish(const std::shared_ptr<Node>& node);
    void schedule(const std::shared_ptr<Node>& parent, std::size_t from);
    void unschedule(const Node& parent);
    void addWorkers(std::size_t count);
    void drop(const std::shared_ptr<Node>& node);
    void leave(const std::shared_ptr<Node>& node);
    bool budgetSpent() const;
    bool workAllowed() const;
    void budgetFreed();
    void work();

    const std::size_t m_workerCount;
    const bool m_stayOnVolume;
    std::mutex m_lock;
    std::condition_variable m_workReady; // workers wait here
    std::condition_variable m_resume;    // reads paused past the budget wait here
    std::condition_variable m_progress;  // the walk waits here
    std::set<Pending, WalkOrder> m_pending;
    std::deque<std::shared_ptr<Node>> m_urgent; // claimed by the walk, read first
    std::size_t m_foldersAhead = 0;
    std::size_t m_bytesAhead = 0;
    // From the reads the walk makes itself. Sub-folders are scheduled for workers only
    // once it shows the disk slow (and it stays so), so that a walk on a warm cache pays
    // nothing for the read-ahead it never needs.
    SlowDiskWatch m_disk;
    bool m_heldBack = false; // the budget was spent: no new reads until much is taken
    bool m_cancelled = false;
    std::vector<std::thread> m_workers;
};

} // namespace pellmora::search
