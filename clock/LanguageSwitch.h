#pragma once
// Switching the language at run time: the name tables, every window's captions, the texts
// windows fill in code, the special activity names that carry the language, and the client.
// The steps come in as callbacks (the windows that exist), so tests can follow the order.

#include <QString>
#include <functional>

class MainParameterFile;

// The name of the current activity after a switch: "Abwesend ..." / "Away ..." and
// "Pause" / "Break" in the new language; every other name (the user's own) stays.
QString ActivityNameAfterSwitch(const QString &name);

// Saves the language: under [USB] when the program runs from a stick (the options' USB box
// ticked), else in the user's section.
bool SaveLanguage(MainParameterFile &main, const QString &userSection, int offset, bool usbTicked);

// The stored language (LanguageGerman or LanguageEnglish): from [USB] when the program runs
// from a stick, else from the user's section; English when none is stored.
int StoredLanguage(const MainParameterFile &main, const QString &userSection);

// The texts the program's windows fill in code, re-read by those that exist (options,
// protocol, selector, holidays).
void ReloadOpenWindowTexts();
// Every window translated from its tags, then ReloadOpenWindowTexts.
void TranslateOpenWindows();

class TLanguageSwitch
{
public:
    std::function<void()> TranslateWindows;     // every window's captions by their tags
    std::function<void()> SetProgramTitle;      // application title from the clock's caption
    std::function<void()> ReloadWindowTexts;    // texts filled in code, window by window
    std::function<void()> SendClientSettings;   // the client switches too
    std::function<void()> RebuildActivityMenus; // the special items carry texts
    std::function<QString()> CurrentActivity;
    std::function<void(const QString &)> SetCurrentActivity;

    // The switch to LanguageOffset as it is now; running: the clock window runs (stage > 6).
    void Switch(bool running);
};
