/*
 * Builds a dialog that takes text from a file or the clipboard and hands it to a speech queue, to
 * be spoken or written to a wave file. The constructor creates and connects the widgets, then
 * restores the stored settings and with them the last file or its folder. A click on a read button
 * writes the text to a temporary file and queues that with the chosen voice. The label above the
 * file editor holds shared state: the path, with a marker in front once the text is edited. While
 * m_loading is set, changes made by the code do not count as the user's.
 */
#include "reminders/Espeaker.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QTreeView>
#include <QVBoxLayout>

#include "foundation/FlowLayout.h"
#include "foundation/FormStorage.h"
#include "foundation/Format.h"
#include "foundation/ProgramState.h"
#include "foundation/Tag.h"
#include "foundation/Texts.h"
#include "foundation/Translate.h"
#include "foundation/WindowFrame.h"
#include "platform/DesktopOpen.h"
#include "platform/RegularFile.h"
#include "reminders/EspeakVoices.h"
#include "reminders/NoticeWindows.h"
#include "reminders/ReminderModule.h"
#include "reminders/SpeechQueue.h"
#include "reminders/SpeechText.h"

namespace
{
// Stands in front of the path in lblDatei once the text has been edited. LoadFile sets an absolute
// path there, so a path cannot be mistaken for a marked one.
const QString Marker = QStringLiteral("* ");

// The object name matters beyond lookup: the entries given to the form storage, such as
// "cbbSprache.Tag", use these names. A tag of 0 leaves the widget without one.
template <class T> T *namedSpeechWidget(QWidget *parent, const char *name, int tag = 0)
{
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    if (tag)
        setTag(w, tag);
    return w;
}

// The filter list's pairs "name|mask|name|mask...".
QList<QPair<QString, QString>> filterPairs(const QString &text)
{
    const QStringList parts = text.split(u'|');
    QList<QPair<QString, QString>> pairs;
    // Stops before a last part that has no partner: "Text|*.txt|All|*.*" gives two pairs,
    // "Text|*.txt|All" only the first.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        pairs << qMakePair(parts[i], parts[i + 1]);
    return pairs;
}

QString withoutMarker(QString label)
{
    if (label.startsWith(Marker))
        label.remove(0, Marker.size());
    return label;
}
} // namespace

// The order matters: widgets and models first, then the connections, the form storage, and last
// restore(), which needs all of them. The queue is only pointed to, not owned, so it has to
// outlive the window.
SpeechWindow::SpeechWindow(SpeechQueue *queue, const QString &synthesizer, QWidget *parent)
    : QDialog(parent), m_queue(queue), m_synthesizer(synthesizer), m_dirs(new QFileSystemModel(this)),
      m_files(new QFileSystemModel(this))
{
    setObjectName(QStringLiteral("frmEspeak"));
    // Closing destroys the window, so settings have to be saved in closeEvent, and the next
    // request builds a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setTag(this, 5300);
    new TWindowFrame(this, QStringLiteral("eSpeak"), QSize(620, 400));
    new TSelectorEntry(this);

    auto *main = new QVBoxLayout(this);
    // The buttons, the source, the action and the options side by side, each group whole in
    // a line of its own where the window is narrower than all of them (a large font).
    auto *top = new TFlowLayout;
    auto *buttons = new QGridLayout;
    btnAllesVorlesen = namedSpeechWidget<QPushButton>(this, "btnAllesVorlesen", 5301);
    btnMarkierungVorlesen = namedSpeechWidget<QPushButton>(this, "btnMarkierungVorlesen", 5302);
    btnStop = namedSpeechWidget<QPushButton>(this, "btnStop", 5002);
    btnClose = namedSpeechWidget<QPushButton>(this, "btnClose", 1108);
    buttons->addWidget(btnAllesVorlesen, 0, 0);
    buttons->addWidget(btnMarkierungVorlesen, 1, 0);
    buttons->addWidget(btnStop, 0, 1);
    buttons->addWidget(btnClose, 1, 1);
    top->addLayout(buttons);
    // Radio buttons exclude each other within one parent. Source and action therefore each get a
    // parent widget of their own; in a common one, choosing "save" would uncheck the source.
    auto *source = namedSpeechWidget<QWidget>(this, "grpQuelle");
    auto *sl = new QVBoxLayout(source);
    sl->setContentsMargins(0, 0, 0, 0);
    rbtnDatei = namedSpeechWidget<QRadioButton>(source, "rbtnDatei", 5303);
    rbtnZwischenablage = namedSpeechWidget<QRadioButton>(source, "rbtnZwischenablage", 5304);
    rbtnDatei->setChecked(true);
    sl->addWidget(rbtnDatei);
    sl->addWidget(rbtnZwischenablage);
    auto *action = namedSpeechWidget<QWidget>(this, "grpAktion");
    auto *al = new QVBoxLayout(action);
    al->setContentsMargins(0, 0, 0, 0);
    rbtnVorlesen = namedSpeechWidget<QRadioButton>(action, "rbtnVorlesen", 5310);
    rbtnSpeichern = namedSpeechWidget<QRadioButton>(action, "rbtnSpeichern", 5311);
    rbtnVorlesen->setChecked(true);
    al->addWidget(rbtnVorlesen);
    al->addWidget(rbtnSpeichern);
    top->addWidget(source);
    top->addWidget(action);
    cbxZeilenumbruch = namedSpeechWidget<QCheckBox>(this, "cbxZeilenumbruch", 5307);
    cbxZeilenumbruch->setChecked(true);
    cbbSprache = namedSpeechWidget<QComboBox>(this, "cbbSprache");
    cbbSprache->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *options = new QVBoxLayout;
    options->addWidget(cbxZeilenumbruch);
    options->addWidget(cbbSprache);
    top->addLayout(options);
    main->addLayout(top);

    // The file side: volumes, folders, files and filter beside the editor.
    panDatei = namedSpeechWidget<QWidget>(this, "panDatei");
    auto *dl = new QVBoxLayout(panDatei);
    dl->setContentsMargins(0, 0, 0, 0);
    splitter = namedSpeechWidget<QSplitter>(panDatei, "splitter");
    panDateien = namedSpeechWidget<QWidget>(splitter, "panDateien");
    auto *fl = new QVBoxLayout(panDateien);
    fl->setContentsMargins(0, 0, 0, 0);
    DriveComboBox = namedSpeechWidget<QComboBox>(panDateien, "DriveComboBox");
    DirectoryListBox = namedSpeechWidget<QTreeView>(panDateien, "DirectoryListBox");
    FileListBox = namedSpeechWidget<QListView>(panDateien, "FileListBox");
    FilterComboBox = namedSpeechWidget<QComboBox>(panDateien, "FilterComboBox");
    fl->addWidget(DriveComboBox);
    fl->addWidget(DirectoryListBox, 1);
    fl->addSpacing(10);
    fl->addWidget(FileListBox, 1);
    fl->addWidget(FilterComboBox);
    panMemo = namedSpeechWidget<QWidget>(splitter, "panMemo");
    auto *ml = new QVBoxLayout(panMemo);
    ml->setContentsMargins(0, 0, 0, 0);
    lblDatei = namedSpeechWidget<QLabel>(panMemo, "lblDatei");
    // A file name may contain characters that look like markup; as plain text the path is shown as
    // it is.
    lblDatei->setTextFormat(Qt::PlainText);
    lblDatei->setCursor(Qt::PointingHandCursor);
    lblDatei->setContextMenuPolicy(Qt::CustomContextMenu);
    // Underline and hand cursor make the label look like a link; eventFilter handles the click on
    // it.
    QFont underlined = lblDatei->font();
    underlined.setUnderline(true);
    lblDatei->setFont(underlined);
    memoDatei = namedSpeechWidget<QPlainTextEdit>(panMemo, "memoDatei");
    ml->addWidget(lblDatei);
    ml->addWidget(memoDatei, 1);
    splitter->addWidget(panDateien);
    splitter->addWidget(panMemo);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 420});
    dl->addWidget(splitter);
    main->addWidget(panDatei, 1);
    memoZwischenablage = namedSpeechWidget<QPlainTextEdit>(this, "memoZwischenablage");
    memoZwischenablage->hide();
    main->addWidget(memoZwischenablage, 1);

    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    m_dirs->setRootPath(QString());
    DirectoryListBox->setModel(m_dirs);
    // Leaves only the first column, the name; size, type and date would not fit the narrow tree.
    for (int c = 1; c < m_dirs->columnCount(); ++c)
        DirectoryListBox->hideColumn(c);
    DirectoryListBox->setHeaderHidden(true);
    // The folders are read in the background: the shown folder comes into view once they are.
    connect(m_dirs, &QFileSystemModel::directoryLoaded, this,
            [this] { DirectoryListBox->scrollTo(DirectoryListBox->currentIndex()); });
    m_files->setFilter(QDir::Files | QDir::Hidden | QDir::System);
    // Files that do not match the filter are hidden; by default the model would show them greyed
    // out.
    m_files->setNameFilterDisables(false);
    FileListBox->setModel(m_files);

    connect(btnAllesVorlesen, &QPushButton::clicked, this, [this] { btnVorlesenClick(true); });
    connect(btnMarkierungVorlesen, &QPushButton::clicked, this, [this] { btnVorlesenClick(false); });
    connect(btnStop, &QPushButton::clicked, this, &SpeechWindow::btnStopClick);
    connect(btnClose, &QPushButton::clicked, this, &SpeechWindow::btnCloseClick);
    // One button of each pair is enough to listen to: since the pair is exclusive, choosing the
    // other one toggles this one too.
    connect(rbtnZwischenablage, &QRadioButton::toggled, this, [this](bool on) { SelectSource(on); });
    connect(rbtnSpeichern, &QRadioButton::toggled, this, [this] { rbtnAktionClick(); });
    connect(cbxZeilenumbruch, &QCheckBox::toggled, this, [this] { applyWrap(); });
    connect(cbbSprache, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The tag, not the current index, is what the form storage keeps. It follows only the
        // user's choice, so refilling the list leaves the stored value alone.
        if (!m_loading && i >= 0)
            setTag(cbbSprache, i);
    });
    connect(FilterComboBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Until restore() has finished, or while the list is refilled, the index changes without
        // the user; writing the tag then would overwrite the stored choice. The -1 that clearing
        // the list reports is left out as well.
        if (!m_loading && m_stage >= 2 && i >= 0)
            setTag(FilterComboBox, i);
        applyFilter();
    });
    // The signals activated and clicked come only from the user. showFolder can therefore set the
    // current volume and folder itself without being called again.
    connect(DriveComboBox, &QComboBox::activated, this,
            [this](int i) { showFolder(DriveComboBox->itemData(i).toString()); });
    connect(DirectoryListBox, &QTreeView::clicked, this,
            [this](const QModelIndex &i) { showFolder(m_dirs->filePath(i)); });
    connect(FileListBox, &QListView::clicked, this, [this](const QModelIndex &i) {
        const QString path = m_files->filePath(i);
        // A click on the file shown with edits reloads it: the edits are discarded.
        if (path != shownFile() || lblDatei->text().startsWith(Marker))
            LoadFile(path);
    });
    connect(memoDatei, &QPlainTextEdit::textChanged, this, [this] {
        // Without a file there is nothing to mark, and a marked path is not marked twice.
        // m_loading keeps the text set by LoadFile from counting as an edit.
        if (!m_loading && !lblDatei->text().isEmpty() && !lblDatei->text().startsWith(Marker))
            lblDatei->setText(Marker + lblDatei->text());
    });
    lblDatei->installEventFilter(this);
    connect(lblDatei, &QLabel::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        QAction *copy = menu.addAction(::text(5309));
        copy->setObjectName(QStringLiteral("mnuKopierePfad"));
        if (menu.exec(lblDatei->mapToGlobal(pos)) == copy)
            QApplication::clipboard()->setText(shownFile());
    });

    // Each entry names a widget and one of its properties. The label's caption is among them, so
    // the path of the last file is kept, possibly with its marker, which restore() takes off.
    m_storage =
        new TFormStorage(this, QStringLiteral("FormStorageEspeak"), QStringLiteral("eSpeak"),
                         {QStringLiteral("cbbSprache.Tag"), QStringLiteral("rbtnZwischenablage.Checked"),
                          QStringLiteral("panDateien.Width"), QStringLiteral("cbxZeilenumbruch.Checked"),
                          QStringLiteral("FilterComboBox.Tag"), QStringLiteral("lblDatei.Caption"),
                          QStringLiteral("rbtnSpeichern.Checked")});
    m_storage->StorePosition = false;
    m_storage->OnSavePlacement = [this](QObject *) {
        // The width belongs to the splitter's layout, so it is copied into a property of the panel
        // just before saving; restore() reads the same property back.
        panDateien->setProperty("Width", splitter->sizes().value(0));
    };
    fillDrives();
    m_stage = 1;
    restore();
}

SpeechWindow::~SpeechWindow()
{
    // The application's clipboard outlives the window, so the connection ends here, before the
    // editor it fills is destroyed. If none was made, this does nothing.
    disconnect(m_clipboard);
}

// Puts the stored settings into effect in a fixed order: the values first, then the texts and
// lists, and only then the selections, because an index can be set only in a filled list. The file
// is loaded last, once m_loading is off again.
void SpeechWindow::restore()
{
    m_loading = true;
    setTag(cbbSprache, -1); // nothing stored: the language of the interface
    RestoreFormStorageFromIni(m_storage, QString());
    TranslateForm(this);
    ReloadTexts();
    // A width of 50 or less, also the 0 of a missing value, keeps the default division. The editor
    // gets the rest of 620 but at least 200: 250 gives 250 and 370, while 500 gives 500 and 200.
    if (const int w = panDateien->property("Width").toInt(); w > 50)
        splitter->setSizes({w, qMax(200, 620 - w)});
    // The tag is still -1 when nothing was stored. The entry whose code, the part before the first
    // blank, equals text 2 is then chosen; if there is none, the selection ends up empty.
    if (tagOf(cbbSprache) < 0) {
        for (int i = 0; i < cbbSprache->count(); ++i)
            if (cbbSprache->itemText(i).section(u' ', 0, 0) == ::text(2))
                setTag(cbbSprache, i);
    }
    cbbSprache->setCurrentIndex(qBound(-1, tagOf(cbbSprache), cbbSprache->count() - 1));
    // The inner qMax keeps the upper bound from falling below the lower one when the list is
    // empty, which qBound does not allow.
    FilterComboBox->setCurrentIndex(qBound(0, tagOf(FilterComboBox), qMax(0, FilterComboBox->count() - 1)));
    // Called directly because a restored value equal to the default toggles nothing, so no signal
    // would bring the captions and the wrapping in line.
    rbtnAktionClick();
    applyWrap();
    // The label is emptied until a file is really loaded. Otherwise it would name a file whose
    // text is not in the editor.
    const QString stored = withoutMarker(lblDatei->text());
    lblDatei->clear();
    m_loading = false;
    if (!stored.isEmpty() && QFileInfo(stored).isFile()) {
        showFolder(QFileInfo(stored).absolutePath());
        // If the file has gone but its folder still exists, that folder is shown; failing that,
        // the home folder.
        LoadFile(stored);
    } else if (!stored.isEmpty() && QFileInfo(QFileInfo(stored).absolutePath()).isDir()) {
        showFolder(QFileInfo(stored).absolutePath());
    } else {
        showFolder(QDir::homePath());
    }
    // Repeats what a toggle during the restore may already have done, which is harmless since
    // SelectSource connects to the clipboard only once.
    SelectSource(rbtnZwischenablage->isChecked());
    m_stage = 2;
}

// Each entry shows the volume's name with its root, as "Data (/mnt/data)", or the root alone if
// the volume has no other name. The root is kept as item data, which showFolder looks up.
void SpeechWindow::fillDrives()
{
    DriveComboBox->clear();
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady())
            continue;
        const QString root = v.rootPath();
        // Pseudo file systems of the kernel hold nothing to read.
        if (root.startsWith(QLatin1String("/proc")) || root.startsWith(QLatin1String("/sys")) ||
            root.startsWith(QLatin1String("/dev")) || root.startsWith(QLatin1String("/run")))
            continue;
        const QString name =
            v.displayName() == root ? root : v.displayName() + QStringLiteral(" (") + root + u')';
        DriveComboBox->addItem(name, root);
    }
}

// Brings volume, folder tree and file list to the same folder. An empty path or one that is no
// folder changes nothing, so all three stay as they were.
void SpeechWindow::showFolder(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QString root = QStorageInfo(folder).rootPath();
    const int drive = DriveComboBox->findData(root);
    // The volume may be one that fillDrives left out; the box then keeps its selection.
    if (drive >= 0)
        DriveComboBox->setCurrentIndex(drive);
    const QModelIndex index = m_dirs->index(folder);
    DirectoryListBox->setCurrentIndex(index);
    DirectoryListBox->scrollTo(index);
    DirectoryListBox->expand(index);
    // The list shows whatever lies under its root index, so it needs the index of the new folder
    // each time; setting the model's root path alone would not move the view.
    FileListBox->setRootIndex(m_files->setRootPath(folder));
}

void SpeechWindow::applyFilter()
{
    const auto pairs = filterPairs(::text(208));
    // The boxes' entries come from the same text 208 in the same order, so the index fits both.
    // While the list is cleared the index is -1, and the mask falls back to every file.
    const int i = FilterComboBox->currentIndex();
    const QString mask = i >= 0 && i < pairs.size() ? pairs[i].second : QStringLiteral("*.*");
    // A mask may hold several patterns: "*.txt;*.md" becomes two name filters.
    QStringList masks = mask.split(u';', Qt::SkipEmptyParts);
    // "*.*" means every file, also those without an extension.
    if (masks.contains(QStringLiteral("*.*")))
        masks = {QStringLiteral("*")};
    m_files->setNameFilters(masks);
}

void SpeechWindow::applyWrap()
{
    const bool wrap = cbxZeilenumbruch->isChecked();
    for (QPlainTextEdit *m : {memoDatei, memoZwischenablage}) {
        m->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        // Wrapped lines need no horizontal scroll bar, so it is switched off rather than left to
        // appear when needed.
        m->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    }
}

void SpeechWindow::ReloadTexts()
{
    // The old value is put back at the end instead of false, because restore() calls this while it
    // is loading itself and must stay in that state.
    const bool loading = m_loading;
    m_loading = true;
    const int filter = FilterComboBox->currentIndex();
    FilterComboBox->clear();
    for (const auto &p : filterPairs(::text(208)))
        FilterComboBox->addItem(p.first);
    // The selection is kept by position. On the first fill there is none, so -1 becomes 0, the
    // first filter.
    FilterComboBox->setCurrentIndex(qMax(0, filter));
    m_loading = loading;
    LoadVoiceList();
    lblDatei->setToolTip(::text(5308));
    setWindowTitle(::text(5300));
    applyFilter();
}

// Runs the synthesizer each time to learn its voices and fills the box with the matching entries.
// If that yields nothing, the full list is offered.
void SpeechWindow::LoadVoiceList()
{
    const bool loading = m_loading;
    m_loading = true;
    // A current selection wins over the tag. On the first fill the box is still empty, so the
    // stored tag decides, with -1 taken as 0.
    const int chosen =
        cbbSprache->currentIndex() >= 0 ? cbbSprache->currentIndex() : qMax(0, tagOf(cbbSprache));
    QStringList entries;
    for (int id = 900; id <= 965; ++id)
        entries << ::text(id);
    cbbSprache->clear();
    cbbSprache->addItems(OfferedLanguageEntries(entries, ReadEspeakVoices(m_synthesizer)));
    // The filtered list can be shorter than before, so the index is held to the last entry; an
    // empty list gives -1, no selection.
    cbbSprache->setCurrentIndex(qMin(chosen, cbbSprache->count() - 1));
    m_loading = loading;
}

QString SpeechWindow::ChosenVoice() const
{
    const QString entry = cbbSprache->currentText();
    if (cbbSprache->count() == 0 || entry.isEmpty())
        return ::text(2);
    // The code stands before the first blank: "de German" gives "de".
    return entry.section(u' ', 0, 0);
}

void SpeechWindow::ApplyFont(const QFont &f)
{
    if (f != font())
        setFont(f);
    // The label has a font of its own for the underline, so it is derived again from the new font.
    QFont underlined = f;
    underlined.setUnderline(true);
    lblDatei->setFont(underlined);
}

QString SpeechWindow::shownFile() const
{
    return withoutMarker(lblDatei->text());
}

void SpeechWindow::message(const QString &text)
{
    if (ShowMessageHook)
        ShowMessageHook(text);
    else
        QMessageBox::information(this, windowTitle(), text);
}

// Reads and decodes the file before touching the editor, so a refused file leaves the former text
// and path in place.
bool SpeechWindow::LoadFile(const QString &path)
{
    // Only an ordinary file is read: a FIFO would wait for a writer, a device never end.
    QByteArray bytes;
    switch (platform::readRegularFile(path, MaxFileBytes, bytes)) {
    case platform::RegularFileRead::Read:
        break;
    case platform::RegularFileRead::TooLarge:
        // The limit is given in whole mebibytes, 4 for the present constant.
        message(Format(::text(8301), {path, QString::number(MaxFileBytes / (1024 * 1024))}));
        return false;
    case platform::RegularFileRead::NotRegular:
        message(Format(::text(8302), {path}));
        return false;
    case platform::RegularFileRead::Unreadable:
        message(Format(::text(8303), {path}));
        return false;
    }
    const std::optional<QString> text = SpeechTextOfBytes(bytes);
    if (!text) {
        message(Format(::text(8302), {path}));
        return false;
    }
    // Setting the text emits textChanged, which would put the marker before the path still shown;
    // m_loading prevents that.
    m_loading = true;
    memoDatei->setPlainText(*text);
    lblDatei->setText(QFileInfo(path).absoluteFilePath());
    m_loading = false;
    applyWrap();
    // The folder is changed only when needed, for instance when the path comes from the stored
    // settings and not from a click in the list.
    if (m_files->rootPath() != QFileInfo(path).absolutePath())
        showFolder(QFileInfo(path).absolutePath());
    const QModelIndex index = m_files->index(path);
    if (index.isValid())
        FileListBox->setCurrentIndex(index);
    return true;
}

void SpeechWindow::SelectSource(bool clipboard)
{
    panDatei->setVisible(!clipboard);
    memoZwischenablage->setVisible(clipboard);
    // The connection itself serves as the flag for "following the clipboard", so repeated calls do
    // not connect twice. The first fill is made by hand, since the signal reports only later
    // changes.
    if (clipboard && !m_clipboard) {
        m_clipboard = connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
                              &SpeechWindow::clipboardChanged);
        clipboardChanged();
    } else if (!clipboard && m_clipboard) {
        disconnect(m_clipboard);
        m_clipboard = {};
    }
}

void SpeechWindow::clipboardChanged()
{
    // Cleared first, so content without text, such as an image, leaves the editor empty. Edits
    // made here last only until the clipboard changes.
    memoZwischenablage->clear();
    const QString text = QApplication::clipboard()->text();
    if (!text.isEmpty())
        memoZwischenablage->setPlainText(text);
}

void SpeechWindow::rbtnAktionClick()
{
    const bool save = rbtnSpeichern->isChecked();
    // The tag is the number of the caption's text, so the same two buttons read "all" and
    // "selection" in words that fit reading or saving.
    setTag(btnAllesVorlesen, save ? 5312 : 5301);
    setTag(btnMarkierungVorlesen, save ? 5313 : 5302);
    btnAllesVorlesen->setText(::text(tagOf(btnAllesVorlesen)));
    btnMarkierungVorlesen->setText(::text(tagOf(btnMarkierungVorlesen)));
}

// Takes the text from the editor of the chosen source, writes it as UTF-8 to a temporary file and
// queues it. Nothing is queued when the file dialog is cancelled, the text or selection is empty,
// or there is no queue.
void SpeechWindow::btnVorlesenClick(bool all)
{
    QPushButton *pressed = all ? btnAllesVorlesen : btnMarkierungVorlesen;
    // While the file dialog is open, no second request can be started from these buttons.
    for (QPushButton *b : {btnAllesVorlesen, btnMarkierungVorlesen, btnStop})
        b->setEnabled(false);
    const bool save = rbtnSpeichern->isChecked();
    QString wave;
    if (save)
        wave = AskWaveFileHook ? AskWaveFileHook(this)
                               : QFileDialog::getSaveFileName(this, QString(), QString(),
                                                              QStringLiteral("Wave Sound (*.wav)"));
    // "speech" becomes "speech.wav"; a name that already has a suffix is left as it is.
    if (save && !wave.isEmpty() && QFileInfo(wave).suffix().isEmpty())
        wave += QStringLiteral(".wav");
    if (m_queue && (!save || !wave.isEmpty())) {
        // Reading replaces what is being spoken, while saving is queued without stopping it.
        if (!save)
            m_queue->StopSpeaking();
        QPlainTextEdit *memo = rbtnDatei->isChecked() ? memoDatei : memoZwischenablage;
        // Qt marks paragraph ends in a selection with U+2029.
        const QString text =
            all ? memo->toPlainText() : memo->textCursor().selectedText().replace(QChar(0x2029), u'\n');
        if (!text.isEmpty()) {
            // A file of its own for each request; the queue deletes it once it has run.
            QTemporaryFile tmp(UserDir + QStringLiteral("eSpeak-XXXXXX.tmp"));
            // The object goes out of scope before the queue reads the file; with automatic removal
            // the text would be gone by then.
            tmp.setAutoRemove(false);
            // The flush writes out what is still buffered, so a full disk shows here and not as a
            // cut-off text later.
            if (tmp.open() && tmp.write(text.toUtf8()) >= 0 && tmp.flush()) {
                tmp.close();
                const QString voice = ChosenVoice();
                const int id = save ? m_queue->SpeakToWave(tmp.fileName(), wave, voice, true)
                                    : m_queue->SpeakFile(tmp.fileName(), voice, true);
                // With an id of 0 the file is removed here; otherwise it is left to the queue.
                if (id == 0)
                    QFile::remove(tmp.fileName());
            } else {
                // Automatic removal is off, so a file that could not be written completely has to
                // be removed by hand.
                tmp.remove();
            }
        }
    }
    for (QPushButton *b : {btnAllesVorlesen, btnMarkierungVorlesen, btnStop})
        b->setEnabled(true);
    // Disabling the button that has the focus moves the focus on, so it is given back for the next
    // key press.
    pressed->setFocus();
}

void SpeechWindow::btnStopClick()
{
    for (QPushButton *b : {btnAllesVorlesen, btnMarkierungVorlesen, btnStop})
        b->setEnabled(false);
    if (m_queue)
        m_queue->StopSpeaking();
    for (QPushButton *b : {btnAllesVorlesen, btnMarkierungVorlesen, btnStop})
        b->setEnabled(true);
    btnStop->setFocus();
}

// QLabel has no clicked signal, so the release of the left button is caught here and opens the
// shown file. The event counts as handled then; everything else goes on to the dialog, and without
// a file nothing is opened.
bool SpeechWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblDatei && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !shownFile().isEmpty()) {
        platform::desktopOpener().open(shownFile(), QFileInfo(shownFile()).absolutePath());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SpeechWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The size at the first showing becomes the smallest one. Afterwards the minimum width is
    // normally past 100, so showing the window again after enlarging it does not raise the limit.
    if (minimumWidth() < 100)
        setMinimumSize(size());
}

void SpeechWindow::closeEvent(QCloseEvent *event)
{
    // Only the settings: the texts handed to the queue stay until they have been spoken.
    SaveFormStorageToIni(m_storage, QString());
    QDialog::closeEvent(event);
}

QWidget *ShowEspeakWindow()
{
    // The pointer is a QPointer and becomes null when the closed window is deleted, so there is
    // one window at a time and a new one after closing. The caller has to show it.
    if (!speechWindow) {
        if (!Reminders)
            return nullptr;
        speechWindow = new SpeechWindow(&Reminders->Speech(), Reminders->Speech().program());
    }
    return speechWindow;
}
