#include "tools/Switcher.h"

#include <QEvent>
#include <QListWidget>
#include <QVBoxLayout>

#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"

namespace
{
constexpr int ClientEntryId = 1000;
}

TfrmSwitcher::TfrmSwitcher(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSwitcher"));
    setTag(this, 1370);
    new TWindowFrame(this, QString(), QSize(320, 240));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstFenster"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_list);
    resize(320, 240);
    TranslateTexts();
    Stage.raise(3);
}

TfrmSwitcher::~TfrmSwitcher() = default;

int TfrmSwitcher::rowOf(int windowId) const
{
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(Qt::UserRole).toInt() == windowId)
            return i;
    return -1;
}

void TfrmSwitcher::RegisterWindow(int windowId)
{
    const QString caption = text(windowId);
    const int row = rowOf(windowId);
    if (row >= 0) {
        m_list->item(row)->setText(caption);
        return;
    }
    auto *item = new QListWidgetItem(caption);
    item->setData(Qt::UserRole, windowId);
    m_list->insertItem(0, item);
    if (OnItemAdded)
        OnItemAdded(this);
}

void TfrmSwitcher::MoveWindowToTop(int windowId)
{
    const int row = rowOf(windowId);
    if (row > 0)
        m_list->insertItem(0, m_list->takeItem(row));
}

void TfrmSwitcher::UnregisterWindow(int windowId)
{
    int row = rowOf(windowId);
    if (row < 0) {
        const QString caption = text(windowId);
        for (int i = 0; i < m_list->count() && row < 0; ++i)
            if (m_list->item(i)->text() == caption)
                row = i;
    }
    if (row < 0)
        return;
    delete m_list->takeItem(row);
    if (OnItemRemoved)
        OnItemRemoved(this);
    if (m_list->count() <= 1 && isVisible())
        hide();
}

bool TfrmSwitcher::HasOtherWindows() const
{
    int others = 0;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(Qt::UserRole).toInt() != ClientEntryId)
            ++others;
    return others > 1;
}

QList<int> TfrmSwitcher::windowIds() const
{
    QList<int> ids;
    for (int i = 0; i < m_list->count(); ++i)
        ids << m_list->item(i)->data(Qt::UserRole).toInt();
    return ids;
}

void TfrmSwitcher::TranslateTexts()
{
    for (int i = 0; i < m_list->count(); ++i) {
        const int id = m_list->item(i)->data(Qt::UserRole).toInt();
        if (id > 1000)
            m_list->item(i)->setText(text(id));
    }
    TranslateForm(this);
}

bool TfrmSwitcher::event(QEvent *e)
{
    if (e->type() == QEvent::WindowDeactivate && m_closeOnDeactivate && isVisible())
        hide();
    return QWidget::event(e);
}
