#pragma once
// Mounting and dismounting the data and the backup volume from the options' settings,
// one operation per volume at a time, with the messages the user sees.
//
// The drive field names the folder the volume is mounted on: an absolute path as it
// stands, a drive letter as the folder "TymVolumes/<letter>" in the home folder.

#include <QObject>
#include <functional>
#include <memory>

#include "platform/VolumeTool.h"

class SettingsStore;

class TVolumes : public QObject
{
public:
    enum Volume { Data = 1, Backup = 2 };

    explicit TVolumes(const SettingsStore &store, QObject *parent = nullptr);
    ~TVolumes() override;

    // The folder a drive field stands for.
    static QString VolumeFolder(const QString &driveField);
    platform::VolumeSpec specOf(Volume v) const;
    QString programName() const; // "VeraCrypt" or "TrueCrypt", as the messages name it

    // Start one operation; false when nothing was started (a message says why where the
    // flags allow it). interactive: report success too; showMessages: busy and failures.
    // whenDone runs once a started operation has ended, either way.
    bool Mount(Volume v, bool interactive, bool showMessages, std::function<void()> whenDone = {});
    bool Dismount(Volume v, bool interactive, bool showMessages);
    // The same, returning once the operation has ended (the event loop keeps running).
    void MountAndWait(Volume v, bool showMessages);
    void DismountAndWait(Volume v, bool showMessages);
    // An operation of the volume runs, through this holder or any other of the program.
    bool busy(Volume v) const;
    static bool BusyInProgram(Volume v);
    // Whether the volume can be worked on: its program and its container are there and its
    // drive field is filled in.
    bool ready(Volume v) const;
    bool mounted(Volume v) const;
    // True when folder is mountPoint or lies inside it.
    static bool Holds(const QString &mountPoint, const QString &folder);

    // The key files of each volume (index Volume - 1), as the key-file lists hold them.
    QStringList KeyFiles[2];

    // Seams for tests.
    platform::VolumeTools tools;
    std::function<bool(const QString &folder)> isMounted = platform::IsMounted;
    // Asks the user before the volume holding the data folder is dismounted; true for Yes.
    std::function<bool(const QString &question, const QString &caption)> confirm;
    // Called after every operation, and when one of another holder starts or ends (the
    // options recompute their controls).
    std::function<void()> onChanged;
    // The volume program to look for ("veracrypt" or "truecrypt"): on the search path, else
    // in the folders its installers use. Empty when there is none.
    static QString FindProgram(const QString &name);

    // Whether the container's time stamp is set back after a dismount.
    bool keepsTimestamp(Volume v) const;

private:
    void keepTimestamp(Volume v, const QString &container);
    QString programOf(const platform::VolumeSpec &s) const;
    bool start(Volume v, bool mount, bool interactive, bool showMessages,
               std::function<void()> whenDone = {});

    void setBusy(Volume v, bool on);

    const SettingsStore &m_store;
    std::unique_ptr<platform::VolumeTool> m_tool[2];
    bool m_running[2] = {false, false};
};
