#include "search/read_ahead.h"

#include "platform/brief_lock.h"
#include "search/walk_rules.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <deque>
#include <optional>

namespace pellmora::search {

using platform::Folder;
using platform::FolderEntries;

namespace {

// A walk starts with few workers and adds one each time it has to wait for a folder, up to
// the walk's count: many reads at once pay only on a cold disk. Left to choose, it starts
// none until the disk shows it is slow: on a warm cache, threads only cost.
constexpr std::size_t kFirstWorkers = 2;

} // namespace

void SlowDiskWatch::read(std::chrono::steady_clock::duration took, std::size_t entries) {
    if (m_byCount) {
        if (m_readsLeft > 0 && --m_readsLeft == 0) m_slow = true;
        return;
    }
    using namespace std::chrono_literals;
    // Far longer than a folder's open and read take from the cache.
    const bool slowRead = took > 200us + entries * 1us;
    m_recent = static_cast<std::uint16_t>((m_recent << 1) | (slowRead ? 1u : 0u));
    static_assert(kRecentReads == 16, "one bit of m_recent per read");
    if (std::popcount(m_recent) >= kSlowReads) m_slow = true;
}

std::size_t defaultReadAheadWorkers() {
    constexpr std::size_t kMost = 16;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(platform::folderReadersLimit(), 1,
                                   std::min(kMost, std::max<std::size_t>(8, 4 * cores)));
}

struct ReadAhead::Node {
    std::shared_ptr<Node> parent;
    std::size_t index = 0; // in the parent's entries
    std::size_t depth = 0;
    std::string path;
    std::string name;
    std::optional<Folder> folder; // once opened; its sub-folders are opened through it
    platform::Status opened;
    platform::Status read;
    std::shared_ptr<const FolderEntries> entries;
    // Sub-folders claimed by a worker, in the walk's order, not yet taken by the walk.
    std::deque<std::shared_ptr<Node>> claimed;
    std::size_t batches = 0; // of kFolderReadBatch entries read so far
    std::size_t bytes = 0;   // counted against kMostBytesAhead while ahead
    bool done = false;       // opened and read (or failed to)
    bool ahead = false;      // read by a worker, not yet taken by the walk
    bool wanted = false;     // the walk waits for it
    bool dropped = false;    // the walk will never take it
};

namespace {

const FolderEntries kNoEntries;

// The next sub-folder of node that the walk enters, from `from` on; entries.size() when
// none is left.
std::size_t nextEntered(const ReadAhead::Node& node, std::size_t from) {
    const FolderEntries& entries = *node.entries;
    const std::size_t folderPart = platform::joinPath(node.path, {}).size();
    for (std::size_t i = from; i < entries.size(); ++i) {
        if (!isWalkable(entries, i)) continue;
        if (folderPart + entries.name(i).size() <= kMaxPath) return i;
    }
    return entries.size();
}

} // namespace

// Depth first, a folder before what lies below it, siblings in their listing's order:
// compares the places in the walk of sub-folder a.index of a.parent and b.index of b.parent.
bool ReadAhead::WalkOrder::operator()(const Pending& a, const Pending& b) const {
    const Node* aParent = a.parent.get();
    const Node* bParent = b.parent.get();
    std::size_t aIndex = a.index, bIndex = b.index;
    bool bWentUp = false;
    while (aParent->depth > bParent->depth) {
        aIndex = aParent->index;
        aParent = aParent->parent.get();
    }
    while (bParent->depth > aParent->depth) {
        bIndex = bParent->index;
        bParent = bParent->parent.get();
        bWentUp = true;
    }
    while (aParent != bParent) {
        aIndex = aParent->index;
        aParent = aParent->parent.get();
        bIndex = bParent->index;
        bParent = bParent->parent.get();
    }
    if (aIndex != bIndex) return aIndex < bIndex;
    return bWentUp; // a is an ancestor of b
}

ReadAhead::Visit::Visit(ReadAhead& owner, std::shared_ptr<Node> node)
    : m_owner(owner), m_node(std::move(node)) {}
ReadAhead::Visit::~Visit() { m_owner.leave(m_node); }
const platform::Status& ReadAhead::Visit::opened() const { return m_node->opened; }
const platform::Status& ReadAhead::Visit::read() const { return m_node->read; }
const FolderEntries& ReadAhead::Visit::entries() const {
    return m_node->entries ? *m_node->entries : kNoEntries;
}

ReadAhead::ReadAhead(std::size_t workers, bool stayOnVolume, SlowDiskWatch disk)
    : m_workerCount(workers), m_stayOnVolume(stayOnVolume), m_disk(disk) {}

ReadAhead::~ReadAhead() {
    {
        const auto guard = platform::briefLock(m_lock);
        m_cancelled = true;
        m_pending.clear();
        m_urgent.clear();
    }
    m_workReady.notify_all();
    m_resume.notify_all();
    for (std::thread& worker : m_workers) worker.join();
}

bool ReadAhead::budgetSpent() const {
    return m_foldersAhead >= kMostFoldersAhead || m_bytesAhead >= kMostBytesAhead;
}

bool ReadAhead::workAllowed() const { return !m_pending.empty() && !m_heldBack; }

// Workers that spent the budget wait until the walk has taken a good part of it, so that
// they wake once for many folders rather than each time the walk takes one.
void ReadAhead::budgetFreed() {
    constexpr std::size_t kRefill = 256;
    if (m_bytesAhead < kMostBytesAhead) m_resume.notify_all();
    if (m_heldBack && m_foldersAhead + kRefill <= kMostFoldersAhead &&
        m_bytesAhead <= kMostBytesAhead / 4 * 3) {
        m_heldBack = false;
        m_workReady.notify_all();
    }
}

// Opens node through its parent's handle (never through a link, never onto a pseudo file
// system) and reads it, without the lock.
void ReadAhead::readOn(Node& node, const std::function<bool()>& betweenBatches) {
    auto folder = node.parent->folder->openChild(node.name, m_stayOnVolume);
    if (!folder) {
        node.opened = folder.error();
        return;
    }
    node.folder.emplace(std::move(*folder));
    FolderEntries entries;
    node.read = node.folder->read(entries, betweenBatches);
    node.entries = std::make_shared<const FolderEntries>(std::move(entries));
}

// Makes sub-folder index of parent claimed, and schedules the sub-folder after it.
// Called with the lock held.
std::shared_ptr<ReadAhead::Node> ReadAhead::claim(const std::shared_ptr<Node>& parent,
                                                  std::size_t index) {
    auto node = std::make_shared<Node>();
    node->parent = parent;
    node->index = index;
    node->depth = parent->depth + 1;
    node->name = parent->entries->name(index);
    node->path = platform::joinPath(parent->path, node->name);
    if (m_disk.slow()) {
        unschedule(*parent);
        schedule(parent, index + 1);
    }
    return node;
}

// The walk's own read of node took `took`. Once the disk shows it is slow, the folders
// still to come are read ahead: the sub-folders after the one the walk is in, at every
// level up from node. Called with the lock held.
void ReadAhead::walkRead(const std::shared_ptr<Node>& node,
                         std::chrono::steady_clock::duration took) {
    const bool readingAhead = m_disk.slow();
    m_disk.read(took, node->entries ? node->entries->size() : 0);
    if (readingAhead || !m_disk.slow()) return;
    for (const Node* walked = node.get(); walked->parent; walked = walked->parent.get())
        schedule(walked->parent, walked->index + 1);
}

void ReadAhead::schedule(const std::shared_ptr<Node>& parent, std::size_t from) {
    if (!m_disk.slow() || m_cancelled || parent->dropped || !parent->entries || !parent->folder)
        return;
    const std::size_t next = nextEntered(*parent, from);
    if (next == parent->entries->size()) {
        // Nothing more is opened through it: a folder without sub-folders, most of a
        // tree, gives its handle back at once for the folders that still need theirs.
        if (from == 0) parent->folder.reset();
        return;
    }
    m_pending.insert(Pending{parent, next});
    if (m_workers.empty()) addWorkers(kFirstWorkers);
    m_workReady.notify_one();
}

// Called with the lock held.
void ReadAhead::addWorkers(std::size_t count) {
    while (count-- > 0 && m_workers.size() < m_workerCount)
        m_workers.emplace_back([this] { work(); });
}

void ReadAhead::unschedule(const Node& parent) {
    std::erase_if(m_pending, [&](const Pending& p) { return p.parent.get() == &parent; });
}

// A read is over: its sub-folders may now be read ahead. Called with the lock held.
void ReadAhead::finish(const std::shared_ptr<Node>& node) {
    node->done = true;
    if (node->ahead) {
        const std::size_t bytes = node->entries ? node->entries->bytes() : 0;
        m_bytesAhead = m_bytesAhead - node->bytes + bytes;
        node->bytes = bytes;
    }
    schedule(node, 0);
    // Only the folder the walk waits for wakes it: reads ahead of it come and go unseen.
    if (node->wanted) m_progress.notify_all();
}

void ReadAhead::work() {
    auto guard = platform::briefLock(m_lock);
    for (;;) {
        m_workReady.wait(guard,
                         [this] { return m_cancelled || !m_urgent.empty() || workAllowed(); });
        if (m_cancelled) return;
        std::shared_ptr<Node> node;
        if (!m_urgent.empty()) {
            node = std::move(m_urgent.front());
            m_urgent.pop_front();
        } else {
            const Pending next = *m_pending.begin();
            node = claim(next.parent, next.index);
            node->ahead = true;
            ++m_foldersAhead;
            if (budgetSpent()) m_heldBack = true;
            next.parent->claimed.push_back(node);
        }
        guard.unlock();
        // Past the budget a huge folder's read waits, unless the walk waits for it.
        readOn(*node, [&] {
            auto batch = platform::briefLock(m_lock);
            ++node->batches;
            if (node->ahead) {
                // What was read so far, guessed from the entries of a batch.
                constexpr std::size_t kBatchBytes = platform::kFolderReadBatch * 32;
                node->bytes += kBatchBytes;
                m_bytesAhead += kBatchBytes;
            }
            if (node->wanted) m_progress.notify_all();
            m_resume.wait(batch, [&] {
                return m_cancelled || node->dropped || node->wanted ||
                       m_bytesAhead < kMostBytesAhead;
            });
            return !m_cancelled && !node->dropped;
        });
        guard = platform::briefLock(m_lock);
        finish(node);
    }
}

std::unique_ptr<ReadAhead::Visit> ReadAhead::top(Folder folder, const std::string& path,
                                                 const BatchRead& batchRead) {
    auto node = std::make_shared<Node>();
    node->path = path;
    node->folder.emplace(std::move(folder));
    FolderEntries entries;
    const auto start = std::chrono::steady_clock::now();
    node->read = node->folder->read(entries, [&] {
        batchRead();
        return true;
    });
    const auto took = std::chrono::steady_clock::now() - start;
    node->entries = std::make_shared<const FolderEntries>(std::move(entries));
    const auto guard = platform::briefLock(m_lock);
    walkRead(node, took);
    finish(node);
    return std::make_unique<Visit>(*this, std::move(node));
}

std::unique_ptr<ReadAhead::Visit> ReadAhead::child(const Visit& parentVisit, std::size_t index,
                                                   const BatchRead& batchRead,
                                                   const Waiting& waiting) {
    const std::shared_ptr<Node>& parent = parentVisit.m_node;
    auto guard = platform::briefLock(m_lock);
    // Claimed sub-folders the walk passed by (none, as it asks for every one in order).
    while (!parent->claimed.empty() && parent->claimed.front()->index < index) {
        drop(parent->claimed.front());
        parent->claimed.pop_front();
    }
    std::shared_ptr<Node> node;
    if (!parent->claimed.empty() && parent->claimed.front()->index == index) {
        node = parent->claimed.front();
        parent->claimed.pop_front();
    }
    if (!node && !m_workers.empty()) {
        // The walk caught up with its workers: the disk is slow, and more of them keep it
        // busier. The next free one reads this folder first, while the walk waits with
        // the window taking its input: read here, it would wait as long behind the others.
        node = claim(parent, index);
        node->wanted = true;
        m_urgent.push_back(node);
        addWorkers(1);
        m_workReady.notify_one();
    }
    if (!node) {
        // No worker yet: read here, as a walk without workers does.
        node = claim(parent, index);
        guard.unlock();
        const auto start = std::chrono::steady_clock::now();
        readOn(*node, [&] {
            batchRead();
            return true;
        });
        const auto took = std::chrono::steady_clock::now() - start;
        guard = platform::briefLock(m_lock);
        walkRead(node, took);
        finish(node);
        return std::make_unique<Visit>(*this, std::move(node));
    }
    node->wanted = true;
    if (!node->done) addWorkers(1);
    m_resume.notify_all(); // a worker held back by the budget may go on with it
    for (std::size_t shown = 0;;) {
        // Many reads at once make each one wait longer for the disk: the window stays
        // responsive meanwhile.
        if (!m_progress.wait_for(guard, kWaitSlice,
                                 [&] { return node->done || node->batches > shown; })) {
            guard.unlock();
            waiting();
            guard = platform::briefLock(m_lock);
            continue;
        }
        const std::size_t batches = node->batches;
        if (batches > shown) {
            guard.unlock();
            for (; shown < batches; ++shown) batchRead();
            guard = platform::briefLock(m_lock);
        }
        if (node->done && node->batches == shown) break;
    }
    if (node->ahead) {
        node->ahead = false;
        --m_foldersAhead;
        m_bytesAhead -= node->bytes;
        budgetFreed();
    }
    return std::make_unique<Visit>(*this, std::move(node));
}

// The walk will never take node nor anything below it. Called with the lock held.
void ReadAhead::drop(const std::shared_ptr<Node>& top) {
    bool freed = false;
    std::vector<std::shared_ptr<Node>> left{top};
    while (!left.empty()) {
        const std::shared_ptr<Node> node = std::move(left.back());
        left.pop_back();
        node->dropped = true;
        if (node->ahead) {
            node->ahead = false;
            --m_foldersAhead;
            m_bytesAhead -= node->bytes;
            freed = true;
        }
        unschedule(*node);
        for (auto& claimed : node->claimed) left.push_back(std::move(claimed));
        node->claimed.clear();
    }
    // Workers held back by the budget, or reading what is no longer wanted, go on.
    if (freed) {
        m_resume.notify_all();
        budgetFreed();
    }
}

void ReadAhead::leave(const std::shared_ptr<Node>& node) {
    const auto guard = platform::briefLock(m_lock);
    drop(node);
}

} // namespace pellmora::search
