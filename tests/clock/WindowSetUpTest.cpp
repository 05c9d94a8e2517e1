// Every window of the program is made with the shared set-up: the interface font at once,
// scaling and stored position at its first show.

#include <QLabel>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "activities/Aktivitaeten.h"
#include "clock/SplashScreen.h"
#include "clock/Starten.h"
#include "foundation/Var_und_Const.h"
#include "foundation/WindowFrame.h"
#include "protocol/Datumsformat.h"
#include "protocol/Protokoll.h"
#include "protocol/Quotierung.h"
#include "settings/Optionen.h"
#include "tools/Switcher.h"

TEST(WindowSetUp, EveryWindowTakesTheInterfaceFontFromItsFrame)
{
    const QFont saved = AppFont;
    AppFont = QFont(QStringLiteral("DejaVu Serif"), 11);
    const std::pair<const char *, std::function<QWidget *()>> windows[] = {
        {"options", [] { return new TfrmOptionen; }},         {"protocol", [] { return new TfrmProtokoll; }},
        {"activities", [] { return new TfrmAktivitaeten; }},  {"selector", [] { return new TfrmSwitcher; }},
        {"start dialog", [] { return new TfrmStart; }},       {"splash", [] { return new TSplashScreen; }},
        {"date format", [] { return new TfrmDatumsformat; }}, {"holidays", [] { return new TfrmQuotierung; }},
    };
    for (const auto &[name, make] : windows) {
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> w(make());
        EXPECT_NE(TWindowFrame::of(w.get()), nullptr);
        EXPECT_EQ(w->font().family(), AppFont.family());
        EXPECT_EQ(w->font().pointSize(), 11);
        // Controls without a font of their own follow it.
        if (const auto labels = w->findChildren<QLabel *>(); !labels.isEmpty())
            EXPECT_EQ(labels.first()->font().family(), AppFont.family());
    }
    AppFont = saved;
}
