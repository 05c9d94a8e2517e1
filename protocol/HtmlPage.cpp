#include "protocol/HtmlPage.h"

#include "foundation/Codec1252.h"
#include "foundation/FileCopy.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"
#include "foundation/Var_und_Const.h"

QString HtmlPageHead(const QString &title)
{
    const QString t = title.toHtmlEscaped();
    return QStringLiteral("<!DOCTYPE html>\r\n<html><head><meta charset=\"windows-1252\"><title>") + t +
           QStringLiteral("</title></head><body><center>\r\n<b>") + t + QStringLiteral("</b><br>\r\n");
}

QString HtmlPageFoot()
{
    return QStringLiteral("<br><b>") + Format(text(1217), {ProgramTitle, ProgramVersion}).toHtmlEscaped() +
           QStringLiteral("</b>\r\n</center></body></html>");
}

QString WriteHtmlFile(const QString &fileName, const QString &html)
{
    QString dir = UserDir + QStringLiteral("HTML");
    const QString file = dir + u'/' + fileName;
    if (!EnsureDirectory(dir, false) || !WriteFileSafely(file, cp1252::encode(html))) {
        ShowMessage(MessageKind::Error, Format(text(107), {file}));
        return QString();
    }
    return file;
}
