#pragma once
// What tymclock does before its start-up chain: make sure it is the only instance of this
// user (a later start hands its command line over and ends), then decide where the
// settings and the data live.
//
// Test hooks (environment variables, in builds with the tests only; both files get one
// JSON object a line):
// - TYM_TEST_RECEIVED_LOG=<file>: the running instance appends
//   {"event":"guarding","pid":N} once it holds the lock and listens, and
//   {"event":"received","pid":N,"text":"..."} for every command line handed over to it.
// - TYM_TEST_MESSAGE_LOG=<file>: the messages of this gate are appended as
//   {"event":"message","pid":N,"text":"..."} instead of being shown in a message box.

#include <QStringList>

class SingleInstanceGuard;

// Runs the gate with the program's parameters. Returns -1 when this start goes on, else
// the exit code the program ends with.
int RunStartGate(const QStringList &parameters);

// The guard of this run (null before the gate ran or when it ended the start).
SingleInstanceGuard *InstanceGuard();

// The settings file asks for the data volume to be mounted at the start: the data folder is
// then made by the clock after the mount, never before it.
bool MountsDataVolumeAtStart(const QString &settingsFile);
