#pragma once
// Whether the program's regional formats (FormatSettings) came from a region the system
// names, or are the defaults of a system without one (the "C" locale of a bare session).
// Set by InitFormatSettings.

bool FormatsFromRegion();
