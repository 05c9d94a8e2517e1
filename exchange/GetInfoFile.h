#pragma once
// The notice window: fetches the timed notices from the update server (info_de.txt or
// info_en.txt), keeps the newest whole copy in the user data folder and shows the first
// notice valid today in a box that does not block. Without a download, or when it fails,
// the kept copy serves. The kept copy is replaced only by a download that is whole.

#include <QByteArray>
#include <QDate>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;

// Makes bytes (a whole notice file) the kept copy at path, replaced whole or not at all.
bool SaveKeptNoticeCopy(const QString &path, const QByteArray &bytes);

class InfoFileWindow : public QWidget
{
    Q_OBJECT
public:
    explicit InfoFileWindow(QWidget *parent = nullptr);
    ~InfoFileWindow() override;

    // Today as the notices are read; tests put a day of their own in place.
    static inline std::function<QDate()> Today;

    QLabel *lblSuche = nullptr;
    QProgressBar *aniUpdate = nullptr;
    QPushButton *btnAbbrechen = nullptr;

    // mode 2 shows a record's notice line; download fetches the file first, else only the
    // kept copy is read. The window closes itself when done.
    void SearchInfoFile(int mode, bool download);
    void btnAbbrechenClick();
    // The kept copy in the user data folder.
    static QString KeptCopy();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void EvaluateInfoFile();
    void abortRequest();

    QNetworkAccessManager *m_net = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    bool m_download = false;
    bool m_evaluated = false;
    int m_mode = 2;
    bool m_placed = false;
};

inline QPointer<InfoFileWindow> infoFileWindow;
