/*
 * Disables every page except the shown one, going over all pages each time the current page
 * changes.
 */
#include "ui/qt/page_control.h"

TsuiPageControl::TsuiPageControl(QWidget* parent) : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, &TsuiPageControl::enableShownPage);
}

void TsuiPageControl::enableShownPage() {
    for (int i = 0; i < count(); ++i) widget(i)->setEnabled(i == currentIndex());
}
