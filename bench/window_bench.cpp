// Figures of the real window, offscreen, in a throw-away HOME and settings hive:
//   window_bench search TREE [RUNS]   Search click to handler return, longest gap
//   window_bench search-cold TREE     one Search with no warm-up, for caches dropped before
//   window_bench list [ENTRIES]       memory, scrolling, checking and Delete with a big list
//   window_bench delete TREE          Search, then Delete all timed (removes TREE's junk)
//   window_bench dispatch             what one dispatch costs with nothing pending
// Every figure is printed as "name value" on a line of its own.
#include "ui/qt/application.h"
#include "ui/qt/check_list_box.h"
#include "ui/qt/pickers.h"
#include "ui/qt/skin_widgets.h"
#include "ui/qt/tamrix.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// HOME, XDG folders and the settings hive in a fresh temporary folder, removed at exit.
class Sandbox {
public:
    Sandbox() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pellmora-wbench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::exit(3);
        m_root = pattern;
        for (const char* sub : {"home", "home/.config", "home/.local/share", "runtime"})
            std::filesystem::create_directories(m_root / sub);
        ::setenv("HOME", (m_root / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_root / "home/.config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_root / "home/.local/share").c_str(), 1);
        std::filesystem::permissions(m_root / "runtime", std::filesystem::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", (m_root / "runtime").c_str(), 1);
        ::setenv("PELLMORA_HIVE", (m_root / "hive.reg").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    ~Sandbox() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    const std::filesystem::path& root() const { return m_root; }

private:
    std::filesystem::path m_root;
};

// A 1 ms timer: it can only fire inside a dispatch of pending events, so the longest
// time between two of its firings is the longest time the window went undispatched.
class GapMeter {
public:
    GapMeter() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { mark(); });
    }
    void start() {
        m_longest = 0;
        m_last = Clock::now();
        m_timer.start();
    }
    // Also counts the stretch from the last dispatch to the handler's return.
    double stopMs() {
        m_timer.stop();
        mark();
        return m_longest * 1000.0;
    }

private:
    void mark() {
        const auto now = Clock::now();
        m_longest = std::max(m_longest, std::chrono::duration<double>(now - m_last).count());
        m_last = now;
    }
    QTimer m_timer;
    Clock::time_point m_last;
    double m_longest = 0;
};

long kilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
    }
    return -1;
}

void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

void prepare(TFTamrix& w) {
    w.English1->trigger();
    w.show();
    settle();
}

// The start-up masks, and the folder picker on tree.
void pointAt(TFTamrix& w, const std::string& tree) {
    w.eFileType->setText("*.tmp,*.~*");
    w.DirectoryListBox1->setDirectory(tree);
    settle();
}

void timeClick(QPushButton* button, const char* name, GapMeter& gaps) {
    gaps.start();
    const auto start = Clock::now();
    button->click();
    const double seconds = secondsSince(start);
    std::printf("%s_s %.4f\n%s_gap_ms %.2f\n", name, seconds, name, gaps.stopMs());
}

// Cold: one Search with no warm-up before it, for a caller that dropped the caches.
int benchSearch(TFTamrix& w, const std::string& tree, int runs, bool cold) {
    pointAt(w, tree);
    GapMeter gaps;
    if (!cold) {
        w.suiButton2->click(); // warm-up: caches and the list's first growth
        settle();
    }
    for (int i = 0; i < runs; ++i) {
        timeClick(w.suiButton2, "search", gaps);
        settle();
    }
    std::printf("search_found %zu\n", w.suiCheckListBox1->entries().count());
    return 0;
}

// Times one view action that ends in a repaint of the list, in milliseconds.
template <typename Action> double timeView(TsuiCheckListBox* list, Action action) {
    const auto start = Clock::now();
    action();
    QCoreApplication::processEvents();
    list->viewport()->repaint();
    return secondsSince(start) * 1000.0;
}

void printSpread(const char* name, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%s_median_ms %.3f\n%s_max_ms %.3f\n", name, ms[ms.size() / 2], name, ms.back());
}

int benchList(TFTamrix& w, const std::filesystem::path& scratch, std::size_t entries) {
    TsuiCheckListBox* list = w.suiCheckListBox1;
    std::printf("rss_empty_mb %.1f\n", kilobytes("VmRSS:") / 1024.0);
    // Paths like the walk's, under the scratch folder where none of them exists.
    pellmora::ui::FoundList& rows = list->entries().list(); // the controller's
    rows.clear();
    const auto fill = Clock::now();
    std::string path;
    for (std::size_t i = 0; i < entries; ++i) {
        path = scratch.string() + "/tree/src" + std::to_string(i % 997) + "/lib" +
               std::to_string(i % 89) + "/report_" + std::to_string(i) + ".tmp";
        rows.append(path);
        list->entries().appended();
    }
    list->entries().publish();
    settle();
    std::printf("list_entries %zu\nfill_s %.3f\n", list->entries().count(), secondsSince(fill));
    std::printf("rss_full_mb %.1f\n", kilobytes("VmRSS:") / 1024.0);

    std::mt19937 random(7);
    QScrollBar* bar = list->verticalScrollBar();
    std::vector<double> jumps, steps, checks;
    for (int i = 0; i < 30; ++i)
        jumps.push_back(timeView(
            list, [&] { bar->setValue(static_cast<int>(random() % (bar->maximum() + 1u))); }));
    for (int i = 0; i < 100; ++i)
        steps.push_back(
            timeView(list, [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }));
    for (int i = 0; i < 30; ++i) {
        const QModelIndex row = list->model()->index(static_cast<int>(random() % entries), 0);
        checks.push_back(timeView(list, [&] {
            list->setCurrentIndex(row);
            QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
            QCoreApplication::sendEvent(list, &space);
        }));
    }
    printSpread("scroll_jump", jumps);
    printSpread("scroll_step", steps);
    printSpread("check", checks);

    GapMeter gaps;
    timeClick(w.suiButton5, "delete_checked", gaps);
    settle();
    std::printf("after_delete_entries %zu\n", list->entries().count());
    std::printf("rss_after_delete_mb %.1f\nrss_peak_mb %.1f\n", kilobytes("VmRSS:") / 1024.0,
                kilobytes("VmHWM:") / 1024.0);
    return 0;
}

int benchDelete(TFTamrix& w, const std::string& tree) {
    pointAt(w, tree);
    w.suiButton2->click();
    settle();
    std::printf("delete_listed %zu\n", w.suiCheckListBox1->entries().count());
    GapMeter gaps;
    timeClick(w.suiButton1, "delete_all", gaps);
    std::printf("delete_left %zu\n", w.suiCheckListBox1->entries().count());
    return 0;
}

// What a dispatch costs when nothing is pending: a full one, which asks the system for
// input and timers, and one that delivers the program's posted events only.
int benchDispatch() {
    constexpr int calls = 1000000;
    auto start = Clock::now();
    for (int i = 0; i < calls; ++i) QCoreApplication::processEvents();
    std::printf("idle_full_dispatch_ns %.1f\n", secondsSince(start) * 1e9 / calls);
    start = Clock::now();
    for (int i = 0; i < calls; ++i) QCoreApplication::sendPostedEvents();
    std::printf("idle_posted_dispatch_ns %.1f\n", secondsSince(start) * 1e9 / calls);
    return 0;
}

int usage() {
    std::fputs("usage: window_bench search TREE [RUNS] | list [ENTRIES] | delete TREE | dispatch\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    Sandbox sandbox;
    int qtArgc = 1;
    TApplication app(qtArgc, argv);
    TFTamrix w;
    prepare(w);
    if (args[0] == "search" && args.size() >= 2)
        return benchSearch(w, std::filesystem::absolute(args[1]),
                           args.size() > 2 ? std::stoi(args[2]) : 3, false);
    if (args[0] == "search-cold" && args.size() == 2)
        return benchSearch(w, std::filesystem::absolute(args[1]), 1, true);
    if (args[0] == "dispatch") return benchDispatch();
    if (args[0] == "list")
        return benchList(w, sandbox.root(), args.size() > 1 ? std::stoul(args[1]) : 1000000);
    if (args[0] == "delete" && args.size() == 2)
        return benchDelete(w, std::filesystem::absolute(args[1]));
    return usage();
}
