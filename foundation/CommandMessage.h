#pragma once
// The one report a window sends upwards: a command word followed by its parameters,
// e.g. {"ACTIVITY", context, name, remark}.

#include <QStringList>
#include <functional>

class QObject;

using CommandMessage = QStringList;
using TCommandEvent = std::function<void(QObject *sender, const CommandMessage &message)>;
using TNotifyEvent = std::function<void(QObject *sender)>;
