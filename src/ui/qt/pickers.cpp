/*
 * Fills the drive and folder pickers from a FolderPicker model that each widget holds by pointer
 * and only reads. The drive box lists the model's drives once, in setPicker, and selects the
 * model's drive with its signals blocked. The folder list rebuilds all its items from the model's
 * rows on every showFolder call, storing each row's path bytes under kPathRole. Opening a row, or
 * calling setDirectory, only emits folderOpened with raw path bytes; the rows shown change only
 * when showFolder is called again.
 */
#include "ui/qt/pickers.h"

#include "ui/qt/display_text.h"
#include "ui/qt/focus_rect.h"

#include "ui/folder_picker.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

#include <stdexcept>

namespace {

// Item data role holding a row's path as raw bytes, so a path that isn't UTF-8 reaches
// folderOpened unchanged.
constexpr int kPathRole = Qt::UserRole;
constexpr int kItemHeight = 16;

// Rows of the folder picker's stored item height, whatever the icon and font need.
class FixedRowHeight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Keeps the width the style computes but gives every row kItemHeight pixels, whatever the
        // icon or font would need.
        return {QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight};
    }
};

} // namespace

// --- TDriveComboBox -----------------------------------------------------------------

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {}

void TDriveComboBox::setPicker(const pellmora::ui::FolderPicker& picker) {
    m_picker = &picker;
    // Blocked signals keep clearing and refilling the box from reporting changes of the current
    // index.
    const QSignalBlocker blocker(this);
    clear();
    for (std::size_t i = 0; i < picker.driveCount(); ++i)
        addItem(visibleDisplayText(picker.driveText(i)));
    showPickerDrive();
}

std::size_t TDriveComboBox::driveCount() const { return m_picker ? m_picker->driveCount() : 0; }

const std::string& TDriveComboBox::driveRoot(std::size_t index) const {
    // Without a model there are no drives, so every index is out of range.
    if (!m_picker) throw std::out_of_range("no drives");
    return m_picker->driveRoot(index);
}

std::string TDriveComboBox::drive() const {
    const int index = currentIndex();
    // An index of -1 means no item is current, for example when the model shows no drive; then the
    // root is empty.
    return index < 0 ? std::string() : driveRoot(static_cast<std::size_t>(index));
}

void TDriveComboBox::showPickerDrive() {
    const auto shown = m_picker ? m_picker->shownDrive() : std::nullopt;
    const QSignalBlocker blocker(this);
    // A model with no shown drive leaves the box with no current item (index -1).
    setCurrentIndex(shown ? static_cast<int>(*shown) : -1);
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
    // The highlight goes over what the style painted, and the text is drawn again in the
    // highlighted colour, 2 pixels in from the left and 1 from the right, cut with an ellipsis
    // when too wide.
    painter.fillRect(area, palette().color(QPalette::Highlight));
    painter.setPen(palette().color(QPalette::HighlightedText));
    const QRect text = area.adjusted(2, 0, -1, 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(currentText(), Qt::ElideRight, text.width()));
    // The focus mark runs along the inside edge of the whole text area, over the highlight's outer
    // pixels.
    drawFocusRect(painter, area);
}

// --- TDirectoryListBox -----------------------------------------------------------------

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setUniformItemSizes(true);
    // The delegate is parented to the list, so it is deleted with it.
    setItemDelegate(new FixedRowHeight(this));
    connect(this, &QListWidget::itemActivated, this, &TDirectoryListBox::openItem);
}

void TDirectoryListBox::setPicker(const pellmora::ui::FolderPicker& picker) {
    m_picker = &picker;
    showFolder();
}

const std::string& TDirectoryListBox::directory() const {
    if (!m_picker) throw std::logic_error("the folder picker shows no model");
    return m_picker->folder();
}

void TDirectoryListBox::setDirectory(const std::string& path) {
    // Uses the same signal as opening a row, so the window handles both alike; the rows shown are
    // not changed here.
    emit folderOpened(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

void TDirectoryListBox::openItem(QListWidgetItem* item) {
    emit folderOpened(item->data(kPathRole).toByteArray());
}

void TDirectoryListBox::showFolder() {
    // Items are rebuilt from scratch on each call; without a model the list stays empty.
    clear();
    if (!m_picker) return;
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (const auto& row : m_picker->rows()) {
        auto* item =
            new QListWidgetItem(row.open ? open : closed,
                                QString(row.depth * 2, ' ') + visibleDisplayText(row.label), this);
        item->setData(kPathRole,
                      QByteArray(row.path.data(), static_cast<qsizetype>(row.path.size())));
    }
    // Selects the model's current folder row after all rows exist.
    setCurrentRow(static_cast<int>(m_picker->currentRow()));
}
