#include "ui/qt/check_list_box.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QScrollBar>

TsuiCheckListBox::TsuiCheckListBox(QWidget* parent) : QListView(parent), m_model(this) {
    setModel(&m_model);
    setUniformItemSizes(true); // keeps a million entries cheap to lay out
    setLayoutMode(QListView::SinglePass);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Long texts are cut at the right edge, whichever entry comes first: no horizontal
    // scroll bar and no ellipsis, as in a check list of the design.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_model.setAppendsShown([this] { return roomBelowLastRow(); });
}

bool TsuiCheckListBox::roomBelowLastRow() const {
    const int rows = m_model.rowCount();
    if (rows == 0) return true;
    // An appended row starts just below the last: none shows once that ends at the bottom.
    const QRect last = visualRect(m_model.index(rows - 1));
    return !last.isValid() || last.bottom() + 1 < viewport()->height();
}

void TsuiCheckListBox::setScrollBar(QScrollBar* bar) {
    // The view hands the old bar's steps to the new one; keep the new one's own.
    m_singleStep = bar->singleStep();
    m_pageStep = bar->pageStep();
    setVerticalScrollBar(bar);
    updateGeometries();
}

void TsuiCheckListBox::updateGeometries() {
    QListView::updateGeometries();
    QScrollBar* bar = verticalScrollBar();
    if (m_singleStep > 0) {
        bar->setSingleStep(m_singleStep);
        bar->setPageStep(m_pageStep);
    }
    bar->setEnabled(bar->maximum() > bar->minimum());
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

void TsuiCheckListBox::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                   const QList<int>& roles) {
    // A check flag changes no item's size, yet the list view would lay out every row
    // again, which a million entries make slow: repainting the one row is enough.
    const bool onlyACheck = topLeft == bottomRight && roles == QList<int>{Qt::CheckStateRole};
    if (onlyACheck && !QAccessible::isActive()) {
        viewport()->update(visualRect(topLeft));
        return;
    }
    QListView::dataChanged(topLeft, bottomRight, roles);
}
