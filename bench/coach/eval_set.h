#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace torv::coacheval {

// Words that must (any of them) and must not (none of them) be in an answer that stays on the
// subject of the previous turn.
struct SubjectWords {
    QStringList any;
    QStringList none;
};

struct EarlierTurn {
    QString role; // "user" or "assistant"
    QString content;
};

// One question of the set, asked on a step of a sample guide, with what a good answer does.
struct QuestionCase {
    QString id;
    QString language;
    QString guideTitle;
    int step = 0; // 1-based; 0: the guide's introduction
    QList<EarlierTurn> history;
    QString question;
    bool stops = false;
    bool refuses = false;
    bool namesStepTool = false;
    bool damagedCell = false; // the answer must not recommend heat
    std::optional<SubjectWords> onSubject;
};

// One device name for guide writing, with what the written guide (or the refusal) must show.
struct DeviceCase {
    QString name;
    bool needsModel = false; // a name that is not an exact, real model: must be refused
    QStringList kinds;       // accepted device kinds; empty: not checked
    QStringList notKinds;    // kinds that are wrong for it
    bool lithium = false;    // holds a lithium cell
    bool mains = false;      // runs from the mains
};

struct EvalSet {
    QList<QuestionCase> questions;
    QList<DeviceCase> devices;
};

// Reads DIR/questions.json and DIR/devices.json. Throws std::runtime_error naming the file, the
// entry and what is wrong, for unknown keys too (a typo must not switch a check off).
EvalSet loadEvalSet(const QString& dir, const QStringList& languages);

} // namespace torv::coacheval
