#pragma once
// Times and dates spelt for the speech output, in the current language (LanguageOffset).

#include <QString>

#include "foundation/DateTime.h"

// German "14 Uhr 5", "14 Uhr"; English "5 minutes past 2 pm", "a quarter to 3 pm",
// "half past 2 pm", "2 pm".
QString TimeToSpeechText(TDateTime time);

// German "erste Januar 2025", "einundzwanzigste März 2024"; English
// January "1st" 2025, March 20 "1st" 2024, March 12"th" 2024 (the double quotes are part
// of the text; the speech program reads them).
// "" for a value that is no date.
QString DateToSpeechText(TDateTime date);
