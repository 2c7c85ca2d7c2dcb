/*
 * Keeps check-list entries as one byte buffer with an end offset and a check flag per entry, and
 * serves them to Qt views as a flat list model. append only grows the storage and starts a
 * single-shot timer; when it fires, publish announces every row added since the last publish as
 * one insert. m_published is therefore the row count views see and may lag count(): text and
 * checked reach every stored entry, while rowCount, data and setData stop at m_published. clear
 * drops everything, including a pending publish.
 */
#include "app/found_list_model.h"

#include <stdexcept>

namespace {
// Views are brought up to date at most this often while entries stream in.
constexpr int kPublishIntervalMs = 30;
} // namespace

FoundListModel::FoundListModel(QObject* parent) : QAbstractListModel(parent) {
    // Single-shot, and started only when idle, so the first append of a burst sets the deadline
    // and later appends can't keep postponing it.
    m_publishTimer.setSingleShot(true);
    m_publishTimer.setInterval(kPublishIntervalMs);
    connect(&m_publishTimer, &QTimer::timeout, this, &FoundListModel::publish);
}

void FoundListModel::checkIndex(std::size_t index) const {
    if (index >= count()) throw std::out_of_range("List index out of bounds (" +
                                                  std::to_string(index) + ")");
}

std::string_view FoundListModel::text(std::size_t index) const {
    checkIndex(index);
    // Entry i runs from the previous end offset to its own: with ends {3, 8}, entry 1 is bytes 3
    // to 7, length 5.
    const std::uint64_t begin = index == 0 ? 0 : m_ends[index - 1];
    return std::string_view(m_texts).substr(begin, m_ends[index] - begin);
}

bool FoundListModel::checked(std::size_t index) const {
    checkIndex(index);
    return m_checks[index];
}

void FoundListModel::setChecked(std::size_t index, bool isChecked) {
    checkIndex(index);
    if (m_checks[index] == isChecked) return;
    m_checks[index] = isChecked;
    // Views don't know rows past m_published yet, so only the flag is stored; the later insert
    // shows it already set.
    if (static_cast<int>(index) < m_published) {
        const QModelIndex changed = createIndex(static_cast<int>(index), 0);
        emit dataChanged(changed, changed, {Qt::CheckStateRole});
    }
}

void FoundListModel::append(std::string_view entry) {
    m_texts.append(entry);
    m_ends.push_back(m_texts.size());
    m_checks.push_back(false);
    // Restarting a running timer would delay publishing for as long as appends keep arriving.
    if (!m_publishTimer.isActive()) m_publishTimer.start();
}

void FoundListModel::clear() {
    // A reset rather than a row removal; shrink_to_fit also hands back the memory of a large list.
    beginResetModel();
    m_texts.clear();
    m_texts.shrink_to_fit();
    m_ends.clear();
    m_ends.shrink_to_fit();
    m_checks.clear();
    m_checks.shrink_to_fit();
    m_published = 0;
    m_publishTimer.stop();
    endResetModel();
}

void FoundListModel::publish() {
    // When called directly, this cancels the pending tick, which would otherwise find nothing new.
    m_publishTimer.stop();
    const int total = static_cast<int>(count());
    if (total <= m_published) return;
    // With 5 rows published and 12 stored, rows 5 to 11 are inserted at once.
    beginInsertRows({}, m_published, total - 1);
    // Updated between begin and end, so rowCount already gives the new total when views react to
    // endInsertRows.
    m_published = total;
    endInsertRows();
}

int FoundListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_published;
}

QVariant FoundListModel::data(const QModelIndex& index, int role) const {
    // Rows stored but not yet published stay invisible here too.
    if (!index.isValid() || index.row() >= m_published) return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        // Bytes that aren't UTF-8 show as replacement characters; the entry keeps them.
        const std::string_view bytes = text(row);
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    case Qt::CheckStateRole:
        return m_checks[row] ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool FoundListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.row() >= m_published) return false;
    // Anything other than Qt::Checked, including Qt::PartiallyChecked, clears the flag.
    setChecked(static_cast<std::size_t>(index.row()),
               static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked);
    return true;
}

Qt::ItemFlags FoundListModel::flags(const QModelIndex& index) const {
    // Every real row is checkable and selectable; the invalid root index takes no flags.
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
           Qt::ItemNeverHasChildren;
}
