#pragma once
// Why a field did not take what was typed, shown at the field itself: a note beside it that
// stays a few seconds, while typing goes on, without a message box in the way, and goes when
// the user moves on to another field or starts a new try; clicks go through it. (Qt's own tool tip closes at
// the next key, before anyone could read it.)

class QString;
class QWidget;

void ShowFieldHint(QWidget *field, const QString &reason);
// Puts the note away (a new try in a field).
void HideFieldHint();
// The note shown now; empty when none is.
QString FieldHintText();
