#pragma once
// The tabbed notebook of the bigger windows: each page has its own Tag, and a page's
// caption and hint come from text(Tag) and text(Tag + 1) when the notebook is translated.

#include <QTabWidget>

class TNotebook : public QTabWidget
{
    Q_OBJECT
public:
    using QTabWidget::QTabWidget;

    // Adds a page; the page's Tag is set when tag > 0.
    int addPage(QWidget *page, const QString &caption, int tag = 0);
    void setPageCaption(int index, const QString &caption) { setTabText(index, caption); }
    void setPageHint(int index, const QString &hint) { setTabToolTip(index, hint); }
    QString pageHint(int index) const { return tabToolTip(index); }
};
