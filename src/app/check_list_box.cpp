#include "app/check_list_box.h"

#include <QKeyEvent>

TsuiCheckListBox::TsuiCheckListBox(QWidget* parent) : QListView(parent), m_model(this) {
    setModel(&m_model);
    setUniformItemSizes(true); // keeps a million entries cheap to lay out
    setLayoutMode(QListView::SinglePass);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TsuiCheckListBox::keyPressEvent(QKeyEvent* event) {
    // Space toggles the current entry's check box, as in a check list.
    if (event->key() == Qt::Key_Space && currentIndex().isValid()) {
        const auto row = static_cast<std::size_t>(currentIndex().row());
        m_model.setChecked(row, !m_model.checked(row));
        return;
    }
    QListView::keyPressEvent(event);
}
