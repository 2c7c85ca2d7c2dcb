#include "ui/qt/pickers.h"

#include "ui/qt/display_text.h"
#include "ui/qt/focus_rect.h"

#include "platform/system.h"
#include "platform/volumes.h"
#include "ui/folder_picker.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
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

QRect TDriveComboBox::textArea() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                   this);
}

void TDriveComboBox::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    const QRect area = textArea();
    painter.fillRect(area, palette().color(QPalette::Highlight));
    painter.setPen(palette().color(QPalette::HighlightedText));
    const QRect text = area.adjusted(2, 0, -1, 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(currentText(), Qt::ElideRight, text.width()));
    drawFocusRect(painter, area);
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
        throw std::runtime_error(pellmora::ui::folderChangeError(path, std::strerror(errno)));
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
    int current = 0;
    for (const auto& row : pellmora::ui::folderRows(m_directory)) {
        auto* item = new QListWidgetItem(
            row.open ? open : closed, QString(row.depth * 2, ' ') + displayText(row.label), this);
        item->setData(kPathRole,
                      QByteArray(row.path.data(), static_cast<qsizetype>(row.path.size())));
        if (row.open) current = count() - 1;
    }
    // The current folder is the last of the way down.
    setCurrentRow(current);
}
