#pragma once
// The entries of a check list: texts as their exact bytes in one buffer, and one check
// flag each. Appends are published to views in batches, so a search appending one path
// at a time doesn't pay for a view update per path.
#include <QAbstractListModel>
#include <QTimer>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FoundListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FoundListModel(QObject* parent = nullptr);

    std::size_t count() const { return m_ends.size(); }
    std::string_view text(std::size_t index) const; // throws std::out_of_range
    bool checked(std::size_t index) const;          // throws std::out_of_range
    void setChecked(std::size_t index, bool checked);
    void append(std::string_view text);
    void clear();

    // Makes every appended entry visible to views now.
    void publish();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void checkIndex(std::size_t index) const;

    std::string m_texts;
    std::vector<std::uint64_t> m_ends; // end offset of each text in m_texts
    std::vector<bool> m_checks;
    int m_published = 0;
    QTimer m_publishTimer;
};
