#include "ui/qt/pickers.h"

#include "ui/qt/display_text.h"

#include "platform/folder.h"
#include "platform/system.h"
#include "platform/volumes.h"

#include <QApplication>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kItemHeight = 16;

// Rows of the folder picker's stored item height, whatever the icon and font need.
class FixedRowHeight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight};
    }
};

} // namespace

// --- TDriveComboBox -----------------------------------------------------------------

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    for (const auto& volume : pellmora::platform::listVolumes()) {
        m_roots.push_back(volume.root);
        addItem(displayText(pellmora::platform::volumeItemText(volume)));
    }
    showDriveOf(pellmora::platform::currentDirectory());
}

std::string TDriveComboBox::drive() const {
    const int index = currentIndex();
    return index < 0 ? std::string() : m_roots.at(static_cast<std::size_t>(index));
}

void TDriveComboBox::showDriveOf(const std::string& path) {
    const std::string root = pellmora::platform::volumeRootOf(path);
    const auto it = std::find(m_roots.begin(), m_roots.end(), root);
    const QSignalBlocker blocker(this);
    setCurrentIndex(it == m_roots.end() ? -1 : static_cast<int>(it - m_roots.begin()));
}

// --- TDirectoryListBox -----------------------------------------------------------------

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setUniformItemSizes(true);
    setItemDelegate(new FixedRowHeight(this));
    connect(this, &QListWidget::itemActivated, this, &TDirectoryListBox::openItem);
    m_directory = pellmora::platform::currentDirectory();
    rebuild();
}

void TDirectoryListBox::setDirectory(const std::string& path) {
    if (!pellmora::platform::setCurrentDirectory(path)) {
        throw std::runtime_error("Cannot change to folder \"" + path + "\". " +
                                 std::strerror(errno));
    }
    m_directory = pellmora::platform::currentDirectory();
    rebuild();
    emit directoryChanged();
}

void TDirectoryListBox::setDrive(const std::string& root) {
    if (pellmora::platform::volumeRootOf(m_directory) == root) return;
    setDirectory(root);
}

void TDirectoryListBox::openItem(QListWidgetItem* item) {
    const QByteArray path = item->data(kPathRole).toByteArray();
    setDirectory(path.toStdString());
}

void TDirectoryListBox::rebuild() {
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto add = [&](const std::string& path, std::string_view label, int depth, const QIcon& icon) {
        auto* item = new QListWidgetItem(icon, QString(depth * 2, ' ') + displayText(label), this);
        item->setData(kPathRole, QByteArray(path.data(), static_cast<qsizetype>(path.size())));
        return item;
    };
    // The path down to the current folder, one item per level.
    int depth = 0;
    add("/", "/", depth++, open);
    std::string walked;
    std::size_t start = 1;
    while (start < m_directory.size()) {
        std::size_t end = m_directory.find('/', start);
        if (end == std::string::npos) end = m_directory.size();
        if (end > start) {
            walked.append("/").append(m_directory, start, end - start);
            add(walked, m_directory.substr(start, end - start), depth++, open);
        }
        start = end + 1;
    }
    setCurrentRow(count() - 1);
    // Then its visible sub-folders, sorted by name.
    std::vector<std::string> subs;
    if (auto folder = pellmora::platform::Folder::open(m_directory)) {
        pellmora::platform::FolderEntries entries;
        folder->read(entries);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries.has(i, pellmora::platform::kDirectory) &&
                !entries.has(i, pellmora::platform::kHidden))
                subs.emplace_back(entries.name(i));
        }
    }
    std::sort(subs.begin(), subs.end());
    for (const auto& name : subs) add(pellmora::platform::joinPath(m_directory, name), name, depth, closed);
}
