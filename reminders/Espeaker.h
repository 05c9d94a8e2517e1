#pragma once
// The speech window: reads a text file or the clipboard's text aloud through the speech
// queue, or saves it as a wave file. The file side browses the mounted volumes, their
// folders and files; the clipboard side follows the clipboard. The language list holds the
// languages the installed synthesizer speaks.
//
// Each text to read or save goes into a temporary file of its own that the speech queue
// keeps until the entry has run, so neither closing the window nor a second request loses
// a text before it is spoken or saved.

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTreeView;
class SpeechQueue;
class TFormStorage;

class SpeechWindow : public QDialog
{
    Q_OBJECT
public:
    SpeechWindow(SpeechQueue *queue, const QString &synthesizer, QWidget *parent = nullptr);
    ~SpeechWindow() override;

    // The read or save buttons (all: the whole text, else the selection).
    void btnVorlesenClick(bool all);
    void btnStopClick();
    void btnCloseClick() { close(); }
    void rbtnAktionClick();
    void SelectSource(bool clipboard);
    // Loads a file into the editor; a file too large or not text is refused with a message.
    bool LoadFile(const QString &path);
    void LoadVoiceList();
    void ReloadTexts();
    void ApplyFont(const QFont &font);
    // The voice code of the chosen language (text 2 when the list is empty).
    QString ChosenVoice() const;

    // The wave file to save to (a dialog unless tests answer); empty: cancelled.
    static inline std::function<QString(QWidget *parent)> AskWaveFileHook;
    // Messages go here when set (tests), else to a message box.
    static inline std::function<void(const QString &text)> ShowMessageHook;
    // The largest file the editor takes.
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

    QPushButton *btnAllesVorlesen = nullptr, *btnMarkierungVorlesen = nullptr, *btnStop = nullptr,
                *btnClose = nullptr;
    QRadioButton *rbtnDatei = nullptr, *rbtnZwischenablage = nullptr, *rbtnVorlesen = nullptr,
                 *rbtnSpeichern = nullptr;
    QCheckBox *cbxZeilenumbruch = nullptr;
    QComboBox *cbbSprache = nullptr, *DriveComboBox = nullptr, *FilterComboBox = nullptr;
    QWidget *panDatei = nullptr, *panDateien = nullptr, *panMemo = nullptr;
    QSplitter *splitter = nullptr;
    QTreeView *DirectoryListBox = nullptr;
    QListView *FileListBox = nullptr;
    QLabel *lblDatei = nullptr;
    QPlainTextEdit *memoDatei = nullptr, *memoZwischenablage = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillDrives();
    void showFolder(const QString &folder);
    void applyFilter();
    void applyWrap();
    void clipboardChanged();
    void message(const QString &text);
    QString shownFile() const;
    void restore();

    SpeechQueue *m_queue;
    QString m_synthesizer;
    QFileSystemModel *m_dirs, *m_files;
    TFormStorage *m_storage;
    bool m_loading = false;
    int m_stage = 0;
    QMetaObject::Connection m_clipboard;
};

inline QPointer<SpeechWindow> speechWindow;

// The speech window of the running program (made when needed); null without speech queue.
QWidget *ShowEspeakWindow();
