#include "foundation/DateEnter.h"

#include <QApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace
{
class DateEnterFilter : public QObject
{
public:
    explicit DateEnterFilter(QDateEdit *picker) : QObject(picker), m_picker(picker)
    {
        m_edit = picker->findChild<QLineEdit *>();
        picker->installEventFilter(this);
        if (m_edit)
            m_edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (watched == m_picker) {
                const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
                if (reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason)
                    selectLater();
            }
            break;
        case QEvent::MouseButtonRelease:
            // The press placed the cursor; the field under it is taken now.
            if (watched == m_edit)
                selectLater();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // After the event that brought the picker in has placed its cursor.
    void selectLater()
    {
        QTimer::singleShot(0, this, [this] {
            // The calendar keeps the keys while it is open; its closing brings the picker back.
            if (!m_picker || !m_picker->isEnabled() || QApplication::activePopupWidget())
                return;
            if (!m_picker->hasFocus())
                m_picker->setFocus(Qt::OtherFocusReason);
            // A selection the user dragged stays as it is.
            if (m_edit && m_edit->hasSelectedText())
                return;
            m_picker->setSelectedSection(m_picker->currentSection());
        });
    }

    QPointer<QDateEdit> m_picker;
    QLineEdit *m_edit = nullptr;
};
} // namespace

void DateEnter(QDateEdit *picker)
{
    if (picker)
        new DateEnterFilter(picker);
}
