/*
 * Keeps named steps in a list whose order is the order of execution, and runs them one after
 * another with the same context. Names serve as anchors for placing steps and for reporting
 * failures.
 */
#include "clock/MinuteTasks.h"

#include <exception>

void MinuteTasks::add(const QString &name, Step step)
{
    m_steps.push_back({name, std::move(step)});
}

void MinuteTasks::insertBefore(const QString &before, const QString &name, Step step)
{
    for (auto it = m_steps.begin(); it != m_steps.end(); ++it)
        if (it->name == before) {
            // The insertion invalidates the iterator, so the loop has to be left at once.
            m_steps.insert(it, {name, std::move(step)});
            return;
        }
    add(name, std::move(step));
}

void MinuteTasks::insertAfter(const QString &after, const QString &name, Step step)
{
    for (auto it = m_steps.begin(); it != m_steps.end(); ++it)
        if (it->name == after) {
            // Two steps put after the same anchor end up in reverse order of their insertion.
            m_steps.insert(it + 1, {name, std::move(step)});
            return;
        }
    add(name, std::move(step));
}

QStringList MinuteTasks::names() const
{
    QStringList n;
    for (const Entry &e : m_steps)
        n << e.name;
    return n;
}

void MinuteTasks::run(const MinuteContext &context)
{
    // A copy: a step may add steps (they run from the next minute on).
    const std::vector<Entry> steps = m_steps;
    for (const Entry &e : steps) {
        bool failed = false;
        try {
            e.step(context);
        } catch (const std::exception &) {
            failed = true;
        } catch (...) {
            failed = true;
        }
        // The handler runs outside the try block, so an exception from it would end the whole run.
        if (failed && OnStepFailed)
            OnStepFailed(e.name);
    }
}
