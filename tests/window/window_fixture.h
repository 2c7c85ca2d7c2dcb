#pragma once
// Each window test runs with its own settings hive and HOME under a scratch folder.
#include "core/test_tree.h"
#include "ui/qt/check_list_box.h"

#include <QApplication>
#include <QStringList>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pellmora::test {

class WindowSandbox {
public:
    WindowSandbox() {
        m_home.make({"home/"});
        ::setenv("HOME", m_home.path("home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_home.path("home/.local/share").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", m_home.path("home/.config").c_str(), 1);
        ::setenv("PELLMORA_HIVE", m_home.path("hive.reg").c_str(), 1);
        m_home.make({"runtime/"});
        ::setenv("XDG_RUNTIME_DIR", m_home.path("runtime").c_str(), 1);
    }
    const TempTree& tree() const { return m_home; }

private:
    TempTree m_home;
};

// A list box's entries, as the controller's list holds them.
inline std::vector<std::string> listed(const TsuiCheckListBox& box) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < box.entries().count(); ++i) out.emplace_back(box.entries().text(i));
    return out;
}

// Where path is in the box; its count when it isn't there.
inline std::size_t indexOf(const TsuiCheckListBox& box, std::string_view path) {
    for (std::size_t i = 0; i < box.entries().count(); ++i)
        if (box.entries().text(i) == path) return i;
    return box.entries().count();
}

// Checks the entry path (which must be listed).
inline void tick(TsuiCheckListBox& box, std::string_view path) {
    box.entries().setChecked(indexOf(box, path), true);
}

// The rows the box's view shows, as texts.
inline QStringList shownRows(const TsuiCheckListBox& box) {
    QStringList rows;
    for (int row = 0; row < box.model()->rowCount(); ++row)
        rows << box.model()->index(row, 0).data().toString();
    return rows;
}

// Puts paths in the list box shows (the controller's, in a window) in place of what a search
// listed.
inline void showInList(TsuiCheckListBox& box, const std::vector<std::string>& paths) {
    ui::FoundList& shown = box.entries().list();
    shown.clear();
    for (const auto& path : paths) shown.append(path);
    box.entries().publish();
    QApplication::processEvents();
}

inline void setAllChecked(TsuiCheckListBox& box, bool checked) {
    for (std::size_t i = 0; i < box.entries().count(); ++i) box.entries().setChecked(i, checked);
}

} // namespace pellmora::test
