#pragma once
// The whole sequence a walk gives (status texts, found paths, folder errors, dispatches),
// for comparing walks that read folders ahead with one that doesn't.
#include "fake_search_host.h"
#include "search/walk.h"

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pellmora::test {

// The log of a walk of root for "*.tmp" and "*" with the given jobs; stopAfter ends it
// with a Stop at that many found paths (0: never); slowAfterReads, for jobs 0, has the walk
// take its disk as slow after that many reads of its own and not before (0: as their times
// show).
inline std::vector<std::string> walkLog(const std::string& root, std::size_t jobs,
                                        std::size_t stopAfter = 0, std::size_t slowAfterReads = 0) {
    FakeSearchHost host;
    host.maskText = "*.tmp,*";
    bool first = true;
    host.onEvents = [&](FakeSearchHost& h) {
        // The workers get well ahead of the walk, as on a slow window, so that many
        // listings wait to be taken in the walk's order.
        if (std::exchange(first, false)) std::this_thread::sleep_for(std::chrono::milliseconds(30));
        if (stopAfter != 0 && h.found.size() >= stopAfter) h.stop = true;
    };
    search::WalkOptions options;
    options.jobs = jobs;
    options.slowAfterReads = slowAfterReads;
    if (!search::WalkFolder(host, root, options)) host.log.push_back("(not entered)");
    return host.log;
}

} // namespace pellmora::test
