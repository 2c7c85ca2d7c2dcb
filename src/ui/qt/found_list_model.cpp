#include "ui/qt/found_list_model.h"

#include "ui/qt/display_text.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace {
// Views are brought up to date at most this often while entries stream in.
constexpr int kPublishIntervalMs = 30;
// A list view lays out every row again when rows arrive (about 50 ns a row), so a long
// list is brought up to date less often, 1 ms later per thousand rows: the layouts then
// stay a small, fixed share of a search's time however long the list grows.
constexpr int kRowsPerExtraMs = 1000;
} // namespace

// --- TextStore --------------------------------------------------------------------------

// A text starts where the previous one ended if it fits in that block; otherwise at the
// next block's start. Its end tells which: one that started earlier would not fit.
std::uint64_t TextStore::beginOf(std::size_t index) const {
    const std::uint64_t previous = index == 0 ? 0 : m_ends[index - 1];
    const std::uint64_t blockStart = previous - previous % kBlock;
    if (m_ends[index] - blockStart <= kBlock) return previous;
    return previous % kBlock == 0 ? previous : blockStart + kBlock;
}

std::string_view TextStore::at(std::size_t index) const {
    const std::uint64_t begin = beginOf(index);
    const std::uint64_t length = m_ends[index] - begin;
    if (length == 0) return {};
    return {m_blocks[begin / kBlock] + begin % kBlock, static_cast<std::size_t>(length)};
}

void TextStore::append(std::string_view text) {
    std::uint64_t begin = m_ends.empty() ? 0 : m_ends.back();
    const std::uint64_t used = begin % kBlock;
    if (used != 0 && used + text.size() > kBlock) begin += kBlock - used;
    const std::uint64_t end = begin + text.size();
    // Room for every block the text reaches that has none yet: one allocation.
    if (!text.empty() && (end - 1) / kBlock >= m_blocks.size()) {
        const std::uint64_t blocks = (end - 1) / kBlock + 1 - m_blocks.size();
        m_storage.push_back(std::make_unique_for_overwrite<char[]>(blocks * kBlock));
        for (std::uint64_t b = 0; b < blocks; ++b)
            m_blocks.push_back(m_storage.back().get() + b * kBlock);
    }
    if (!text.empty())
        std::copy(text.begin(), text.end(), m_blocks[begin / kBlock] + begin % kBlock);
    m_ends.push_back(end);
}

void TextStore::clear() {
    m_storage.clear();
    m_storage.shrink_to_fit();
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_ends.clear();
    m_ends.shrink_to_fit();
}

// --- FoundListModel ---------------------------------------------------------------------

FoundListModel::FoundListModel(QObject* parent)
    : QAbstractListModel(parent), m_texts(std::make_shared<TextStore>()) {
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
    return m_lender ? m_lender->at(m_lentRows[index]) : m_texts->at(index);
}

bool FoundListModel::checked(std::size_t index) const {
    checkIndex(index);
    return m_checks[index];
}

void FoundListModel::setChecked(std::size_t index, bool isChecked) {
    checkIndex(index);
    if (m_checks[index] == isChecked) return;
    m_checks[index] = isChecked;
    if (static_cast<int>(index) < m_published) {
        const QModelIndex changed = createIndex(static_cast<int>(index), 0);
        emit dataChanged(changed, changed, {Qt::CheckStateRole});
    }
}

void FoundListModel::append(std::string_view entry) {
    if (m_lender) ownTexts();
    m_texts->append(entry);
    appended();
}

void FoundListModel::appendShared(const FoundListModel& source, std::size_t index) {
    source.checkIndex(index);
    const bool sourceLends = source.m_lender != nullptr;
    const std::shared_ptr<const TextStore>& store = sourceLends ? source.m_lender : source.m_texts;
    const std::size_t row = sourceLends ? source.m_lentRows[index] : index;
    if ((count() != 0 && m_lender != store) || row > UINT32_MAX) {
        append(source.text(index));
        return;
    }
    m_lender = store;
    m_lentRows.push_back(static_cast<std::uint32_t>(row));
    appended();
}

void FoundListModel::appended() {
    m_checks.push_back(false);
    if (!m_publishTimer.isActive())
        m_publishTimer.start(std::max(kPublishIntervalMs, m_published / kRowsPerExtraMs));
}

// Copies the borrowed texts into a store of this list's own, for an append of another kind.
void FoundListModel::ownTexts() {
    for (const std::uint32_t row : m_lentRows) m_texts->append(m_lender->at(row));
    m_lender.reset();
    m_lentRows = {};
}

void FoundListModel::clear() {
    beginResetModel();
    // A list that borrows these texts keeps them; this one starts a store of its own.
    m_texts = std::make_shared<TextStore>();
    m_lender.reset();
    m_lentRows = {};
    m_checks.clear();
    m_checks.shrink_to_fit();
    m_published = 0;
    m_publishTimer.stop();
    endResetModel();
}

void FoundListModel::publish() {
    m_publishTimer.stop();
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
        // Bytes that aren't UTF-8 show as replacement characters; the entry keeps them.
        const std::string_view bytes = text(row);
        return displayText(bytes);
    }
    case Qt::CheckStateRole:
        return m_checks[row] ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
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
