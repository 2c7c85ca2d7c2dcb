#pragma once
// A found list as a Qt model. Appends are published to views in batches, so a search
// appending one path at a time doesn't pay for a view update per path.
#include "ui/found_list.h"

#include <QAbstractListModel>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FoundListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FoundListModel(QObject* parent = nullptr);

    std::size_t count() const { return m_list.size(); }
    std::string_view text(std::size_t index) const; // throws std::out_of_range
    bool checked(std::size_t index) const;          // throws std::out_of_range
    void setChecked(std::size_t index, bool checked);
    void append(std::string_view text);
    // Appends the text of source's entry at index (unchecked), sharing its bytes where
    // this list is empty or already shares that list's; copying them otherwise.
    void appendShared(const FoundListModel& source, std::size_t index);
    void clear();

    // Makes every appended entry visible to views now.
    void publish();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void appended();

    pellmora::ui::FoundList m_list;
    int m_published = 0;
    QTimer m_publishTimer;
};
