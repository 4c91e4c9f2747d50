#pragma once

#include <QRandomGenerator>
#include <QString>

#include <functional>
#include <vector>

class MiniPtProgram;
class ScriptedModalUi;

// What a teacher does with the console during a lesson, as a table of actions run through the
// real buttons, menus and dialogs. Every dialog an action opens is answered by the scripted
// modal seam from answers queued just before; answers left over are dropped afterwards, so one
// action's answer never reaches another action's dialog.
class TeacherActions
{
public:
    TeacherActions(MiniPtProgram &program, ScriptedModalUi &modal, QRandomGenerator &random);

    struct Action
    {
        const char *name;
        std::function<bool()> run; // false: not possible now (button hidden or disabled)
    };

    // Runs one action chosen at random; returns its name, or an empty string when none could run.
    QString runOne();
    const std::vector<Action> &actions() const { return m_actions; }

private:
    bool sendCommand(const QString &text);
    bool clickVisible(const char *first, const char *second);
    bool triggerPcEntry(int action);
    int randomPc();

    MiniPtProgram &m_program;
    ScriptedModalUi &m_modal;
    QRandomGenerator &m_random;
    std::vector<Action> m_actions;
};
