#include "ui/qt/found_list_model.h"

#include "ui/qt/display_text.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace {
// Views are brought up to date at most this often while entries stream in; while the
// entries arrive below what the view shows, and only its scroll bar would change, less often.
constexpr int kPublishIntervalMs = 30;
constexpr int kUnseenPublishIntervalMs = 250;
// A list view lays out every row again when rows arrive (about 50 ns a row), so a long
// list is brought up to date less often, 1 ms later per thousand rows: the layouts then
// stay a small, fixed share of a search's time however long the list grows.
constexpr int kRowsPerExtraMs = 1000;
} // namespace

// --- FoundListModel ---------------------------------------------------------------------

FoundListModel::FoundListModel(QObject* parent) : QAbstractListModel(parent) {
    m_publishTimer.setSingleShot(true);
    m_publishTimer.setInterval(kPublishIntervalMs);
    connect(&m_publishTimer, &QTimer::timeout, this, &FoundListModel::publish);
}

void FoundListModel::bind(pellmora::ui::FoundList& list) {
    beginResetModel();
    m_list = &list;
    m_publishedClears = list.clears();
    m_published = 0;
    m_publishTimer.stop();
    endResetModel();
    publish();
}

std::string_view FoundListModel::text(std::size_t index) const { return m_list->at(index); }
bool FoundListModel::checked(std::size_t index) const { return m_list->checked(index); }

void FoundListModel::setChecked(std::size_t index, bool isChecked) {
    if (!m_list->setChecked(index, isChecked)) return;
    if (static_cast<int>(index) < m_published) {
        const QModelIndex changed = createIndex(static_cast<int>(index), 0);
        emit dataChanged(changed, changed, {Qt::CheckStateRole});
    }
}

void FoundListModel::appended() {
    if (m_publishTimer.isActive()) return;
    const bool shown = !m_appendsShown || m_appendsShown();
    m_publishTimer.start(std::max(shown ? kPublishIntervalMs : kUnseenPublishIntervalMs,
                                  m_published / kRowsPerExtraMs));
}

void FoundListModel::publish() {
    m_publishTimer.stop();
    // Rows shown from a list that was cleared since are gone, whatever its size is now.
    if (m_list->clears() != m_publishedClears || count() < static_cast<std::size_t>(m_published)) {
        beginResetModel();
        m_publishedClears = m_list->clears();
        m_published = 0;
        endResetModel();
    }
    const int total = static_cast<int>(count());
    if (total <= m_published) return;
    beginInsertRows({}, m_published, total - 1);
    m_published = total;
    endInsertRows();
}

int FoundListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_published;
}

QVariant FoundListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_published) return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        // Bytes that aren't UTF-8 show as replacement characters, controls written out;
        // the entry keeps its bytes.
        return visibleDisplayText(text(row));
    }
    case Qt::CheckStateRole: return m_list->checked(row) ? Qt::Checked : Qt::Unchecked;
    default: return {};
    }
}

bool FoundListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.row() >= m_published) return false;
    setChecked(static_cast<std::size_t>(index.row()),
               static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked);
    return true;
}

Qt::ItemFlags FoundListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
           Qt::ItemNeverHasChildren;
}
