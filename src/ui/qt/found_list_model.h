#pragma once
// A found list as a Qt model, over a list kept elsewhere (the window controller's).
// Appends are published to views in batches, so a search appending one path at a time
// doesn't pay for a view update per path.
#include "ui/found_list.h"

#include <QAbstractListModel>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class FoundListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FoundListModel(QObject* parent = nullptr);

    // Shows list from now on; until then the model shows an empty list.
    void bind(pellmora::ui::FoundList& list);
    // The list shown: changes made to it are published after appended() or publish().
    pellmora::ui::FoundList& list() { return *m_list; }

    std::size_t count() const { return m_list->size(); }
    std::string_view text(std::size_t index) const; // throws std::out_of_range
    bool checked(std::size_t index) const;          // throws std::out_of_range
    void setChecked(std::size_t index, bool checked);

    // Entries were appended to the list: they are published soon, and sooner while a view
    // would show them at once (see setAppendsShown).
    void appended();
    // Tells whether an entry appended now would show at once in the view: its rows end
    // above the view's bottom. Rows that would only lengthen the scroll bar are published
    // less often, since a view lays out and repaints every row it shows when rows arrive.
    // Without it, every append is taken to show.
    void setAppendsShown(std::function<bool()> appendsShown) {
        m_appendsShown = std::move(appendsShown);
    }
    // Milliseconds from the first append not yet published to its publication; 0 when
    // nothing waits.
    int publishDelay() const { return m_publishTimer.isActive() ? m_publishTimer.interval() : 0; }
    // Makes the list visible to views as it is now: every appended entry, or, after the
    // list was cleared, its entries from the first.
    void publish();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    pellmora::ui::FoundList m_empty; // shown until a list is bound
    pellmora::ui::FoundList* m_list = &m_empty;
    std::uint64_t m_publishedClears = 0; // the list's clears() when rows were last published
    int m_published = 0;
    QTimer m_publishTimer;
    std::function<bool()> m_appendsShown;
};
