// The options window's paging: the category list, the section header and the jumps
// other windows make to one setting.

#include <QLabel>
#include <QListWidget>
#include <QTabWidget>

#include "foundation/Notebook.h"
#include "settings/OptionsWindow.h"

// Each row of the list stands for the tab of the same index, and the other methods rely on that.
void OptionsWindow::fillCategoryList()
{
    // With m_syncing set, the row handler of buildWindow keeps still. Otherwise clear() would
    // report row -1, SelectCategory would clamp it to 0, and a mere change of language would move
    // the window to the first page. The old value is put back at the end, so an outer guard stays
    // in force.
    const bool was = m_syncing;
    m_syncing = true;
    const int current = m_pcntOptionen->currentIndex();
    m_lstKategorie->clear();
    for (int i = 0; i < m_pcntOptionen->count(); ++i) {
        auto *item = new QListWidgetItem(QString(m_pcntOptionen->tabText(i)).remove(QLatin1Char('&')));
        // A disabled page keeps its row, greyed and not selectable; leaving it out would shift the
        // rows behind it.
        if (!m_pcntOptionen->isTabEnabled(i))
            item->setFlags(Qt::NoItemFlags);
        m_lstKategorie->addItem(item);
    }
    m_lstKategorie->setCurrentRow(current);
    // The names of the other language take another width.
    m_lstKategorie->updateGeometry();
    m_syncing = was;
    showSection();
}

int OptionsWindow::CurrentCategory() const
{
    // -1 stands for a window whose tabs were not made, as when it is constructed while the program
    // ends.
    return m_pcntOptionen ? m_pcntOptionen->currentIndex() : -1;
}

void OptionsWindow::SelectCategory(int index)
{
    if (!m_pcntOptionen || m_pcntOptionen->count() == 0)
        return;
    // With 12 pages, -1 becomes 0 and 40 becomes 11.
    index = std::clamp(index, 0, m_pcntOptionen->count() - 1);
    if (!m_pcntOptionen->isTabEnabled(index))
        return;
    m_pcntOptionen->setCurrentIndex(index);
    const bool was = m_syncing;
    m_syncing = true;
    m_lstKategorie->setCurrentRow(index);
    m_syncing = was;
    showSection();
}

void OptionsWindow::SelectSubPage(int index)
{
    if (!m_pcntOptionen)
        return;
    // A negative index means the first sub-page, and one past the end the last: 3 in a notebook of
    // two gives 1.
    index = std::max(index, 0);
    const auto notebooks = m_pcntOptionen->currentWidget()->findChildren<TNotebook *>();
    for (TNotebook *nb : notebooks)
        nb->setCurrentIndex(std::min(index, nb->count() - 1));
    // A notebook reports only a real change of its index, so the header is brought up to date here
    // for the other case.
    showSection();
}

void OptionsWindow::SelectCategoryOf(const char *sheet)
{
    // buildSheets adds one tab for each catalogue page in catalogue order, so the position found
    // here is also the tab index. An unknown sheet name leaves the current page.
    const auto pages = Catalogue::pages();
    for (size_t i = 0; i < pages.size(); ++i)
        if (qstrcmp(pages[i].sheet, sheet) == 0)
            SelectCategory(int(i));
}

void OptionsWindow::showSettingPage(const char *sheet, int subPage, const char *control)
{
    // Before the pages are built there is no control that findChild could find.
    BuildPages();
    SelectCategoryOf(sheet);
    if (subPage >= 0)
        SelectSubPage(subPage);
    // A hidden dialog gives the focus to the control when it is shown.
    if (control)
        if (auto *w = findChild<QWidget *>(QLatin1String(control)))
            w->setFocus(Qt::OtherFocusReason);
}

void OptionsWindow::ShowWorkingTimesPage()
{
    showSettingPage("tabArbeitszeiten", 0, "edtMontag");
}

void OptionsWindow::ShowBreakRulePage(bool focusFixedRule)
{
    // -1 leaves the sub-page as it is.
    showSettingPage("tabPausen", -1, focusFixedRule ? "rbtnFesteRegelung" : nullptr);
}

void OptionsWindow::ShowStartOffsetSetting()
{
    showSettingPage("tabStart", 0, "edtOffset");
}

void OptionsWindow::ShowEndOffsetSetting()
{
    showSettingPage("tabStart", 0, "edtNachlauf");
}

void OptionsWindow::ShowClientStartSetting()
{
    // No control is named here, because this jump shows the window itself and sets the focus after
    // show().
    showSettingPage("tabStart", 0, nullptr);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    if (auto *w = findChild<QWidget *>(QStringLiteral("cbxClientStart")))
        w->setFocus(Qt::OtherFocusReason);
}

void OptionsWindow::ShowUpdatePage()
{
    showSettingPage("tabUpdate", 0, "cbxUpdate");
}

void OptionsWindow::showSection()
{
    if (!m_pcntOptionen || !m_panSection)
        return;
    QWidget *sheet = m_pcntOptionen->currentWidget();
    if (!sheet)
        return;
    QString header = m_pcntOptionen->tabText(m_pcntOptionen->currentIndex());
    if (auto *nb = sheet->findChild<TNotebook *>()) {
        header += QStringLiteral(" - ") + nb->tabText(nb->currentIndex());
        // Fields changed while their check was held back (a reset) show their state again.
        if (nb->currentWidget() && nb->currentWidget()->objectName() == QLatin1String("pageProgemmPasswort"))
            edtProgPasswortChange();
    }
    // Removed after joining, so the marks of both the page name and the sub-page name go.
    m_panSection->setText(header.remove(QLatin1Char('&')));
    // A volume may have been mounted or dismounted outside the dialog meanwhile.
    TrueCryptChange();
    if (sheet->objectName() == QLatin1String("tabRestore"))
        btnRefreshRestoreListClick();
}
