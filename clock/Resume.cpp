/*
 * Builds a small always-on-top dialog with a header, a question and three stacked buttons, and
 * records which button was pressed. The constructor creates and tags the controls before it has
 * them translated. Each button stores its answer and then accepts the dialog, so the caller reads
 * the answer through choice(). The first show settles size and position.
 */
#include "clock/Resume.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "foundation/HeldKeyGuard.h"
#include "foundation/Tag.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "tools/SwitcherEntry.h"

ResumeDialog::ResumeDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmResume"));
    setTag(this, 3090);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    // Closing, accept() included, also destroys the dialog, so choice() has to be read while the
    // object still exists.
    setAttribute(Qt::WA_DeleteOnClose);
    // Centred on the screen at its first show: the window places itself.
    new TWindowFrame(this, QString(), QSize(300, 153), TWindowFrame::Placement::ByWindow);
    new TSwitcherEntry(this);

    auto *layout = new QVBoxLayout(this);
    auto *panTop = new QLabel(this);
    panTop->setObjectName(QStringLiteral("panTop"));
    setTag(panTop, 3091);
    panTop->setAlignment(Qt::AlignCenter);
    panTop->setFrameShape(QFrame::Panel);
    panTop->setFrameShadow(QFrame::Raised);
    panTop->setMinimumHeight(40);
    layout->addWidget(panTop);
    FollowWindowFont(panTop, 3);

    auto *lblFrage = new QLabel(this);
    lblFrage->setObjectName(QStringLiteral("lblFrage"));
    setTag(lblFrage, 3092);
    lblFrage->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblFrage);

    const struct {
        const char *name;
        int tag;
        power::ResumeChoice choice;
    } buttons[] = {
        {"btnEndeAbwesenheit", 3093, power::ResumeChoice::EndAbsence},
        {"btnWeiterAbwesenheit", 3094, power::ResumeChoice::KeepAbsence},
        {"btnEndeProgramm", 3095, power::ResumeChoice::EndProgram},
    };
    for (const auto &b : buttons) {
        auto *btn = new QPushButton(this);
        btn->setObjectName(QString::fromLatin1(b.name));
        setTag(btn, b.tag);
        btn->setMinimumWidth(220);
        layout->addWidget(btn, 0, Qt::AlignHCenter);
        // The lambda outlives the local table, so it captures a copy of the value and not the loop
        // reference.
        const power::ResumeChoice choice = b.choice;
        connect(btn, &QPushButton::clicked, this, [this, choice] {
            // Stored before accept(), whose signals run connected slots at once; closing without a
            // button leaves the initial EndProgram.
            m_choice = choice;
            accept();
        });
        // Enter and the initial focus go to ending the absence.
        if (b.tag == 3093) {
            btn->setDefault(true);
            btn->setFocus();
        }
    }
    TranslateForm(this);
    // It comes up by itself after the wake-up: a key held meanwhile answers nothing here.
    new THeldKeyGuard(this);
    m_ready = true;
}

void ResumeDialog::showEvent(QShowEvent *e)
{
    // The frame has scaled the design size by now: the window grows where the texts need
    // more, and is centred at that size.
    if (!m_centred) {
        // Later shows keep the size and place the dialog has by then.
        m_centred = true;
        // Takes the larger value per dimension: 300x153 with a hint of 340x140 becomes 340x153.
        resize(size().expandedTo(sizeHint()));
        if (const QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    // QDialog positions a dialog itself unless it was moved before, so the base call follows the
    // move.
    QDialog::showEvent(e);
}
