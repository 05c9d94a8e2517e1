#include "clock/Resume.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "foundation/AppFont.h"
#include "foundation/Tag.h"
#include "foundation/Translate.h"

TfrmResume::TfrmResume(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmResume"));
    setTag(this, 3090);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    ApplyAppFont(this);

    auto *layout = new QVBoxLayout(this);
    auto *panTop = new QLabel(this);
    panTop->setObjectName(QStringLiteral("panTop"));
    setTag(panTop, 3091);
    panTop->setAlignment(Qt::AlignCenter);
    panTop->setFrameShape(QFrame::Panel);
    panTop->setFrameShadow(QFrame::Raised);
    panTop->setMinimumHeight(40);
    QFont big = font();
    big.setPointSize(font().pointSize() + 3);
    big.setBold(true);
    panTop->setFont(big);
    layout->addWidget(panTop);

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
        const power::ResumeChoice choice = b.choice;
        connect(btn, &QPushButton::clicked, this, [this, choice] {
            m_choice = choice;
            accept();
        });
        if (b.tag == 3093) {
            btn->setDefault(true);
            btn->setFocus();
        }
    }
    TranslateForm(this);
    ScaleForm(this, QSize(300, 153));
    resize(size().expandedTo(sizeHint())); // the design size, or more where the texts need it
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    m_ready = true;
}
