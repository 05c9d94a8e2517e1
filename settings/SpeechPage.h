#pragma once
// The speech settings of the options' eSpeak page: the voice variant, volume and speed as
// the synthesizer is given them, and the signal choices that need a synthesizer.

#include <QString>
#include <array>
#include <utility>

// The voice variant of a value -4..8 ("+f4" .. "+croak"); empty for 0 and out of range.
QString EspeakVariant(int value);
// The modifier text kept in the settings: variant + " -a <volume> -s <speed> ".
QString EspeakModify(int variant, int volume, int speed);

// The seven signal choices that speak, each with the choice that takes over when no
// synthesizer is there.
inline constexpr std::array<std::pair<const char *, const char *>, 7> SpeechChoices{{
    {"rbtnSoundEspeak", "rbtnSoundOn"},
    {"rbtnStundengongEspeak", "rbtnStundengongOn"},
    {"rbtnMikropauseEspeak", "rbtnMikropauseOn"},
    {"rbtnRuhepauseEspeak", "rbtnRuhepauseOn"},
    {"rbtnRemAktEspeak", "rbtnBalloon"},
    {"rbtnNeueErinnerungEspeak", "rbtnNeueErinnerungOn"},
    {"rbtnRepeatEspeak", "rbtnRepeatOn"},
}};
