/*
 * Shows the program's details above a nine-row grid of system facts and refreshes that grid once a
 * second. The constructor builds the widgets and a stopped timer; the first FillGrid, which
 * SetLanguage also triggers, writes the texts and starts it. The time comes through now(), so a
 * Clock set by the owner drives the refresh and may renew Facts on the way. Facts and Clock
 * therefore belong in place before SetLanguage. Show, hide and activation go on to the owner's
 * callbacks, while the event filter serves the mail link and the icon.
 */
#include "exchange/AboutBox.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "foundation/DateTime.h"
#include "foundation/Format.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "platform/DesktopOpen.h"

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    // Closing deletes the box, so whoever made it must not use a plain pointer to it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    new TWindowFrame(this, QString(), QSize(318, 336), TWindowFrame::Placement::ByWindow);

    auto *panInfos = new QWidget(this);
    panInfos->setObjectName(QStringLiteral("panInfos"));
    ProgramIcon = new QLabel(panInfos);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    // The tag counts down: each double-click lowers it by one, and LayOutLabels shows the icon
    // only from 2 upwards. Starting at 5, the fourth double-click brings it to 1 and hides the
    // icon.
    setTag(ProgramIcon, 5);
    ProgramIcon->setPixmap(qApp->windowIcon().pixmap(32, 32));
    ProgramIcon->installEventFilter(this);
    auto label = [&](const char *name) {
        auto *l = new QLabel(panInfos);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    ProductName = label("ProductName");
    QFont bold = ProductName->font();
    bold.setBold(true);
    ProductName->setFont(bold);
    Version = label("Version");
    Copyright = label("Copyright");
    Kommentar = label("Kommentar");
    Kommentar->setWordWrap(true);
    auto *texts = new QVBoxLayout;
    for (QLabel *l : {ProductName, Version, Copyright, Kommentar})
        texts->addWidget(l);
    auto *info = new QHBoxLayout(panInfos);
    info->setContentsMargins(8, 8, 8, 8);
    info->addWidget(ProgramIcon, 0, Qt::AlignTop);
    info->addLayout(texts, 1);

    grdInfo = new QTableWidget(9, 2, this);
    grdInfo->setObjectName(QStringLiteral("grdInfo"));
    grdInfo->horizontalHeader()->hide();
    grdInfo->verticalHeader()->hide();
    grdInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row in one line, all nine in view; long folders are shortened in the middle and
    // shown whole in their hint.
    grdInfo->setWordWrap(false);
    grdInfo->setTextElideMode(Qt::ElideMiddle);
    grdInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int rowHeight = grdInfo->fontMetrics().height() + 6;
    grdInfo->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdInfo->verticalHeader()->setDefaultSectionSize(rowHeight);
    // With both scroll bars off, the minimum height has to hold all nine rows. At a font height of
    // 15 and a frame of 1, a row takes 21 pixels and the grid at least 9 * 21 + 2 = 191.
    grdInfo->setMinimumHeight(9 * rowHeight + 2 * grdInfo->frameWidth());
    grdInfo->horizontalHeader()->setStretchLastSection(true);
    // FillGrid and fitLabelColumn use item() without a null check, so every cell needs its item
    // before the first fill.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 2; ++c)
            grdInfo->setItem(r, c, new QTableWidgetItem);

    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    setTag(btnOK, 1101);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panInfos);
    layout->addWidget(grdInfo, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addStretch();
    layout->addLayout(buttons);

    Timer = new QTimer(this);
    Timer->setInterval(1000);
    // now() is evaluated before FillGrid runs, so a Clock that renews Facts has done so by the
    // time the rows are built.
    connect(Timer, &QTimer::timeout, this, [this] { FillGrid(now()); });
    TranslateForm(this);
    // Being a QPointer, it turns null by itself once the box is deleted; TAboutBoxDlg tells from
    // it whether a box exists.
    AboutBox = this;
}

TAboutBox::~TAboutBox() = default;

TDateTime TAboutBox::now() const
{
    return Clock ? Clock() : FromQDateTime(QDateTime::currentDateTime());
}

void TAboutBox::SetLanguage(bool english)
{
    m_english = english;
    FillGrid(now());
}

void TAboutBox::FillGrid(TDateTime when)
{
    const auto rows = AboutRows(Facts, when, m_english);
    for (int r = 0; r < rows.size(); ++r) {
        grdInfo->item(r, 0)->setText(rows[r].first);
        grdInfo->item(r, 1)->setText(rows[r].second);
        grdInfo->item(r, 1)->setToolTip(rows[r].second);
    }
    // Measured after every fill, because the widths change with the language and with the time and
    // uptime texts.
    fitLabelColumn();
    if (!Timer->isActive())
        Timer->start();
}

void TAboutBox::fitLabelColumn()
{
    // As wide as the longest label and two underscores, at least 100 pixels.
    const QFontMetrics fm(grdInfo->font());
    int widest = 0;
    for (int r = 0; r < grdInfo->rowCount(); ++r)
        widest = qMax(widest, fm.horizontalAdvance(grdInfo->item(r, 0)->text() + QStringLiteral("__")));
    // A label of 80 pixels with 14 for the underscores needs 94, so the column stays at 100.
    grdInfo->setColumnWidth(0, qMax(100, widest));
    // The box grows to show the values whole, up to a width that stays on any screen; longer
    // ones are shortened in the middle.
    int values = 0;
    for (int r = 0; r < grdInfo->rowCount(); ++r)
        values = qMax(values, fm.horizontalAdvance(grdInfo->item(r, 1)->text()) + 12);
    // With a label column of 100, a longest value of 700 + 12 and a frame of 1 on each side, the
    // sum of 814 is capped at 640 and the value is elided.
    grdInfo->setMinimumWidth(qMin(grdInfo->columnWidth(0) + values + 2 * grdInfo->frameWidth(), 640));
}

void TAboutBox::SetMailLink(const QString &address, const QString &subject)
{
    m_mail = address;
    m_subject = subject;
    // Without an address the label takes back the dialog's own font and palette. An event filter
    // installed earlier can stay, as eventFilter passes over the label while m_mail is empty.
    if (address.isEmpty()) {
        Copyright->setToolTip(QString());
        Copyright->unsetCursor();
        Copyright->setFont(font());
        Copyright->setPalette(palette());
        return;
    }
    QFont f = Copyright->font();
    f.setUnderline(true);
    Copyright->setFont(f);
    QPalette p = Copyright->palette();
    p.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    Copyright->setPalette(p);
    Copyright->setCursor(Qt::PointingHandCursor);
    Copyright->setToolTip(QStringLiteral("Mail to: ") + address);
    // Qt keeps a filter object only once per watched object, so calling SetMailLink again does not
    // make one click open the mail twice.
    Copyright->installEventFilter(this);
}

void TAboutBox::LayOutLabels(TDateTime when)
{
    ProgramIcon->setVisible(IconDay(when) && tagOf(ProgramIcon) >= 2);
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == Copyright && e->type() == QEvent::MouseButtonRelease && !m_mail.isEmpty()) {
        QUrl url(QStringLiteral("mailto:") + m_mail);
        // Percent-encoding keeps blanks, & and # inside the subject instead of letting them end
        // it: "Clock 1.0" becomes Clock%201.0.
        url.setQuery(QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(m_subject)));
        platform::desktopOpener().open(url.toString(QUrl::FullyEncoded), QString());
        return true;
    }
    if (watched == ProgramIcon && e->type() == QEvent::MouseButtonDblClick) {
        // The message names the count before it is lowered and blocks until it is dismissed; only
        // then is the icon's visibility worked out again.
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("\n\n") +
                                 Format(text(7920), {QString::number(tagOf(ProgramIcon))}) +
                                 QStringLiteral("\n\n"));
        setTag(ProgramIcon, tagOf(ProgramIcon) - 1);
        LayOutLabels(now());
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TAboutBox::showEvent(QShowEvent *e)
{
    LayOutLabels(now());
    QDialog::showEvent(e);
    if (OnShowDlg)
        OnShowDlg(this);
}

void TAboutBox::hideEvent(QHideEvent *e)
{
    QDialog::hideEvent(e);
    if (OnHideDlg)
        OnHideDlg(this);
}

void TAboutBox::changeEvent(QEvent *e)
{
    // ActivationChange arrives when the window loses activation as well as when it gains it;
    // isActiveWindow lets only the gain through.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && OnActivateDlg)
        OnActivateDlg(this);
    QDialog::changeEvent(e);
}
