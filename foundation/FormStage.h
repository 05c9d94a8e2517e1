#pragma once
// The stage byte of a long-lived window: 0 while it is created, 3 once created, higher
// values around showing, activation, hiding and closing. It only ever rises.

#include <QtGlobal>

class FormStage
{
public:
    quint8 value() const { return m_stage; }
    // Sets the stage to v when it is below v; a lower value is ignored.
    void raise(quint8 v)
    {
        if (m_stage < v)
            m_stage = v;
    }
    // The ready test of every long-lived window.
    bool ready() const { return m_stage > 2; }

private:
    quint8 m_stage = 0;
};
