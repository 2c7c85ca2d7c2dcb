#pragma once
// A list of ordered entries, each a text with a check box.
#include "ui/qt/found_list_model.h"

#include <QListView>

class QScrollBar;

class TsuiCheckListBox : public QListView {
    Q_OBJECT
public:
    explicit TsuiCheckListBox(QWidget* parent = nullptr);

    // Shows list, which stays the owner's.
    void setEntries(pellmora::ui::FoundList& list) { m_model.bind(list); }
    FoundListModel& entries() { return m_model; }
    const FoundListModel& entries() const { return m_model; }

    // Makes bar the list's vertical scroll bar. It keeps the steps it was given (the
    // list only sets its range), and is enabled only while the list holds more entries
    // than it shows.
    void setScrollBar(QScrollBar* bar);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void updateGeometries() override;

private:
    // Whether an entry appended below the published rows would show without scrolling.
    bool roomBelowLastRow() const;

    FoundListModel m_model;
    int m_singleStep = 0; // the steps of a scroll bar given by setScrollBar; 0: the view's
    int m_pageStep = 0;
};
